// libFuzzer: arbitrary bytes as the reference layout file, the section of the
// method the first byte picks converted to element positions: values no
// editor writes (huge exponents, hex, CP932 junk, overlong lines) must convert
// cleanly.
#include <cstdint>
#include <cstdio>
#include <string>

#include "optics/reference_layout.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = writeFuzzFile("HolographyData.ini", nullptr, 0);
    if (size < 1 || writeFuzzFile("HolographyData.ini", data + 1, size - 1).empty())
        return 0;
    referenceLayoutPath = path.c_str();
    loadReferenceLayout(data[0] % 3);
    return 0;
}
