// Saving the bench on the virtual table as a scene file of its own.
//
// [SECTION] The standing bench as a scene
// [SECTION] Names and saving

#include "vtable/bench_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "video/scene_list.h"
#include "vcam/scene_text.h"
#include "video/video.h"
#include "vcam/virtual_camera.h"
#include "platform/paths.h"
#include "vtable/edit_history.h"

//-----------------------------------------------------------------------------
// [SECTION] The standing bench as a scene
//-----------------------------------------------------------------------------

namespace {

// The scene open now with every part at its place in the table state:
// time 0 only, the tray's parts off the table from the start.
bool standingScene(const TableState &state, Scene &scene)
{
    // Places are matched to the scene's parts by index, so a scene with another number of parts is
    // refused.
    const Scene *open = vcamScene();
    if (!open || open->markerNum != state.count)
        return false;
    scene = *open;
    // The copied timeline is dropped before the loop, which then adds one key at time 0 for each
    // part in the tray; clearing it afterwards would lose those keys.
    scene.keyNum = 0;
    scene.loop = 0.0;
    for (int i = 0; i < scene.markerNum; i++) {
        const TableState::Place &p = state.place[i];
        SceneMarker &m = scene.marker[i];
        m.x = p.onTable ? p.x : 0.0;
        m.y = p.onTable ? p.y : 0.0;
        m.angle = p.onTable ? p.angle : 0.0;
        if (!p.onTable && sceneAddKey(&scene, i, 0.0, 0, 0.0, 0.0, 0.0) < 0)
            return false;
    }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Names and saving
//-----------------------------------------------------------------------------

std::string benchesFolder()
{
    // Without the check an empty state folder would yield "/benches", a folder at the root of the
    // disk.
    const std::string state = userStateDir();
    return state.empty() ? "" : state + "/benches";
}

// The result is never null: saveBench looks at its first character to tell an accepted name ("")
// from a reason. The name itself must not be null.
const char *benchNameProblem(const char *name)
{
    const size_t length = std::strlen(name);
    if (length == 0)
        return "the name is empty";
    if (length > static_cast<size_t>(BENCH_NAME_MAX))
        return "the name is longer than 48 characters";
    // The empty name was refused above, so name[length - 1] exists.
    if (name[0] == '.' || name[0] == ' ' || name[length - 1] == ' ')
        return "the name starts with a dot or starts or ends with a blank";
    for (const char *p = name; *p; p++) {
        // isalnum takes only unsigned char values or EOF, and a plain char may be negative.
        // Neither '/' nor a backslash passes, so the name stays a single path component inside the
        // benches folder.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != ' ' && c != '-' && c != '_' && c != '.')
            return "use letters, digits, blanks, '-', '_' and '.' only";
    }
    return "";
}

bool saveBench(const char *name, std::string &why)
{
    const char *problem = benchNameProblem(name);
    if (*problem) {
        why = problem;
        return false;
    }
    static TableState state;  // 2 kB: kept off the stack
    static Scene scene;       // 40 kB
    if (!captureTableState(state) || !standingScene(state, scene)) {
        why = "the virtual camera is not filming a bench";
        return false;
    }
    const std::string folder = benchesFolder();
    if (folder.empty()) {
        why = "there is no state folder to keep benches in (no home folder)";
        return false;
    }
    std::error_code error;
    // The error_code form reports a failure instead of throwing; a folder that exists already is
    // no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = "cannot make the folder " + folder + ": " + error.message();
        return false;
    }
    const std::string path = folder + "/" + name + ".scene";
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        why = std::string("a bench named \"") + name + "\" exists already: choose another name";
        return false;
    }
    const std::string comment = std::string("The bench \"") + name +
                                "\", saved from the trainer's virtual table.\n"
                                "Choose it in the panel's Bench list to open it.\n";
    std::string text;
    // The text is made in memory first, so a scene that cannot be expressed leaves no file behind.
    if (!sceneText(scene, comment.c_str(), text)) {
        why = "the bench cannot be written as a scene file";
        return false;
    }
    if (!replaceWholeFile(path, text)) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    listBenchScenes();
    // A failure here returns false although the new file stays on disk, which is why the reason
    // gives its path.
    if (switchBenchScenePath(path.c_str()) < 0) {
        why = "saved as " + path + ", but it cannot be filmed";
        return false;
    }
    // The switch changed the scene path, and a differing path makes this a new step in the
    // history, so undo can go back to the step before the save.
    historyRecord();
    why = path;
    return true;
}
