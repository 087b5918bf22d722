#include "video/scene_list.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "video/video.h"
#include "platform/paths.h"

BenchScene gBenchScenes[BENCH_SCENE_MAX];
int gBenchSceneCount = 0;

namespace {

int gCurrentBench = -1;  // found by listBenchScenes, kept by switchBenchScene

const char SCENE_FOLDER[] = "Data\\Scenes";
const char SCENE_SUFFIX[] = ".scene";

struct BundledScene {
    const char *file;
    const char *label;
    int method;   // the hologram method the bench is laid out for, -1 for none named
};
// The mirror and power-meter benches are exercises on a Denisyuk layout, not
// a method's bench: choosing them leaves the method the trainee chose.
const BundledScene BUNDLED[] = {
    {"denisyuk.scene", "Denisyuk", 0},
    {"fresnel.scene", "Fresnel", 1},
    {"transfer.scene", "Transfer", 2},
    {"denisyuk-mirror-turning.scene", "Mirror turning", -1},
    {"denisyuk-power-meter.scene", "Power meter", -1},
    {"empty-table.scene", "Empty table", -1},
};

bool isFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isBundled(const std::string &file)
{
    for (const BundledScene &b : BUNDLED)
        if (file == b.file)
            return true;
    return false;
}

bool endsWith(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

void add(const std::string &folder, const std::string &file, const std::string &label, int method)
{
    const std::string path = folder + (folder == SCENE_FOLDER ? "\\" : "/") + file;
    if (gBenchSceneCount == BENCH_SCENE_MAX || path.size() >= BENCH_PATH_MAX || label.size() >= BENCH_LABEL_MAX)
        return;
    BenchScene &s = gBenchScenes[gBenchSceneCount++];
    std::snprintf(s.label, sizeof s.label, "%s", label.c_str());
    std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
    s.method = method;
}

// The same file however it was named (./Data/x, Data\x, an absolute path),
// found where a reader would open it.
std::string canonical(const char *path)
{
    const std::string found = findPath(path);
    char resolved[PATH_MAX];
    return realpath(found.c_str(), resolved) ? std::string(resolved) : found;
}

// The scene files of the folders (mapped), by name; where two folders hold
// one name, a reader opens the first, so only that one counts.
std::vector<std::string> sceneFiles(const std::vector<std::string> &folders)
{
    std::vector<std::string> names;
    for (const std::string &folder : folders) {
        DIR *dir = opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (endsWith(name, SCENE_SUFFIX) && isFile(folder + "/" + name) &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int listBenchScenes()
{
    gBenchSceneCount = 0;
    // The data places in their order: an installed trainer started from
    // anywhere lists the bundled benches too.
    const std::vector<std::string> files = sceneFiles(searchPaths(SCENE_FOLDER));
    for (const BundledScene &b : BUNDLED)
        if (std::find(files.begin(), files.end(), b.file) != files.end())
            add(SCENE_FOLDER, b.file, b.label, b.method);
    for (const std::string &name : files)
        if (!isBundled(name))
            add(SCENE_FOLDER, name, name.substr(0, name.size() - std::strlen(SCENE_SUFFIX)), -1);
    // The benches the trainee saved, after every bench that came with the trainer.
    const std::string state = userStateDir();
    if (!state.empty())
        for (const std::string &name : sceneFiles({state + "/benches"}))
            add(state + "/benches", name, name.substr(0, name.size() - std::strlen(SCENE_SUFFIX)), -1);

    gCurrentBench = -1;
    const std::string current = canonical(arVideoScenePath());
    for (int i = 0; i < gBenchSceneCount && gCurrentBench < 0; i++)
        if (canonical(gBenchScenes[i].path) == current)
            gCurrentBench = i;
    return gBenchSceneCount;
}

int currentBenchScene()
{
    return arVideoIsSynthetic() ? gCurrentBench : -1;
}

int switchBenchScenePath(const char *path)
{
    if (arVideoSwitchScene(path) < 0)
        return -1;
    gCurrentBench = -1;
    const std::string wanted = canonical(path);
    for (int i = 0; i < gBenchSceneCount && gCurrentBench < 0; i++)
        if (canonical(gBenchScenes[i].path) == wanted)
            gCurrentBench = i;
    return 0;
}

int switchBenchScene(int index)
{
    if (index < 0 || index >= gBenchSceneCount) {
        std::printf("No bench %d in the list of %d\n", index, gBenchSceneCount);
        return -1;
    }
    if (arVideoSwitchScene(gBenchScenes[index].path) < 0)
        return -1;
    gCurrentBench = index;
    return 0;
}
