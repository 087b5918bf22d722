// Where the "Camera" list keeps a choice: in the video configuration that was
// read when it can be written, else in the user's state folder, never in the
// install's data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <sstream>

#include "video/video_record.h"
#include "markers/marker_table.h"
#include "panel/camera_list.h"
#include "panel/recording.h"
#include "platform/paths.h"
#include "support/scratch_dir.h"

namespace {

// Reads the whole file as one string, line ends included, so the comparisons below are exact; a
// file that cannot be opened gives an empty string.
std::string readAll(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CameraChoice, KeptBesideTheWorkingDirectoryOrInTheStateFolder)
{
    const ScratchDir dir;
    const auto old = std::filesystem::current_path();
    // The working directory gets no Data folder yet: the first half needs a run that finds only
    // the installed configuration.
    for (const char *d : {"cwd", "install/Data/_WDM_camera", "state"})
        std::filesystem::create_directories(dir.file(d));
    // Working directory, environment and install folder belong to the whole process, so all three
    // are put back at the end for the tests that follow.
    std::filesystem::current_path(dir.file("cwd"));
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    setInstallDataDir(dir.file("install"));
    // Backslashes go in and forward slashes are expected back, so the conversion of the path is
    // tested too.
    const char *vconf = "Data\\_WDM_camera\\video.xml";
    std::ofstream(dir.file("install/Data/_WDM_camera/video.xml")) << "<video>installed</video>";

    testing::internal::CaptureStdout();
    const std::string kept = keepVideoConfiguration(vconf, "<video>one</video>");
    EXPECT_EQ(kept, dir.file("state") + "/opticora/Data/_WDM_camera/video.xml");
    EXPECT_EQ(readAll(kept), "<video>one</video>");
    EXPECT_EQ(readAll(dir.file("install/Data/_WDM_camera/video.xml")), "<video>installed</video>");
    // Both the installed file and the kept one exist by now, so this also holds the order of the
    // search: state folder before install.
    EXPECT_EQ(findPath(vconf), kept) << "the next start reads the choice";

    // With a configuration of its own the working directory wins, although the copy in the state
    // folder from the first half is still there.
    std::filesystem::create_directories("Data/_WDM_camera");
    std::ofstream("Data/_WDM_camera/video.xml") << "<video>here</video>";
    EXPECT_EQ(keepVideoConfiguration(vconf, "<video>two</video>"), "Data/_WDM_camera/video.xml");
    EXPECT_EQ(readAll("Data/_WDM_camera/video.xml"), "<video>two</video>");
    EXPECT_FALSE(std::filesystem::exists("Data/_WDM_camera/video.xml.tmp"));
    testing::internal::GetCapturedStdout();

    std::filesystem::current_path(old);
    unsetenv("XDG_STATE_HOME");
    resetInstallDataDir();
}

// The "Record video" button: a first press records to a new file in the
// recordings folder (here the state folder's: no videos folder), with the
// frame times beside it, never in the working directory; a second press stops.
TEST(CameraChoice, TheRecordButtonStartsAndStops)
{
    const ScratchDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const char *home = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may not survive the setenv of the same
    // name.
    const std::string oldHome = home ? home : "";
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    resetRecording();
    // Must match the 48 rows and 64 columns of the frame below: the recorder is handed only a bare
    // pointer to the pixels.
    gCameraParam.m_xsize = 64;
    gCameraParam.m_ysize = 48;
    testing::internal::CaptureStdout();
    onRecordVideo(0);
    ASSERT_EQ(arVideoRecording(), 1);
    const cv::Mat frame(48, 64, CV_8UC3, cv::Scalar(1, 2, 3));
    // Times are written relative to the first frame: 100 and 140 become 0 and 40.
    arVideoRecordFrame(frame.data, 100);
    arVideoRecordFrame(frame.data, 140);
    onRecordVideo(0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(arVideoRecording(), 0);
    EXPECT_NE(said.find("2 frames written to " + dir.file("state") + "/opticora/recordings/opticora-"),
              std::string::npos)
        << said;
    // The count also keeps the check inside the loop from passing by never running.
    int videos = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("state") + "/opticora/recordings"))
        if (entry.path().extension() == ".mkv") {
            videos++;
            EXPECT_EQ(readAll(entry.path().string() + ".times"), "0\n40\n");
        }
    EXPECT_EQ(videos, 1);
    for (const auto &entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".mkv") << "a recording in the working directory";
    std::filesystem::current_path(old);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    resetRecording();
}

}  // namespace
