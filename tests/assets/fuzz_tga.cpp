// libFuzzer: arbitrary bytes as a TGA image for the font loader.
#include "assets/tga_loader.h"
#include "support/fuzz_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = writeFuzzFile("image.tga", data, size);
    if (path.empty())
        return 0;
    std::freopen("/dev/null", "w", stdout);
    TgaImage image = {};
    tgaLoadImage(&image, path.c_str());
    std::free(image.data);
    return 0;
}
