// libFuzzer: arbitrary bytes as a TGA image for the font loader.
#include "assets/tga_loader.h"
#include "support/fuzz_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *fp = openFuzzStream(data, size);
    if (!fp)
        return 0;
    silenceStdout();
    TgaImage image = {};
    tgaLoadImageFromStream(&image, fp, "image.tga");
    std::free(image.data);
    return 0;
}
