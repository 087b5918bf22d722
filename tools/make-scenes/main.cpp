// make-scenes: writes the virtual camera's scene files (Data\Scenes\*.scene)
// from the sections of the reference layout file, so that the bench the
// trainer films is the bench the layout describes.
//
//   make-scenes [--out DIR] [--check]
//
// DIR receives the files instead of Data/Scenes. --check writes nothing and
// exits 1 when a file differs from what would be written. The layout file is
// G:\HolographyData.ini mapped (OPTICORA_G_DRIVE, else Data/).

#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/paths.h"
#include "state/layout_scene.h"

namespace {

// Beside the target first, then renamed over it: a failure leaves the old file.
bool writeFile(const std::string &path, const std::string &text)
{
    const std::string temp = path + ".tmp";
    FILE *fp = std::fopen(temp.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    ok = std::fclose(fp) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "make-scenes",
                    "Writes the virtual camera's scene files (Data\\Scenes\\*.scene) from the sections of the\n"
                    "reference layout file G:\\HolographyData.ini (OPTICORA_G_DRIVE, else Data/).\n"
                    "\n"
                    "To lay out a bench of your own: edit the method's section of Data/HolographyData.ini\n"
                    "(four keys per marker number N: \"N番目のマーカーのx座標\", y座標, z座標 in mm in the laser\n"
                    "marker's frame, the laser at the origin firing along +y, and 向き, the facing angle in\n"
                    "degrees), run make-scenes, and start\n"
                    "the trainer on the scene: OPTICORA_VIDEO=synthetic:Data/Scenes/fresnel.scene opticora.\n"
                    "opticora-eval --method N checks the section without a window.");
    std::string outDir;
    bool check = false;
    app.add_option("--out", outDir, "folder that receives the files instead of Data/Scenes")->type_name("DIR");
    app.add_flag("--check", check, "write nothing; exit 1 when a file differs from what would be written");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;

    int differs = 0;
    const int fileCount = LAYOUT_SCENE_FILE_COUNT + 1;  // and the empty table last
    for (int i = 0; i < fileCount; i++) {
        const bool empty = i == LAYOUT_SCENE_FILE_COUNT;
        std::string path = mapPath(empty ? EMPTY_TABLE_SCENE : layoutSceneFiles[i].path);
        if (!outDir.empty())
            path = outDir + "/" + path.substr(path.find_last_of('/') + 1);
        std::string text;
        if (empty ? !emptyTableSceneText(text) : !layoutSceneText(layoutSceneFiles[i], text))
            return 1;
        if (check) {
            std::string old;
            if (!readWholeFile(path, old) || old != text) {
                std::printf("%s is out of date\n", path.c_str());
                differs = 1;
            }
        } else if (!writeFile(path, text)) {
            std::fprintf(stderr, "make-scenes: cannot write %s\n", path.c_str());
            return 1;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return differs;
}
