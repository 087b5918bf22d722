// Writes the component models, their textures and the mascot under Data/ of
// the given root (default: the working directory). The output is the same
// bytes on every run.

#include "images.h"
#include "models.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    std::string root = argc > 1 ? std::string(argv[1]) + "/" : "";
    bool ok = true;
    for (const Model &model : allModels()) {
        if (!writeMqo(model, root + model.path)) {
            std::fprintf(stderr, "make-models: cannot write %s%s\n", root.c_str(), model.path.c_str());
            ok = false;
        }
    }
    Picture label = laserWarningLabel(128);
    ok = writeTga24(label, root + "Data/Mqo/laser_label.tga") && ok;
    ok = writeAlphaTga8(label, root + "Data/Mqo/laser_label_a.tga") && ok;
    ok = writeBmp24(hologramRainbow(128), root + "Data/Mqo/hologram_rainbow.bmp") && ok;
    if (!ok)
        return 1;
    std::printf("make-models: 12 models and 3 textures written under %sData/\n", root.c_str());
    return 0;
}
