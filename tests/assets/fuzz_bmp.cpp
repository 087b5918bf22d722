// libFuzzer: the model textures' reader. The first byte picks the texture
// kind (TGA or BMP) and whether the rest is split into a texture and an
// alpha-plane TGA at the position the second byte gives.
#include "assets/texture_pool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
bool writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    std::fwrite(data, 1, size, fp);
    return std::fclose(fp) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::string stem = "/tmp/fuzz_bmp_" + std::to_string(getpid());
    static bool ready = false;
    if (!ready) {
        std::atexit([] {
            for (const char *ending : {".tga", ".bmp", "_a.tga"})
                std::remove((stem + ending).c_str());
        });
        ready = true;
    }
    bool bmp = data[0] & 1, withAlpha = data[0] & 2;
    size_t split = withAlpha ? (size - 2) * data[1] / 255 : size - 2;
    std::string texture = stem + (bmp ? ".BMP" : ".tga"), alpha = stem + "_a.tga";
    if (!writeFile(bmp ? stem + ".bmp" : texture, data + 2, split) ||
        !writeFile(alpha, data + 2 + split, size - 2 - split))
        return 0;
    std::freopen("/dev/null", "w", stdout);
    char textureName[64], alphaName[64];
    std::snprintf(textureName, sizeof textureName, "%s", texture.c_str());
    std::snprintf(alphaName, sizeof alphaName, "%s", alpha.c_str());
    int side = 0;
    unsigned char *block = mqoLoadTextureImage(textureName, withAlpha ? alphaName : nullptr, &side);
    if (block) {
        volatile unsigned char last = block[static_cast<size_t>(side) * side * 4 - 1];
        (void)last;
    }
    std::free(block);
    return 0;
}
