// The capture devices: only character devices answering as V4L2 capture
// devices are listed; with none the list says so.
#include "video/camera_list.h"
#include "video/video.h"
#include "video/video_config.h"

#include "ar_video_support.h"

#include <cstdlib>
#include <glob.h>
#include <opencv2/imgcodecs.hpp>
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

// A real or loopback device (v4l2loopback with a producer writing to it):
// opened for a size it lists, it is asked for the format the choice names,
// and the source says what it got.
TEST(CameraList, ACaptureDeviceIsOpenedInTheChosenFormat)
{
    const std::vector<CameraDevice> cameras = arCameraList();
    const CameraDevice *camera = nullptr;
    for (const CameraDevice &c : cameras)
        if (!camera && !c.formats.empty() && !c.formats[0].modes.empty())
            camera = &c;
    if (!camera)
        GTEST_SKIP() << "no V4L2 capture device listing its formats (modprobe v4l2loopback and a producer)";
    const CameraMode &mode = camera->formats[0].modes[0];
    const CameraChoice choice =
        arCameraChooseFormat(camera->formats, mode.width, mode.height, 0, 0, camera->currentWidth, camera->currentHeight);
    ASSERT_NE(choice.fourcc, 0u) << "no format OpenCV reads: " << arCameraDescribe(*camera);
    const std::string config = "<?xml version=\"1.0\"?><video><source>camera</source><device>" +
                               std::to_string(camera->index) + "</device><width>" + std::to_string(mode.width) +
                               "</width><height>" + std::to_string(mode.height) + "</height></video>";
    unsetenv("OPTICORA_VIDEO");
    arVideoReset();
    testing::internal::CaptureStdout();
    const int opened = arVideoOpen(config.c_str());
    const std::string said = testing::internal::GetCapturedStdout();
    if (opened < 0 && said.find("gives no frames") != std::string::npos)
        GTEST_SKIP() << camera->path << " gives no frames (a loopback device without a producer)";
    ASSERT_EQ(opened, 0) << said;
    ARVideoMode got;
    ASSERT_EQ(arVideoInqMode(&got), 0);
    EXPECT_EQ(std::string(got.format), arCameraFormatName(choice.fourcc));
    EXPECT_EQ(got.width, choice.width);
    EXPECT_EQ(got.height, choice.height);
    arVideoReset();
}

}  // namespace

namespace {

// The shipped kind of configuration: comments naming elements, then <video>.
const char SHIPPED[] =
    "<?xml version=\"1.0\"?>\n<!-- for a webcam write <source>camera</source> <device>0</device> -->\n"
    "<video>\n  <source>synthetic</source>\n  <scene>Data\\Scenes\\denisyuk.scene</scene>\n  <device>0</device>\n"
    "  <width>640</width>\n</video>\n";

TEST(CameraList, AChoiceChangesOnlyTheSourceOfTheConfiguration)
{
    struct Case {
        const char *xml;
        int camera;
        const char *want;  // "" for no configuration
    };
    const Case cases[] = {
        {SHIPPED, 2,
         "<?xml version=\"1.0\"?>\n<!-- for a webcam write <source>camera</source> <device>0</device> -->\n"
         "<video>\n  <source>camera</source>\n  <scene>Data\\Scenes\\denisyuk.scene</scene>\n  <device>2</device>\n"
         "  <width>640</width>\n</video>\n"},
        {SHIPPED, -1, SHIPPED},
        {"<video><source>camera</source></video>", 1, "<video>\n  <device>1</device><source>camera</source></video>"},
        {"<video><source>camera</source><device>3</device></video>", -1,
         "<video><source>synthetic</source><device>3</device></video>"},
        {"<camera/>", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(arConfigWithSource(c.xml, c.camera), c.want) << c.xml << " -> " << c.camera;
    const std::string made = arCameraConfig(4, 320, 240);
    ARVideoConfig parsed;
    char error[256] = "";
    ASSERT_EQ(arVideoConfigParse(made.data(), made.size(), "made", &parsed, error, sizeof error), 0) << error;
    EXPECT_EQ(parsed.source, AR_VIDEO_CAMERA);
    EXPECT_STREQ(parsed.device, "4");
    EXPECT_EQ(parsed.width * 1000 + parsed.height, 320240);
}

// Another source while running: the frames come from it at once; one of
// another frame size is refused and the source before goes on.
TEST(CameraList, ASwitchKeepsTheFrameSize)
{
    arVideoReset();
    const std::string dir = scratchDir();
    const auto still = [&](const char *name, int w, int h, int level) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(cv::imwrite(path, cv::Mat(h, w, CV_8UC3, cv::Scalar(level, level, level))));
        return "<?xml version=\"1.0\"?><video><source>file</source><file>" + path + "</file><paced>0</paced></video>";
    };
    const std::string a = still("a.png", 64, 48, 10), b = still("b.png", 64, 48, 200), c = still("c.png", 80, 60, 90);
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoSwitchSource(b.c_str()), -1) << "nothing open";
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(arVideoOpen(a.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    ASSERT_EQ(arVideoSwitchSource(b.c_str()), 0);
    const ARUint8 *frame = arVideoGetImage();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[0], 200);
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoSwitchSource(c.c_str()), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("gives 80x60 frames, the trainer runs at 64x48"),
              std::string::npos);
    frame = arVideoGetImage();
    ASSERT_NE(frame, nullptr) << "the source before goes on";
    EXPECT_EQ(frame[0], 200);
    arVideoReset();
}

}  // namespace
