// A source that stops delivering: lost after two seconds without a frame,
// reopened once a second from then on, found again with the next frame. And
// a recording's frame times, which pace its replay.
#include "video/video.h"
#include "video/video_record.h"
#include "video/video_watch.h"
#include "platform/app_clock.h"

#include "ar_video_support.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <string>

namespace {

// Runs the video calls and the loss watch against sources a test can take away and bring back.
// Both keep global state, so arVideoReset runs before and after each test. The watch tests open a
// source, start the capture, take a frame and then pass invented millisecond times to
// videoWatchFrame and videoWatchIdle, so seconds of loss take no real waiting. The recording tests
// write a video first and play it back through the file source; the replay's pace is measured on
// the real clock.
class VideoWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("OPTICORA_VIDEO");
        arVideoReset();
    }
    void TearDown() override { arVideoReset(); }
};

// The file source on a still image at path.
std::string stillConfig(const std::string &path)
{
    // Unpaced, so a frame can be asked for straight after the start. The path goes in unescaped
    // and must hold no character special to XML.
    return "<?xml version=\"1.0\"?><video><source>file</source><file>" + path + "</file><paced>0</paced></video>";
}

std::string syntheticConfig()
{
    const std::string path = scratchDir() + "/watch.scene";
    writeText(path, "opticora-scene 1\n"
                    "eye 0 -100 500\n"
                    "marker laser Data\\Patt\\patt.Laser 29.3 0 0 0\n");
    return "<?xml version=\"1.0\"?><video><scene>" + path + "</scene><paced>0</paced></video>";
}

TEST_F(VideoWatchTest, LostAfterTwoSecondsReopenedEverySecondFoundWithTheNextFrame)
{
    const std::string config = syntheticConfig();
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    ASSERT_NE(arVideoGetImage(), nullptr);
    // No loss was under way, so nothing to redraw; the call still sets 1000 as the time of the
    // last frame, from which the times below count.
    EXPECT_FALSE(videoWatchFrame(1000));

    // Holds back frames while the source itself stays available, so the attempts below can succeed
    // without ending the loss.
    arVideoSetPaused(1);
    EXPECT_EQ(arVideoGetImage(), nullptr) << "the pause switch holds the frames back";
    // now (ms), whether the display must be redrawn, lost, reopen attempts so far.
    struct Turn {
        long now;
        bool redraw;
        int lost, attempts;
    };
    // With the last frame at 1000, 2999 is 1999 ms without one and 3000 is the full 2000. The
    // first attempt waits another second, until 4000; 4500 is too soon for the second, which comes
    // at 5000. The loss and each attempt ask for a redraw.
    const Turn turns[] = {
        {1500, false, 0, 0}, {2999, false, 0, 0}, {3000, true, 1, 0},  // 2 s after the last frame
        {3999, false, 1, 0}, {4000, true, 1, 1},  {4500, false, 1, 1},
        {5000, true, 1, 2},  {5100, false, 1, 2},
    };
    testing::internal::CaptureStdout();
    for (const Turn &t : turns) {
        EXPECT_EQ(videoWatchIdle(t.now), t.redraw) << t.now;
        EXPECT_EQ(gVideoWatch.lost, t.lost) << t.now;
        EXPECT_EQ(gVideoWatch.reopenAttempts, t.attempts) << t.now;
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("The camera is lost: no frame for 2000 ms"), std::string::npos) << said;

    // Reopened and started: frames flow as soon as the source gives them.
    EXPECT_EQ(arVideoGetImage(), nullptr);
    // The pause outlasts both reopens, so it must be lifted here. No new arVideoCapStart is
    // needed.
    arVideoSetPaused(0);
    ASSERT_NE(arVideoGetImage(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(videoWatchFrame(5200)) << "the loss ends: the tracking starts afresh";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("again (after 2 attempts"), std::string::npos);
    EXPECT_EQ(gVideoWatch.lost, 0);
    EXPECT_EQ(gVideoWatch.reopenAttempts, 0);
    // 7100 is 1900 ms after the frame at 5200, 7200 the full 2000.
    EXPECT_FALSE(videoWatchIdle(7100)) << "counted from the new frame";
    EXPECT_TRUE(videoWatchIdle(7200));
}

TEST_F(VideoWatchTest, AReopenNeedsTheSourceBackAtItsSize)
{
    testing::internal::CaptureStdout();
    // Nothing has been opened since the reset, so there is no configuration to reopen.
    EXPECT_EQ(arVideoReopen(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "arVideoReopen: no video source was opened before\n");

    const std::string still = scratchDir() + "/still.png";
    ASSERT_TRUE(cv::imwrite(still, cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 20, 30))));
    const std::string config = stillConfig(still);
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    ASSERT_NE(arVideoGetImage(), nullptr);

    std::remove(still.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoReopen(), -1) << "unplugged";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not found"), std::string::npos);
    EXPECT_EQ(arVideoGetImage(), nullptr);

    // cv::Mat takes rows before columns: this is 80 wide and 60 high.
    ASSERT_TRUE(cv::imwrite(still, cv::Mat(60, 80, CV_8UC3, cv::Scalar(10, 20, 30))));
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoReopen(), -1) << "back, but at another size";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("now gives 80x60 frames, the trainer runs at 64x48"),
              std::string::npos);

    ASSERT_TRUE(cv::imwrite(still, cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 20, 30))));
    // The failed attempts have lost neither the configuration nor the expected size, so the file's
    // return at 64x48 is enough.
    EXPECT_EQ(arVideoReopen(), 0);
    EXPECT_NE(arVideoGetImage(), nullptr);
    int w = 0, h = 0;
    EXPECT_EQ(arVideoInqSize(&w, &h), 0);
    // Checks both sizes in one number: 64 * 1000 + 48.
    EXPECT_EQ(w * 1000 + h, 64048);
}

// A source away for a minute: its open's complaint comes at the first
// attempt and then every 30 s with the count, not once a second.
TEST_F(VideoWatchTest, ALongLossIsSaidEveryThirtySeconds)
{
    const std::string still = scratchDir() + "/away.png";
    ASSERT_TRUE(cv::imwrite(still, cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 20, 30))));
    const std::string config = stillConfig(still);
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    ASSERT_NE(arVideoGetImage(), nullptr);
    videoWatchFrame(1000);
    std::remove(still.c_str());
    testing::internal::CaptureStdout();
    for (long now = 1000; now <= 66000; now += 250)
        videoWatchIdle(now);
    const std::string said = testing::internal::GetCapturedStdout();
    // Lost at 3000, then one attempt a second from 4000 to 66000 inclusive: 63.
    EXPECT_EQ(gVideoWatch.reopenAttempts, 63);
    size_t notFound = 0;
    for (size_t at = said.find("not found"); at != std::string::npos; at = said.find("not found", at + 1))
        notFound++;
    EXPECT_EQ(notFound, 3u) << said;   // at 4 s, 34 s and 64 s
    // Said at 34 s, when the attempts from 4 s to 33 s make 30 and the last frame, at 1 s, is 33 s
    // old.
    EXPECT_NE(said.find("The camera is still lost: 30 attempts to reopen it, no frame for 33 s\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("The camera is still lost: 60 attempts to reopen it, no frame for 63 s\n"), std::string::npos)
        << said;
}

}  // namespace

namespace {

// A recording's times pace its replay: no frame comes before its time.
TEST_F(VideoWatchTest, ARecordingReplaysAtItsRecordedPace)
{
    const std::string video = scratchDir() + "/paced.mkv";
    // Uneven gaps, far from the 33 ms of the nominal 30 frames a second, so a replay at that fixed
    // rate would come early and fail.
    const long times[3] = {0, 300, 700};
    testing::internal::CaptureStdout();
    ASSERT_EQ(arVideoRecordStart(video.c_str(), 64, 48, 30.0), 0);
    for (int k = 0; k < 3; k++) {
        // Blue levels 40, 80 and 120 tell the frames apart at replay.
        const cv::Mat frame(48, 64, CV_8UC3, cv::Scalar(40.0 * (k + 1), 0, 0));
        arVideoRecordFrame(frame.data, 5000 + times[k]);  // any clock: the first frame is 0
    }
    arVideoRecordStop();
    // Ends the capture even though the text is not wanted: googletest allows only one stdout
    // capture at a time.
    testing::internal::GetCapturedStdout();

    const std::string config = "<?xml version=\"1.0\"?><video><source>file</source><file>" + video +
                               "</file><paced>1</paced></video>";
    ASSERT_EQ(arVideoOpen(config.c_str()), 0);
    ASSERT_EQ(arVideoCapStart(), 0);
    const long start = platform::clock();
    int next = 0;
    // The ten-second limit turns a stalled replay into a failed count below instead of an endless
    // loop.
    for (long until = start + 10000; next < 3 && platform::clock() < until;) {
        const ARUint8 *image = arVideoGetImage();
        const long at = platform::clock() - start;
        if (!image) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        EXPECT_NEAR(image[0], 40.0 * (next + 1), 2) << "frame " << next << " in order, none skipped";
        // Only earliness fails, so a slow machine does no harm; with 1 ms of slack the last frame
        // may come from 699 ms on.
        EXPECT_GE(at, times[next] - 1) << "frame " << next << " came early";
        next++;
    }
    EXPECT_EQ(next, 3);
}

TEST_F(VideoWatchTest, FrameTimesThatAreNoRecordingsAreLeftAside)
{
    const std::string video = scratchDir() + "/odd.mkv";
    testing::internal::CaptureStdout();
    ASSERT_EQ(arVideoRecordStart(video.c_str(), 64, 48, 30.0), 0);
    const cv::Mat frame(48, 64, CV_8UC3, cv::Scalar(9, 9, 9));
    arVideoRecordFrame(frame.data, 0);
    arVideoRecordFrame(frame.data, 40);
    arVideoRecordStop();
    testing::internal::GetCapturedStdout();
    const std::string config = "<?xml version=\"1.0\"?><video><source>file</source><file>" + video + "</file></video>";
    // In turn: a time that goes back, a first time other than 0, a word, and a negative time. The
    // video still opens each time.
    for (const char *times : {"0\n40\n20\n", "5\n40\n", "0\nforty\n", "0\n-3\n"}) {
        // Must be written before the open, which is where the times are read and refused.
        writeText(arVideoTimesPath(video), times);
        testing::internal::CaptureStdout();
        ASSERT_EQ(arVideoOpen(config.c_str()), 0) << times;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("its frame times are not a recording's"),
                  std::string::npos)
            << times;
        arVideoClose();
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(arVideoRecordStart((scratchDir() + "/clip.mp4").c_str(), 64, 48, 30.0), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("name it NAME.mkv (lossless) or NAME.avi"), std::string::npos);
}

}  // namespace
