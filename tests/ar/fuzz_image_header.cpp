// libFuzzer: arbitrary bytes as the start of an image file, its size read
// from the header as every reader of image files does before decoding.
#include <cstddef>
#include <cstdint>

#include "video/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    long long w = 0, h = 0;
    const char *format = "";
    if (imageHeaderSize(data, size, w, h, format) && !format[0])
        __builtin_trap();   // a size read always names its format
    return 0;
}
