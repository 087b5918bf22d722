// Writes the component models, their textures and the mascot under Data/ of
// the given root (default: the working directory). The output is the same
// bytes on every run.

#include "images.h"
#include "models.h"
#include "platform/command_line.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "make-models",
                    "Writes the component models, their textures and the mascot under Data/ of ROOT.");
    std::string root;
    app.add_option("ROOT", root, "tree to write into (default: the working directory)");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;
    if (!root.empty())
        root += "/";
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
