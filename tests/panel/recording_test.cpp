// Where "Record video" writes and when it stops: the desktop's videos folder
// (else the state folder's recordings/, never the working directory), the
// form chosen, the mark while it records, and a disk short of space refused
// at the start and stopping a recording under way.
#include "panel/recording.h"

#include "video/video_record.h"
#include "markers/marker_table.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRecording();
        const char *home = std::getenv("HOME");
        m_home = home ? home : "";
        setenv("HOME", m_dir.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_dir.path() + "/state").c_str(), 1);
        gCameraParam.m_xsize = 64;
        gCameraParam.m_ysize = 48;
    }
    void TearDown() override
    {
        arVideoRecordStop();
        resetRecording();
        setenv("HOME", m_home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
        gCameraParam.m_xsize = gCameraParam.m_ysize = 0;
    }
    void userDirs(const std::string &videos)
    {
        std::filesystem::create_directories(m_dir.path() + "/config");
        std::ofstream(m_dir.path() + "/config/user-dirs.dirs") << "# made by the desktop\n"
                                                               << "XDG_VIDEOS_DIR=\"" << videos << "\"\n";
    }
    ScratchDir m_dir;
    std::string m_home;
};

TEST_F(Recording, TheFolderIsTheDesktopsVideosElseTheStateFolder)
{
    const std::string state = m_dir.path() + "/state/opticora/recordings";
    EXPECT_EQ(recordingFolder(), state) << "no videos folder";
    std::filesystem::create_directories(m_dir.path() + "/Videos");
    EXPECT_EQ(recordingFolder(), m_dir.path() + "/Videos") << "~/Videos without user-dirs.dirs";
    userDirs("$HOME/Filme");
    EXPECT_EQ(recordingFolder(), m_dir.path() + "/Filme") << "the desktop's name, made when missing";
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.path() + "/Filme"));
    userDirs("$HOME");
    EXPECT_EQ(recordingFolder(), state) << "videos set to the home folder itself means none";
}

TEST_F(Recording, FormMarkAndTheDiskRunningShort)
{
    gRecordMotionJpeg = true;
    toggleRecording();
    ASSERT_TRUE(arVideoRecording());
    watchRecording();
    const std::string mark = recordingMarkText();
    EXPECT_EQ(mark.rfind("● REC 00:00 · 0 MB · opticora-", 0), 0u) << mark;
    EXPECT_EQ(mark.substr(mark.size() - 4), ".avi");
    std::vector<unsigned char> frame(64 * 48 * 3, 128);
    arVideoRecordFrame(frame.data(), 0);

    // The disk now holds less than the floor: the recording stops and says so.
    gRecordingMinFreeBytes = UINT64_MAX;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 200 && arVideoRecording(); i++) {
        watchRecording();
        usleep(10000);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(arVideoRecording());
    EXPECT_NE(said.find("Video recording stopped: "), std::string::npos) << said;
    EXPECT_STREQ(recordingMarkText(), "");

    // ... and a new one does not start.
    testing::internal::CaptureStdout();
    toggleRecording();
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(arVideoRecording());
    EXPECT_NE(refused.find("not started"), std::string::npos) << refused;
}

}  // namespace
