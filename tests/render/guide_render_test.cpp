// The guide over the video: with every switch off the frame is the one the
// scene draws without the guide, also after the switches were on; the plan
// inset sits in the upper right corner; a misplaced component's ghost is
// drawn where the layout puts it and named with its error.
#include "render_fixture.h"

#include <GL/gl.h>
#include <cstdio>
#include <string>

#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/reference_bench.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "support/scratch_dir.h"

namespace {

class GuideRenderTest : public RenderTest {
protected:
    ScratchDir dir;
    std::string layout = dir.file("layout.ini");
    const char *savedLayout = referenceLayoutPath;

    void SetUp() override
    {
        RenderTest::SetUp();
        resetGuideState();
        // Denisyuk: mirror 1 at (2, 150), mirror 2 at (200, 150), both at -45.
        FILE *f = std::fopen(layout.c_str(), "w");
        std::fputs("[DenyusyukuHologram]\n"
                   "5番目のマーカーのx座標=2\n5番目のマーカーのy座標=150\n5番目のマーカーの向き=-45\n"
                   "6番目のマーカーのx座標=200\n6番目のマーカーのy座標=150\n6番目のマーカーの向き=-45\n",
                   f);
        std::fclose(f);
        referenceLayoutPath = layout.c_str();
    }
    void TearDown() override
    {
        referenceLayoutPath = savedLayout;
        resetGuideState();
        RenderTest::TearDown();
    }

    // Mirror 1 in place, mirror 2 30 mm right of its place; a beam traced.
    void layBench()
    {
        giveModel(MK_MIRROR_2, "magenta_box.mqo");
        seeLaser();
        placeMarker(MK_MIRROR_1, 2, 150, -45);
        gMarkerObjects[MK_MIRROR_1].m_laserRel = LaserRelation{315, 0, 0, 2, 150, 0};
        placeElement(MK_MIRROR_1, 2, 150, -45);
        placeMarker(MK_MIRROR_2, 230, 150, -45);
        gMarkerObjects[MK_MIRROR_2].m_laserRel = LaserRelation{315, 0, 0, 230, 150, 0};
        placeElement(MK_MIRROR_2, 230, 150, -45);
        resetBeams();
        traceBeams();
    }
};

int differing(const GlPixels &a, const GlPixels &b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += a.at(x, y)[0] != b.at(x, y)[0] || a.at(x, y)[1] != b.at(x, y)[1] || a.at(x, y)[2] != b.at(x, y)[2];
    return n;
}

}  // namespace

TEST_F(GuideRenderTest, EverySwitchOffDrawsTheFrameOfTheSceneAloneEvenAfterTheyWereOn)
{
    layBench();
    gSteadyPoses = false;
    gWarnStrayBeams = false;
    updateGuide();
    const GlPixels before = renderFrame("guide_off");

    gShowPlanView = gShowReferenceBench = gSteadyPoses = gWarnStrayBeams = true;
    for (int f = 0; f < 5; f++)
        updateSteadyPoses(f / 30.0);
    updateGuide();
    const GlPixels on = renderFrame("guide_on");
    EXPECT_GT(differing(before, on, 0, 0, VIEW_WIDTH, VIEW_HEIGHT), 1000);
    // The inset: the upper right corner, 240 px with an 8 px margin.
    EXPECT_GT(differing(before, on, VIEW_WIDTH - 248, 8, VIEW_WIDTH - 8, 248), 240 * 240 / 2);

    gShowPlanView = gShowReferenceBench = gSteadyPoses = gWarnStrayBeams = false;
    updateSteadyPoses(6 / 30.0);
    updateGuide();
    const GlPixels after = renderFrame("guide_off_again");
    EXPECT_EQ(differing(before, after, 0, 0, VIEW_WIDTH, VIEW_HEIGHT), 0);
}

TEST_F(GuideRenderTest, AMisplacedComponentsGhostIsDrawnWhereTheLayoutPutsIt)
{
    layBench();
    laserOn = false;
    gWarnStrayBeams = false;
    updateGuide();
    const GlPixels plain = renderFrame("ghost_off");
    gShowReferenceBench = true;
    updateGuide();
    const GlPixels hint = renderFrame("ghost_on");

    ASSERT_EQ(gFrameGhosts.count, 2);
    const Ghost &mirror2 = gFrameGhosts.ghost[1];
    EXPECT_EQ(mirror2.element, MK_MIRROR_2);
    EXPECT_STREQ(mirror2.label, "mirror 2: 30 mm, 0\xC2\xB0");
    EXPECT_TRUE(gFrameGhosts.ghost[0].inPlace);

    // The translucent box stands at the laid-out place, none where the
    // marker lies (the marker's own model is drawn there either way).
    const double laidOut[3] = {200, 150, 10};
    double x, y;
    project(laidOut, x, y);
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    EXPECT_GT(differing(plain, hint, cx - 4, cy - 4, cx + 5, cy + 5), 60);
    int ghostish = 0;
    for (int py = cy - 4; py <= cy + 4; py++)
        for (int px = cx - 4; px <= cx + 4; px++) {
            const unsigned char *p = hint.at(px, py);
            ghostish += p[0] > p[1] + 20 && p[2] > p[1] + 20;   // a magenta tint over the background
        }
    EXPECT_GT(ghostish, 60);
}

TEST_F(GuideRenderTest, WithoutTheLaserMarkerALineAsksForIt)
{
    gShowReferenceBench = true;
    gWarnStrayBeams = false;
    updateGuide();
    ASSERT_FALSE(gFrameGhosts.laserSeen);
    const GlPixels frame = renderFrame("laser_needed");
    // The caption's dark band and light text at the lower left.
    int lit = 0;
    for (int y = VIEW_HEIGHT - 40; y < VIEW_HEIGHT; y++)
        for (int x = 0; x < 300; x++)
            lit += frame.at(x, y)[0] > 200 && frame.at(x, y)[1] > 150;
    EXPECT_GT(lit, 100);
}
