// libFuzzer: the model textures' reader. The first byte picks the texture
// kind (TGA or BMP) and whether the rest is split into a texture and an
// alpha-plane TGA at the position the second byte gives.
#include "assets/texture_pool.h"
#include "support/fuzz_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    bool bmp = data[0] & 1, withAlpha = data[0] & 2;
    size_t split = withAlpha ? (size - 2) * data[1] / 255 : size - 2;
    // An upper-case ".BMP" is opened as ".bmp".
    std::string written = writeFuzzFile(bmp ? "texture.bmp" : "texture.tga", data + 2, split);
    std::string alpha = writeFuzzFile("texture_a.tga", data + 2 + split, size - 2 - split);
    if (written.empty() || alpha.empty())
        return 0;
    std::string texture = bmp ? written.substr(0, written.size() - 3) + "BMP" : written;
    std::freopen("/dev/null", "w", stdout);
    char textureName[256], alphaName[256];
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
