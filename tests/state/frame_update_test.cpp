// The fixed order of one frame: trace before the one-time initialisation,
// the alignment chain, and the exposure step last.
#include "state/frame_update.h"

#include <sstream>

#include "evaluation/core_fixture.h"
#include "optics/beam_path.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"

namespace {

int count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

const char JUDGE[] = "judge result";
const char READY_LINE[] = "\n ******** Ready to expose!! ******** \n\n";

} // namespace

class FrameUpdate : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        resetFrameUpdate();
    }
    void TearDown() override
    {
        resetFrameUpdate();
        CoreTest::TearDown();
    }
    std::string frame()
    {
        return captureStdout([] { perFrameUpdate(); });
    }
};

TEST_F(FrameUpdate, FirstFrameIsTracedBeforeThePositionsAreCleared)
{
    opticalModel = 1;  // the shipped Denisyuk layout
    masterFringes = FringeRecord{1, 2, 3, 4};
    transferFringes = FringeRecord{5, 6, 7, 8};

    frame();
    EXPECT_EQ(gFirstFrameDone, 1);
    EXPECT_GT(beamPaths[0].vertexCount, 1);  // the beam met the layout
    EXPECT_TRUE(hologramSetup.plateReached);
    EXPECT_FALSE(isElementPlaced(MK_HOLOGRAM_1));  // cleared after the trace
    EXPECT_EQ(masterFringes.imageAngle, 0);
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 0);
    EXPECT_EQ(masterFringes.rightDiffractionAngle, 0);
    EXPECT_EQ(masterFringes.reproductionAngle, 2);
    EXPECT_EQ(transferFringes.imageAngle, 0);
    EXPECT_EQ(transferFringes.reproductionAngle, 6);
    const int firstVertices = beamPaths[0].vertexCount;

    masterFringes.leftDiffractionAngle = 9;
    frame();
    EXPECT_TRUE(isElementPlaced(MK_HOLOGRAM_1));  // the layout is read again every frame
    EXPECT_EQ(beamPaths[0].vertexCount, firstVertices);
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 9);  // only the first frame clears
}

TEST_F(FrameUpdate, KeyRRepeatsTheOneTimeInitialisation)
{
    opticalModel = 2;
    frame();
    frame();
    ASSERT_TRUE(isElementPlaced(MK_PBS));
    masterFringes.leftDiffractionAngle = 9;
    gFirstFrameDone = 0;  // what key r does, with opticalModel back to 0
    opticalModel = 0;
    frame();
    EXPECT_EQ(gFirstFrameDone, 1);
    EXPECT_EQ(masterFringes.leftDiffractionAngle, 0);
    EXPECT_FALSE(isElementPlaced(MK_PBS));
}

TEST_F(FrameUpdate, LaserMarkerVisibilityIsCopiedEveryFrame)
{
    gMarkerObjects[MK_LASER].m_visible = 1;
    frame();
    EXPECT_EQ(laserMarkerVisible, 1);
    gMarkerObjects[MK_LASER].m_visible = 0;
    frame();
    EXPECT_EQ(laserMarkerVisible, 0);
}

TEST_F(FrameUpdate, AlignmentChainStopsAtTheFirstNo)
{
    gMarkerEdgeAngle[MK_LASER] = 10;
    gMarkerEdgeAngle[MK_OBJECT_LENS_1] = 20;   // laser -> lens 1: 10 degrees, OK
    gMarkerEdgeAngle[MK_HOLOGRAM_1] = 25;
    gMarkerEdgeAngle[MK_OBJECT] = 30;
    const struct {
        int f3, f4;
        int visible[4];  // laser, lens 1, plate 1, object
        int judgeReports;
    } cases[] = {
        {1, 0, {1, 1, 1, 1}, 2},  // OK, then 13 -> 7 is never OK
        {1, 0, {0, 1, 1, 1}, 1},  // NO at once
        {0, 1, {1, 1, 1, 1}, 2},
        {1, 1, {1, 1, 1, 1}, 4},  // both reports of each judgement
        {0, 0, {1, 1, 1, 1}, 0},
    };
    const int markers[4] = {MK_LASER, MK_OBJECT_LENS_1, MK_HOLOGRAM_1, MK_OBJECT};
    for (const auto &c : cases) {
        flgF3 = c.f3;
        flgF4 = c.f4;
        for (int i = 0; i < 4; i++)
            gMarkerObjects[markers[i]].m_visible = c.visible[i];
        const std::string out = frame();
        EXPECT_EQ(count(out, JUDGE), c.judgeReports) << "F3 " << c.f3 << " F4 " << c.f4;
        EXPECT_EQ(count(out, READY_LINE), 0);
    }
}

TEST_F(FrameUpdate, FrameWaitingForAnExposureTimeRanEverythingBefore)
{
    std::istringstream typed("3\n");
    std::streambuf *console = std::cin.rdbuf(typed.rdbuf());
    opticalModel = 1;
    flgF3 = 1;
    gMarkerObjects[MK_LASER].m_visible = 1;
    shutterRequested = true;
    const std::string out = frame();
    std::cin.rdbuf(console);
    const size_t judge = out.find(JUDGE);
    const size_t prompt = out.find("please input exposure time [sec]\n");
    ASSERT_NE(judge, std::string::npos);
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_LT(judge, prompt);
    EXPECT_TRUE(hologramSetup.plateReached);  // this frame's trace
    EXPECT_TRUE(exposing);
    EXPECT_TRUE(laserOn);
}

TEST_F(FrameUpdate, TheExposureStepIsLast)
{
    hologramMethod = 0;
    opticalModel = 1;
    hologramSetup.reportEnabled = true;
    flgF3 = 1;   // the alignment chain reports its judgements
    frame();
    const std::string out = frame();
    // The set-up report follows the alignment chain's judgements...
    const size_t judge = out.find(JUDGE);
    const size_t report = out.find("incident angle of reference beam");
    ASSERT_NE(judge, std::string::npos) << out;
    ASSERT_NE(report, std::string::npos) << out;
    EXPECT_LT(judge, report);
    // ...and gives this frame's trace of the shipped Denisyuk bench.
    EXPECT_NE(out.find(":535.0mm\n", report), std::string::npos) << out;
    EXPECT_NE(out.find(":612.3mm\n", report), std::string::npos) << out;
    EXPECT_NE(out.find("Ready to expose!!\n", report), std::string::npos) << out;
}
