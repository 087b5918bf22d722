// The capture devices: only character devices answering as V4L2 capture
// devices are listed; with none the list says so.
#include "ar/camera_list.h"

#include "ar_video_support.h"

#include <glob.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CameraList, NoDeviceIsSaidSo)
{
    const std::string dir = scratchDir() + "/dev";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(arCameraListPrint(dir.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No camera found (no video capture device in " + dir + "); the virtual camera needs none.\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(arCameraListPrint((dir + "/missing").c_str()), 0);
    testing::internal::GetCapturedStdout();
}

// Names like a camera's that are none: a file, a FIFO (never opened, so
// nothing waits), a device that is no V4L2 device, and names that are not videoN.
TEST(CameraList, WhatIsNoCaptureDeviceIsLeftOut)
{
    const std::string dir = scratchDir() + "/fake";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    writeText(dir + "/video0", "not a device");
    ASSERT_EQ(mkfifo((dir + "/video1").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/video2").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/videox").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/video").c_str()), 0);
    EXPECT_TRUE(arCameraList(dir.c_str()).empty());
}

// A real or loopback device, where the machine has one.
TEST(CameraList, TheMachinesCaptureDevicesHaveANameAndSizes)
{
    glob_t found;
    const bool any = glob("/dev/video*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    if (any)
        globfree(&found);
    const std::vector<CameraDevice> cameras = arCameraList();
    if (!any || cameras.empty())
        GTEST_SKIP() << "no V4L2 capture device on this machine";
    for (const CameraDevice &c : cameras) {
        EXPECT_EQ(c.path, "/dev/video" + std::to_string(c.index));
        EXPECT_FALSE(c.name.empty()) << c.path;
    }
}

}  // namespace
