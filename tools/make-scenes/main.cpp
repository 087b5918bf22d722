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
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/layout_scene.h"
#include "platform/paths.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: make-scenes [--out DIR] [--check]\n");
    return 2;
}

bool readFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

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
    const char *outDir = nullptr;
    bool check = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
        else
            return usage();
    }

    int status = 0;
    for (const LayoutSceneFile &file : layoutSceneFiles) {
        std::string path = mapPath(file.path);
        if (outDir)
            path = std::string(outDir) + "/" + path.substr(path.find_last_of('/') + 1);
        std::string text;
        if (!layoutSceneText(file, text))
            return 1;
        if (check) {
            std::string old;
            if (!readFile(path, old) || old != text) {
                std::printf("%s is out of date\n", path.c_str());
                status = 1;
            }
        } else if (!writeFile(path, text)) {
            std::fprintf(stderr, "make-scenes: cannot write %s\n", path.c_str());
            return 1;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return status;
}
