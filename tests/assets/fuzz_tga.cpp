// libFuzzer: arbitrary bytes as a TGA image for the font loader.
#include "assets/tga_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/fuzz_tga_" + std::to_string(getpid()) + ".tga";
    static bool ready = false;
    if (!ready) {
        std::atexit([] { std::remove(path.c_str()); });
        ready = true;
    }
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    std::freopen("/dev/null", "w", stdout);
    TgaImage image = {};
    tgaLoadImage(&image, path.c_str());
    std::free(image.data);
    return 0;
}
