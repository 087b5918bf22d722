// When a display turn draws: for each camera frame, input and window change,
// on the timer only while nothing else comes, every turn unpaced; and what it
// draws when no new camera frame came.
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FramePacing : ::testing::Test {
    void SetUp() override { resetFramePacing(); }
    void TearDown() override { resetFramePacing(); }
};

// Turns of a loop 1 ms apart (a turn without a frame waits 2 ms), with a
// camera frame every 33 ms: how many turns draw, and for what.
TEST_F(FramePacing, ACameraAt30FramesASecondIsDrawnOncePerFrame)
{
    ASSERT_TRUE(frameDrawDue(0)) << "the first turn draws";
    long drawn = 0, frames = 0;
    for (long now = 1; now <= 10000; now++) {
        if (now % 33 == 0) {
            wantFrameDrawn(FRAME_CAMERA);
            frames++;
        }
        drawn += frameDrawDue(now);
    }
    EXPECT_EQ(drawn, frames);
    const FramePacingCounts counts = framePacingCounts();
    EXPECT_EQ(counts.drawn[FRAME_CAMERA], frames);
    EXPECT_EQ(counts.drawn[FRAME_TIMER], 1) << "only the first turn";
    EXPECT_EQ(counts.cameraFramesUndrawn, 0);
}

TEST_F(FramePacing, EachWishIsDrawnByTheNextTurnAndOnlyOnce)
{
    struct Case {
        FrameReason reason;
        const char *what;
    };
    const Case cases[] = {{FRAME_CAMERA, "camera"}, {FRAME_INPUT, "input"}, {FRAME_WINDOW, "window"}};
    long now = 0;
    ASSERT_TRUE(frameDrawDue(now));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        now += 5;
        EXPECT_FALSE(frameDrawDue(now)) << "nothing new";
        wantFrameDrawn(c.reason);
        now += 1;
        EXPECT_TRUE(frameDrawDue(now));
        EXPECT_FALSE(frameDrawDue(now + 1)) << "drawn once";
        EXPECT_EQ(framePacingCounts().drawn[c.reason], 1);
        now += 1;
    }
}

// Without camera frames (capture paused) the overlays' timers are drawn at
// IDLE_REDRAW_MS, and a camera frame or input restarts the wait.
TEST_F(FramePacing, WithoutCameraFramesTheTimerRedrawsAtItsPace)
{
    ASSERT_TRUE(frameDrawDue(0));
    EXPECT_FALSE(frameDrawDue(IDLE_REDRAW_MS - 1));
    EXPECT_TRUE(frameDrawDue(IDLE_REDRAW_MS));
    wantFrameDrawn(FRAME_INPUT);
    EXPECT_TRUE(frameDrawDue(IDLE_REDRAW_MS + 10));
    EXPECT_FALSE(frameDrawDue(2 * IDLE_REDRAW_MS + 9)) << "the input's frame restarted the wait";
    EXPECT_TRUE(frameDrawDue(2 * IDLE_REDRAW_MS + 10));
    EXPECT_EQ(framePacingCounts().drawn[FRAME_TIMER], 3);
}

TEST_F(FramePacing, UnpacedEveryTurnDraws)
{
    gDrawUnpaced = true;
    for (long now = 0; now < 20; now++)
        EXPECT_TRUE(frameDrawDue(now));
}

// Two camera frames before a turn: the first was never shown. Input drawn
// with the next camera frame at the latest.
TEST_F(FramePacing, CountsCameraFramesNotDrawnAndInputWaitingForThem)
{
    ASSERT_TRUE(frameDrawDue(0));
    wantFrameDrawn(FRAME_CAMERA);
    wantFrameDrawn(FRAME_CAMERA);
    EXPECT_TRUE(frameDrawDue(1));
    EXPECT_EQ(framePacingCounts().cameraFramesUndrawn, 1);
    wantFrameDrawn(FRAME_INPUT);
    EXPECT_TRUE(frameDrawDue(2));
    EXPECT_EQ(framePacingCounts().inputAfterCameraFrames, 0);
    wantFrameDrawn(FRAME_INPUT);
    wantFrameDrawn(FRAME_CAMERA);
    EXPECT_TRUE(frameDrawDue(3));
    EXPECT_EQ(framePacingCounts().inputAfterCameraFrames, 1);
    EXPECT_EQ(framePacingCounts().drawn[FRAME_CAMERA], 2) << "a frame wished for both counts for the camera";
}

// A redraw without a new camera frame shows the last one, from a copy: the
// source may reuse its buffer once the next frame is asked for.
TEST_F(FramePacing, ARedrawShowsACopyOfTheLastCameraFrame)
{
    std::vector<unsigned char> source(12, 7);
    EXPECT_EQ(frameToDraw(nullptr, source.size()), nullptr) << "no frame yet";
    EXPECT_EQ(frameToDraw(source.data(), source.size()), source.data());
    source.assign(12, 99);   // the source's buffer reused
    const unsigned char *again = frameToDraw(nullptr, source.size());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, source.data());
    EXPECT_EQ(std::vector<unsigned char>(again, again + 12), std::vector<unsigned char>(12, 7));
    EXPECT_EQ(frameToDraw(nullptr, 24), nullptr) << "a camera of another size";
    gDrawUnpaced = true;
    EXPECT_EQ(frameToDraw(nullptr, source.size()), nullptr) << "unpaced as before: no video between frames";
}

}  // namespace
