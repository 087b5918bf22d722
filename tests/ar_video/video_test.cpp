/*
 * Drives the video calls through their life cycle with sources made on the spot: scenes for the
 * virtual camera, numbered PNG files, a still image and a short clip. A source is opened, then
 * started, and only then does arVideoGetImage give frames; stopping pauses it and closing releases
 * it. The pictures carry their number in their red level and virtual frames can be rendered again
 * by index, so a test can tell exactly which frame it was given. Most tests switch pacing off,
 * because then each call gives the next frame, whatever the speed of the machine. The open source
 * and OPTICORA_VIDEO are shared by the whole process, so the Video fixture clears both around each
 * test.
 */
#include "video/video.h"

#include "video/video_sources.h"
#include "vcam/virtual_camera.h"
#include "ar_video_support.h"
#include "platform/app_clock.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

namespace {

// Picture number k of a recording (48 rows at most): smooth enough for JPEG,
// k told by its red level (40 apart), green rising downwards.
cv::Mat recordedPicture(int k, int width = 64, int height = 48)
{
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            cv::Vec3b &p = image.at<cv::Vec3b>(y, x);
            // Bytes are in the order B, G, R. Blue is the highest level: for k = 5 it reaches 20 +
            // 200 + 7 = 227 at the right edge of a 64-pixel row, while k = 6 would pass 255 and
            // wrap. A recording can therefore hold six pictures, 0 to 5.
            p[0] = static_cast<unsigned char>(20 + 40 * k + x / 8);
            p[1] = static_cast<unsigned char>(y * 5);
            p[2] = static_cast<unsigned char>(20 + 40 * k);
        }
    return image;
}

// Which recorded picture a frame shows, by its mean red level.
int pictureNumber(const ARUint8 *frame, size_t bytes)
{
    double sum = 0.0;
    for (size_t i = 2; i < bytes; i += 3) sum += frame[i];
    // Undoes the red level 20 + 40 * k. Rounding forgives a mean that is off by less than 20, as
    // lossy compression may leave it: 113 gives 2.3 and so picture 2.
    return static_cast<int>(std::lround((sum / (bytes / 3) - 20.0) / 40.0));
}

std::string videoXml(const std::string &settings)
{
    return "<?xml version=\"1.0\"?><video>" + settings + "</video>";
}

// The name carries ten times the rate, 30 giving moving_300.scene, so scenes of different rates do
// not overwrite each other. The marker moves and turns until time 1, which makes neighbouring
// frames differ; with a still bench a frame handed out twice could pass for the next one.
std::string sceneFile(double rate)
{
    std::string path = scratchDir() + "/moving_" + std::to_string(static_cast<int>(rate * 10)) + ".scene";
    writeText(path, "opticora-scene 1\n"
                    "eye 0 -100 500\n"
                    "noise 2\n"
                    "rate " + std::to_string(rate) + "\n"
                    "marker laser Data\\Patt\\patt.Laser 29.3 0 0 0\n"
                    "key laser 1 40 0 90\n");
    return path;
}

// Returns the %03d pattern, not the name of a file; the numbers start at 000. PNG keeps every
// byte, so these frames can be compared exactly.
std::string pngSequence(int count)
{
    std::string dir = scratchDir();
    for (int k = 0; k < count; k++) {
        char name[64];
        std::snprintf(name, sizeof(name), "/seq_%03d.png", k);
        cv::imwrite(dir + name, recordedPicture(k));
    }
    return dir + "/seq_%03d.png";
}

// Motion JPEG loses detail, so frames of this clip are compared by picture number or mean
// difference, not byte for byte. The writer is destroyed on return, which completes the file
// before a caller opens it. Its size must match the pictures written.
std::string mjpgClip(int count)
{
    std::string path = scratchDir() + "/clip.avi";
    cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0,
                           cv::Size(64, 48));
    EXPECT_TRUE(writer.isOpened());
    for (int k = 0; k < count; k++) writer.write(recordedPicture(k));
    return path;
}

// Resetting both before and after a test keeps a source left open by a failed ASSERT from reaching
// the next one. The variable has to go as well, since arVideoOpen would let it replace the source
// a test asks for.
class Video : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("OPTICORA_VIDEO");
        arVideoReset();
    }
    void TearDown() override
    {
        arVideoReset();
        unsetenv("OPTICORA_VIDEO");
    }
    // Renders frame number index again through the virtual camera that is open now, so it needs a
    // synthetic source and follows a scene switch. The comparisons hold only because a frame
    // depends on its scene and index alone, its noise included.
    std::vector<ARUint8> rendered(long index)
    {
        int w, h;
        vcamInqSize(&w, &h);
        std::vector<ARUint8> image(static_cast<size_t>(w) * h * 3);
        vcamRender(index, image.data());
        return image;
    }
    // Asks the open source, so call it again after opening another one, whose size may differ.
    size_t frameBytes()
    {
        int w = 0, h = 0;
        arVideoInqSize(&w, &h);
        return static_cast<size_t>(w) * h * AR_VIDEO_PIX_SIZE;
    }
};

TEST_F(Video, NothingOpenMeansMinusOneAndNoFrames)
{
    int w, h;
    EXPECT_EQ(arVideoInqSize(&w, &h), -1);
    EXPECT_EQ(arVideoCapStart(), -1);
    EXPECT_EQ(arVideoCapStop(), -1);
    EXPECT_EQ(arVideoCapNext(), -1);
    EXPECT_EQ(arVideoClose(), -1);
    EXPECT_EQ(arVideoGetImage(), nullptr);

    // The help text is printed even though no source is open.
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoDispOption(), 0);
    std::string help = testing::internal::GetCapturedStdout();
    for (const char *part : {" <source>synthetic|camera|file</source>\n    ", "<scene>", "<device>", "<file>",
                             "<width>", "<rate>", "<paced>", "<flipV>", "OPTICORA_VIDEO", "\n\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST_F(Video, SyntheticSourceHandsOutTheScenesFramesInOrder)
{
    std::string config = videoXml("<scene>" + sceneFile(30) + "</scene><paced>0</paced>");
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    // The second open must be refused without disturbing the first, whose size and frames are
    // checked next.
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoOpen(config.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "arVideoOpen: a video source is already open\n");
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    size_t bytes = frameBytes();

    // Asking too early uses up no frame: the first one after the start is still frame 0.
    EXPECT_EQ(arVideoGetImage(), nullptr);   // not started
    ASSERT_EQ(arVideoCapStart(), 0);
    EXPECT_EQ(arVideoCapStart(), -1);        // already running
    for (long i = 0; i < 3; i++) {
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::vector<ARUint8>(image, image + bytes), rendered(i)) << "frame " << i;
        // arVideoCapNext does not move the source on. It is called in every turn, and the frames
        // still come as 0, 1, 2.
        EXPECT_EQ(arVideoCapNext(), 0);
    }
    // Stopping pauses; starting again goes on with the next frame.
    ASSERT_EQ(arVideoCapStop(), 0);
    // Asking while stopped skips nothing either; frame 3 follows after the restart.
    EXPECT_EQ(arVideoGetImage(), nullptr);
    ASSERT_EQ(arVideoCapStart(), 0);
    ARUint8 *image = arVideoGetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::vector<ARUint8>(image, image + bytes), rendered(3));
    EXPECT_EQ(arVideoClose(), 0);
    EXPECT_EQ(arVideoClose(), -1);
}

TEST_F(Video, PacedSourceNeverWaitsAndGivesNullUntilTheNextFrameIsDue)
{
    const double rate = 2.0;   // frame 1 is due after 500 ms, frame 2 after 1000 ms
    std::string config = videoXml("<scene>" + sceneFile(rate) + "</scene>");
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    long start = platform::clock();
    ASSERT_NE(arVideoGetImage(), nullptr);   // frame 0 is due at once
    int nulls = 0;
    // The calls follow each other at once, so all 50 fall before frame 1 is due and have to give
    // null.
    for (int i = 0; i < 50; i++) nulls += arVideoGetImage() == nullptr;
    long spent = platform::clock() - start;
    EXPECT_EQ(nulls, 50);
    // Also guards the count above: had the calls taken 500 ms, frame 1 would have been due among
    // them.
    EXPECT_LT(spent, 1000.0 / rate) << "a call waited for the next frame";
    // Sleeps 560 ms. Frame 1 is then due for certain, and frame 2 is not, provided the calls
    // before took less than 440 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(1000.0 / rate) + 60));
    ARUint8 *next = arVideoGetImage();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::vector<ARUint8>(next, next + frameBytes()), rendered(1));
    EXPECT_EQ(arVideoGetImage(), nullptr);
}

TEST_F(Video, SizeAndFlipOfTheConfigurationApply)
{
    std::string scene = sceneFile(30);
    ASSERT_EQ(arVideoOpen(videoXml("<scene>" + scene + "</scene><paced>0</paced>").c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    ARUint8 *image = arVideoGetImage();
    ASSERT_NE(image, nullptr);
    // Copied, because the picture is needed after the source that handed it out is closed.
    std::vector<ARUint8> upright(image, image + frameBytes());
    arVideoClose();

    ASSERT_EQ(arVideoOpen(videoXml("<scene>" + scene + "</scene><paced>0</paced><flipV>1</flipV>").c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    image = arVideoGetImage();
    ASSERT_NE(image, nullptr);
    size_t row = 640 * 3;
    // Without pacing both openings begin at frame 0, so the two pictures differ by the flip alone:
    // row 0 here must be row 479 of the upright one.
    for (int y = 0; y < 480; y++)
        ASSERT_EQ(std::memcmp(image + y * row, upright.data() + (479 - y) * row, row), 0) << "row " << y;
    arVideoClose();

    ASSERT_EQ(arVideoOpen(videoXml("<scene>" + scene + "</scene><width>320</width><height>240</height>").c_str()), 0);
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // ASSERT, because the next line reads through the pointer.
    ASSERT_NE(vcamParam(), nullptr);
    EXPECT_EQ(vcamParam()->xsize, 320);   // the lens is resized, not the picture cropped
}

TEST_F(Video, ImageSequenceIsReplayedInALoop)
{
    std::string pattern = pngSequence(5);
    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + pattern + "</file><paced>0</paced>").c_str()), 0);
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_EQ(arVideoCapStart(), 0);
    // Twelve turns over five pictures pass the end twice: turn 5 is picture 0 again and turn 11 is
    // picture 1.
    for (int i = 0; i < 12; i++) {
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr) << "frame " << i;
        cv::Mat expected = recordedPicture(i % 5);
        EXPECT_EQ(std::memcmp(image, expected.data, frameBytes()), 0) << "frame " << i;
    }
}

TEST_F(Video, RecordedVideoIsReplayedScaledAndFlipped)
{
    std::string clip = mjpgClip(6);
    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + clip + "</file><paced>0</paced>").c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    // Turn 13 is picture 1 of the third round.
    for (int i = 0; i < 14; i++) {
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr) << "frame " << i;
        EXPECT_EQ(pictureNumber(image, frameBytes()), i % 6) << "frame " << i;
        cv::Mat expected = recordedPicture(i % 6);
        // The number rests on red alone; the mean difference over all bytes also catches swapped
        // colours or a picture upside down.
        EXPECT_LT(meanAbsDiff(image, expected.data, frameBytes()), 3.0) << "frame " << i;
    }
    arVideoClose();

    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + clip +
                                   "</file><paced>0</paced><width>32</width><height>24</height><flipV>1</flipV>")
                              .c_str()),
              0);
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    ASSERT_EQ(arVideoCapStart(), 0);
    // The second index below is the green of the first pixel in row 23, the last of 24. Upright,
    // green runs from 0 up to 235, so after the flip the top is near 230 and the bottom near 0; a
    // margin of 100 leaves room for losses from JPEG and scaling.
    ARUint8 *image = arVideoGetImage();
    ASSERT_NE(image, nullptr);
    // Green rises downwards in every picture; flipped, it falls.
    EXPECT_GT(image[1], image[(23 * 32) * 3 + 1] + 100);
}

// The file's frames are decoded by a thread of the source ahead of the
// caller: skipped indices are passed over, and when the file stops giving
// frames the caller's thread says so, once.
TEST_F(Video, FileFramesDecodedAheadSkipAndEndOnTheCallersThread)
{
    std::string pattern = pngSequence(5);
    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + pattern + "</file><paced>0</paced>").c_str()), 0);
    // Asks the file source directly by index, so no arVideoCapStart is needed. Going from 0 to 3
    // passes over two pictures; going from 4 to 7 passes over two more and round the end, and 7 %
    // 5 is picture 2.
    for (long index : {0L, 3L, 4L, 7L}) {
        ARUint8 *image = videoFileFrame(index);
        ASSERT_NE(image, nullptr) << "frame " << index;
        EXPECT_EQ(pictureNumber(image, frameBytes()), index % 5) << "frame " << index;
    }
    // Deletes the sequence while it is being replayed, which makes the next decode fail.
    for (int k = 0; k < 5; k++) {
        char name[512];
        std::snprintf(name, sizeof(name), pattern.c_str(), k);
        ASSERT_EQ(std::remove(name), 0);
    }
    // The frame after 7 may have been decoded before the files went.
    testing::internal::CaptureStdout();
    int delivered = 0;
    for (long index = 8; index <= 10; index++) delivered += videoFileFrame(index) != nullptr;
    // Compared as a whole, so a second message from the later calls would fail, as would none at
    // all.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Video file \"" + pattern + "\" stopped giving frames\n");
    EXPECT_LE(delivered, 1);
    // Once ended, the source stays ended.
    EXPECT_EQ(videoFileFrame(11), nullptr);
}

// What the source gives, for the panel: a file's own size and rate (also
// when the trainer scales it), the virtual camera's; nothing when closed.
TEST_F(Video, TheModeIsWhatTheSourceGives)
{
    ARVideoMode mode;
    EXPECT_EQ(arVideoInqMode(&mode), -1);
    struct Case {
        std::string config;
        int width, height;
        double rate;
    };
    // The clip is 64 x 48 at 25, and the mode keeps that size although 32 x 24 is asked for; a
    // <rate> does replace the file's own. The virtual camera films at the size asked for, so there
    // the mode is 320 x 240, with the rate of the scene. The array is complete before the first
    // open, so no clip is rewritten while it is being read.
    const Case cases[] = {
        {videoXml("<source>file</source><file>" + mjpgClip(3) + "</file><width>32</width><height>24</height>"), 64,
         48, 25},
        {videoXml("<source>file</source><file>" + mjpgClip(3) + "</file><rate>10</rate>"), 64, 48, 10},
        {videoXml("<scene>" + sceneFile(15) + "</scene><width>320</width><height>240</height>"), 320, 240, 15},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(arVideoOpen(c.config.c_str()), 0) << c.config;
        ASSERT_EQ(arVideoInqMode(&mode), 0);
        EXPECT_EQ(mode.width, c.width) << c.config;
        EXPECT_EQ(mode.height, c.height) << c.config;
        EXPECT_STREQ(mode.format, "") << c.config;   // a camera's only
        EXPECT_DOUBLE_EQ(mode.rate, c.rate) << c.config;
        arVideoClose();
    }
}

// Each frame handed out has a serial of its own, one more than the last,
// across closing and opening again; a turn without a frame keeps it.
TEST_F(Video, EveryFrameHandedOutHasTheNextSerial)
{
    EXPECT_EQ(arVideoFrameSerial(), 0);
    const std::string paced = videoXml("<scene>" + sceneFile(30) + "</scene>");
    const std::string unpaced = videoXml("<source>file</source><file>" + pngSequence(3) + "</file><paced>0</paced>");
    long serial = 0;
    // serial runs on through all three openings, because closing does not restart the count;
    // arVideoReset does, as the end of the test shows.
    for (const std::string &config : {paced, unpaced, paced}) {
        ASSERT_EQ(arVideoOpen(config.c_str()), 0);
        ASSERT_EQ(arVideoCapStart(), 0);
        for (int turn = 0; turn < 20; turn++) {
            const bool frame = arVideoGetImage() != nullptr;
            // Adds 1 for a frame and 0 for a turn without one. How many turns of a paced source
            // give a frame depends on the speed of the machine, hence only a lower bound below.
            serial += frame;
            ASSERT_EQ(arVideoFrameSerial(), serial) << "turn " << turn;
        }
        arVideoClose();
    }
    EXPECT_GE(serial, 21);   // every unpaced turn, and the first paced one
    arVideoReset();
    EXPECT_EQ(arVideoFrameSerial(), 0);
}

TEST_F(Video, StillImageIsEveryFrame)
{
    std::string path = scratchDir() + "/still.png";
    cv::imwrite(path, recordedPicture(2));
    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + path + "</file><paced>0</paced>").c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    for (int i = 0; i < 3; i++) {
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr);
        // The temporary picture lives until the end of this statement, long enough for memcmp to
        // read its data.
        EXPECT_EQ(std::memcmp(image, recordedPicture(2).data, frameBytes()), 0);
    }
}

TEST_F(Video, MissingSourcesFailWithAMessage)
{
    struct Case {
        std::string config, message;
    };
    // This file exists but holds no image, a different case from a missing file, with a message of
    // its own.
    std::string notImage = scratchDir() + "/not_an_image.png";
    writeText(notImage, "plain text");
    const Case cases[] = {
        {videoXml("<source>file</source><file>" + scratchDir() + "/none.avi</file>"),
         "Video file \"" + scratchDir() + "/none.avi\" not found\n"},
        {videoXml("<source>file</source><file>" + notImage + "</file>"),
         "Video file \"" + notImage + "\" is not an image this program can read\n"},
        {videoXml("<source>file</source><file>" + scratchDir() + "/none_%04d.png</file>"),
         "Image sequence \"" + scratchDir() + "/none_%04d.png\" has no readable first image\n"},
        {videoXml("<source>camera</source><device>/dev/video99</device>"),
         "Camera /dev/video99 cannot be opened (no such V4L2 device, or it is busy)\n"},
        {videoXml("<scene>Data\\Scenes\\none.scene</scene>"),
         "Scene file error: Data/Scenes/none.scene:0: cannot open the file\n"},
    };
    // A failed open has to leave nothing open. Otherwise the next round would print that a source
    // is already open instead of its own message.
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(arVideoOpen(c.config.c_str()), -1) << c.config;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        int w, h;
        EXPECT_EQ(arVideoInqSize(&w, &h), -1);
    }
}

TEST_F(Video, EnvironmentOverridesTheTrainersConfiguration)
{
    std::string pattern = pngSequence(5);
    // Has to be set before arVideoOpen, which reads it. TearDown removes it again.
    setenv("OPTICORA_VIDEO", ("file:" + pattern).c_str(), 1);
    ASSERT_EQ(arVideoOpen("Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml"), 0);
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    // The file's 640 x 480 still applies: the sequence is scaled to it.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(Video, TheTrainersConfigurationFilmsTheDefaultBench)
{
    ASSERT_EQ(arVideoOpen("Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml"), 0);
    int w, h;
    ASSERT_EQ(arVideoInqSize(&w, &h), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    ASSERT_EQ(arVideoCapStart(), 0);
    // This configuration is paced, so only the first frame, due at once, can be expected here
    // without waiting.
    EXPECT_NE(arVideoGetImage(), nullptr);
    EXPECT_EQ(arVideoCapStop(), 0);
    EXPECT_EQ(arVideoClose(), 0);
}

// A bench rebuilt while the camera runs: the next frame is the new scene's
// time 0, its timeline runs on from there; a switch that cannot be made
// leaves the old scene filming where it was.
TEST_F(Video, SwitchingTheSceneFilmsTheNewBenchFromItsTimeZero)
{
    const std::string first = sceneFile(30);
    ASSERT_EQ(arVideoOpen(videoXml("<scene>" + first + "</scene><paced>0</paced>").c_str()), 0);
    EXPECT_EQ(arVideoIsSynthetic(), 1);
    EXPECT_EQ(std::string(arVideoScenePath()), first);
    ASSERT_EQ(arVideoCapStart(), 0);
    const size_t bytes = frameBytes();
    for (long i = 0; i < 2; i++)
        ASSERT_NE(arVideoGetImage(), nullptr);

    const std::string bad = scratchDir() + "/bad.scene";
    // The text itself is a valid scene, but its pattern file does not exist. It passes the parser
    // and fails in the virtual camera, which is why that prefix is expected below.
    writeText(bad, "opticora-scene 1\nmarker laser nowhere.patt 29.3 0 0 0\n");
    const std::string small = scratchDir() + "/small.scene";
    // Valid in every way but its size: the frame size is fixed while the camera runs, so a scene
    // with another size is refused.
    writeText(small, "opticora-scene 1\nsize 320 240\nmarker laser Data\\Patt\\patt.Laser 29.3 0 0 0\n");
    struct Case {
        std::string path;
        std::string printed;
    };
    const Case refused[] = {
        {scratchDir() + "/none.scene", "Scene file error: "},
        {bad, "Virtual camera: "},
        {small, "arVideoSwitchScene: " + small + " films 320x240 frames, the camera runs at 640x480\n"},
    };
    // Frames 0 and 1 were taken above. One frame follows each refusal, so the old scene has to
    // give 2, 3 and 4 without a gap or a restart.
    long next = 2;
    for (const Case &c : refused) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        EXPECT_EQ(arVideoSwitchScene(c.path.c_str()), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(c.printed, 0), 0u);
        EXPECT_EQ(std::string(arVideoScenePath()), first);
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::vector<ARUint8>(image, image + bytes), rendered(next++)) << "the old scene goes on";
    }

    const std::string second = scratchDir() + "/second.scene";
    // Eye and marker both differ from the first scene, so a frame of the old bench could not pass
    // for one of the new.
    writeText(second, "opticora-scene 1\neye 50 -150 450\nrate 30\n"
                      "marker laser Data\\Patt\\patt.Laser 29.3 20 10 30\nkey laser 1 60 10 0\n");
    ASSERT_EQ(arVideoSwitchScene(second.c_str()), 0);
    EXPECT_EQ(std::string(arVideoScenePath()), second);
    // No second start is needed after the switch; the camera keeps running while its frame index
    // goes back to 0. rendered() now draws the new scene too.
    for (long i = 0; i < 3; i++) {
        ARUint8 *image = arVideoGetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::vector<ARUint8>(image, image + bytes), rendered(i)) << "new scene's frame " << i;
    }
}

TEST_F(Video, OnlyTheVirtualCameraSwitchesScenes)
{
    ASSERT_EQ(arVideoOpen(videoXml("<source>file</source><file>" + pngSequence(2) + "</file>").c_str()), 0);
    EXPECT_EQ(arVideoIsSynthetic(), 0);
    // The path is an empty string, not a null pointer, when the source is not the virtual camera.
    EXPECT_EQ(std::string(arVideoScenePath()), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoSwitchScene(sceneFile(30).c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "arVideoSwitchScene: the video source is not the virtual camera\n");
    arVideoClose();
    EXPECT_EQ(arVideoIsSynthetic(), 0);
    EXPECT_EQ(arVideoSwitchScene(sceneFile(30).c_str()), -1);
}

// The capture thread of the camera source, fed with a recorded clip instead
// of a webcam: it keeps the newest frame, and each frame is taken only once.
TEST(CameraCaptureThread, KeepsOnlyTheNewestFrame)
{
    std::string clip = mjpgClip(6);
    std::unique_ptr<cv::VideoCapture> capture(new cv::VideoCapture(clip, cv::CAP_OPENCV_MJPEG));
    ASSERT_TRUE(capture->isOpened());
    // The capture is moved in, so the source owns it from here on.
    videoCameraAttach(std::move(capture), 64, 48, 0);
    EXPECT_EQ(videoCameraLatest(), nullptr);   // nothing captured yet
    ASSERT_EQ(videoCameraStart(), 0);
    EXPECT_EQ(videoCameraStart(), -1);
    // The clip ends quickly; the thread then stops by itself.
    for (int i = 0; i < 500 && !videoCameraEnded(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above lasts at most 500 times 10 ms, about 5 seconds, so a thread that does not
    // stop fails the test here instead of hanging it.
    ASSERT_TRUE(videoCameraEnded());
    // The newest frame can still be taken after the thread has ended. It must be picture 5, the
    // last of 0 to 5, because each later frame replaced the one before it.
    ARUint8 *image = videoCameraLatest();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pictureNumber(image, 64 * 48 * 3), 5);   // the last, not the first
    EXPECT_EQ(videoCameraLatest(), nullptr);             // taken already
    // This test does not use the Video fixture, so it closes the source itself.
    videoCameraClose();
    EXPECT_EQ(videoCameraStart(), -1);                   // nothing attached
}

}  // namespace
