/*
 * Starts and stops a video recording of the camera's frames and guards the disk it is written to.
 * Whether a recording runs is asked of arVideoRecording() each time; the path, start time, size
 * and mark text kept here only follow that answer. toggleRecording picks folder and name and fills
 * this state, and watchRecording, called once a frame, refreshes it, ends the recording when space
 * runs low and clears what a stop elsewhere left behind. drawRecordingMark only reads the finished
 * text, so it shows what the last toggle or watch wrote.
 */
#include "panel/recording.h"

#include "ar/param.h"
#include "video/video_record.h"
#include "markers/marker_table.h"
#include "platform/app_clock.h"
#include "platform/paths.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <imgui.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool gRecordMotionJpeg = false;
// A lossless recording writes about 9.5 MB a second: 1 GB is some 100 s of
// warning before a full disk, which also stops the training log and the
// fringe file.
uint64_t gRecordingMinFreeBytes = 1ull << 30;

namespace {

const long WATCH_INTERVAL_MS = 1000;   // how often the size and the free space are read
const double RECORD_RATE = 30.0;       // frames a second the recording is stamped at

std::string gPath;          // the recording running, "" for none
long gStartMs = 0;
long gLastWatchMs = 0;
// File size at the last watch: 0 until the first one, and again if stat fails.
uint64_t gBytes = 0;
char gMark[512] = "";

// $XDG_VIDEOS_DIR as the desktop's user-dirs.dirs gives it ("$HOME/Videos").
std::string desktopVideosFolder()
{
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return "";
    const char *config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = std::string(config && config[0] == '/' ? config : std::string(home) + "/.config") +
                             "/user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_VIDEOS_DIR=\"";
        // An empty line fails the compare first, so back() is not reached on one.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME=/home/u, "$HOME/Videos" loses its first five characters and becomes
        // "/home/u/Videos".
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // The desktop sets it to $HOME itself when there is no videos folder.
        if (value.empty() || value[0] != '/' || value == home)
            return "";
        return value;
    }
    // Reached only when no line of the file gives the key: an entry that is present decides alone,
    // even when it is rejected above.
    const std::string videos = std::string(home) + "/Videos";
    std::error_code ignored;
    return std::filesystem::is_directory(videos, ignored) ? videos : "";
}

bool writableFolder(const std::string &folder)
{
    // The error is dropped because access() below gives the verdict, for a folder just made as for
    // one already there.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return !folder.empty() && access(folder.c_str(), W_OK) == 0;
}

uint64_t freeBytes(const std::string &path)
{
    struct statvfs fs;
    // The folder is asked, not the file, since toggleRecording calls this before the file exists.
    // A bare file name has no parent and means the working directory.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0)
        return UINT64_MAX;   // unknown: no reason to stop
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize; the cast keeps the
    // product in 64 bits.
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

void updateMark(long now)
{
    if (!arVideoRecording()) {
        gMark[0] = '\0';
        return;
    }
    // 83500 ms gives 83 s, shown as 01:23. Minutes do not roll over into hours: 3725 s shows as
    // 62:05.
    const long seconds = (now - gStartMs) / 1000;
    const std::string name = std::filesystem::path(gPath).filename().string();
    // The dot and space must stay first: drawRecordingMark skips exactly those bytes to reach the
    // words.
    std::snprintf(gMark, sizeof gMark, "● %s %02ld:%02ld · %.0f MB · %s", _("REC"), seconds / 60, seconds % 60,
                  gBytes / 1e6, name.c_str());
}

}  // namespace

std::string recordingFolder()
{
    const std::string videos = desktopVideosFolder();
    if (!videos.empty() && writableFolder(videos))
        return videos;
    const std::string state = userStateDir();
    if (!state.empty() && writableFolder(state + "/recordings"))
        return state + "/recordings";
    return "";
}

void toggleRecording()
{
    if (arVideoRecording()) {
        arVideoRecordStop();
        gPath.clear();
        gMark[0] = '\0';
        return;
    }
    const std::string folder = recordingFolder();
    if (folder.empty()) {
        std::printf("Video recording: no videos folder and no state folder to write to\n");
        return;
    }
    // A new name each time.
    char name[64];
    const std::time_t now = std::time(nullptr);
    // The start call below is passed no format, so the extension is what carries the choice in its
    // arguments.
    std::strftime(name, sizeof name, gRecordMotionJpeg ? "opticora-%Y%m%d-%H%M%S.avi" : "opticora-%Y%m%d-%H%M%S.mkv",
                  std::localtime(&now));
    const std::string path = folder + "/" + name;
    // The same limit as in watchRecording, so a recording is not started just to be stopped at its
    // first check.
    if (freeBytes(path) < gRecordingMinFreeBytes) {
        std::printf("Video recording: less than %.1f GB free on the disk of %s; not started\n",
                    gRecordingMinFreeBytes / 1e9, folder.c_str());
        return;
    }
    if (arVideoRecordStart(path.c_str(), gCameraParam.m_xsize, gCameraParam.m_ysize, RECORD_RATE) != 0)
        return;
    std::printf("Video recording to %s\n", path.c_str());
    gPath = path;
    // Counting the start as a watch puts the first size and disk reading a full interval later;
    // the mark shows 0 MB until then.
    gStartMs = gLastWatchMs = platform::clock();
    gBytes = 0;
    updateMark(gStartMs);
}

void watchRecording()
{
    if (!arVideoRecording()) {
        if (!gPath.empty() || gMark[0]) {
            gPath.clear();
            gMark[0] = '\0';
        }
        return;
    }
    // The elapsed time then counts from this first watch.
    if (gPath.empty()) {   // the command line's --record-video
        gPath = gRecordVideoPath;
        gStartMs = gLastWatchMs = platform::clock();
        updateMark(gStartMs);
    }
    const long now = platform::clock();
    if (now - gLastWatchMs >= WATCH_INTERVAL_MS) {
        gLastWatchMs = now;
        struct stat st;
        gBytes = stat(gPath.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        const uint64_t free = freeBytes(gPath);
        // An unreadable disk gives UINT64_MAX and so never stops a recording. The default limit,
        // 1073741824 bytes, prints as 1.1 GB.
        if (free < gRecordingMinFreeBytes) {
            std::printf("Video recording stopped: %.2f GB free on the disk of %s (below %.1f GB)\n", free / 1e9,
                        gPath.c_str(), gRecordingMinFreeBytes / 1e9);
            arVideoRecordStop();
            gPath.clear();
            gMark[0] = '\0';
            return;
        }
        // Its seconds and megabytes change once a second: the frames between
        // show the same text and build none.
        updateMark(now);
    }
}

const char *recordingMarkText()
{
    return gMark;
}

void drawRecordingMark(float x, float y, float sceneWidth)
{
    if (!gMark[0])
        return;
    // The window's fonts hold no "●": the dot is drawn, the words follow it.
    const char *words = gMark + std::strlen("● ");
    const float margin = scaledPixels(6.0f);
    const float dot = ImGui::GetFontSize();
    ImVec2 size = ImGui::CalcTextSize(words);
    size.x += dot;
    // The pivot (1, 0) pins the window's top right corner, so a longer text grows to the left and
    // stays inside the margin.
    ImGui::SetNextWindowPos(ImVec2(x + sceneWidth - margin, y + margin), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.7f);
    ImGui::SetNextWindowSize(ImVec2(size.x + 2 * ImGui::GetStyle().WindowPadding.x, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav;
    ImGui::Begin("##recording", nullptr, flags);
    const ImU32 red = IM_COL32(255, 80, 80, 255);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + dot * 0.4f, at.y + dot * 0.5f), dot * 0.32f, red);
    ImGui::SetCursorScreenPos(ImVec2(at.x + dot, at.y));
    ImGui::PushStyleColor(ImGuiCol_Text, red);
    ImGui::TextUnformatted(words);
    ImGui::PopStyleColor();
    ImGui::End();
}

// Sets variables only and does not call arVideoRecordStop: with a recording still running, the
// next watchRecording would find gPath empty and take gRecordVideoPath for its file.
void resetRecording()
{
    gRecordMotionJpeg = false;
    gRecordingMinFreeBytes = 1ull << 30;
    gPath.clear();
    gStartMs = gLastWatchMs = 0;
    gBytes = 0;
    gMark[0] = '\0';
}
