// The live view's snapshot: the --state-out object with the bench last, and
// while an exposure counts down the bench as the exposure began.
#include "state/live_snapshot.h"

#include <iterator>
#include <string>

#include "evaluation/core_fixture.h"
#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "guide/guide_frame.h"
#include "markers/marker_table.h"
#include "optics/element_table.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/checks_section.h"
#include "state/frame_update.h"
#include "state/state_json.h"

using json = nlohmann::ordered_json;

class LiveSnapshot : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        resetModules();
    }
    void TearDown() override
    {
        resetModules();
        CoreTest::TearDown();
    }
    static void resetModules()
    {
        resetFrameUpdate();
        resetLiveSnapshot();
        resetChecksSection();
        resetGuideFrame();
    }
    // The shipped Denisyuk layout through two frames, as opticora-eval runs it.
    static void readyBench()
    {
        opticalModel = 1;
        hologramMethod = 0;
        captureStdout([] {
            perFrameUpdate();
            perFrameUpdate();
        });
    }
};

TEST_F(LiveSnapshot, IsTheStateOutObjectWithTheBenchLast)
{
    readyBench();
    json state = liveSnapshotState(42);
    EXPECT_EQ(std::prev(state.end()).key(), "bench");
    EXPECT_EQ(state["bench"]["frame"], 42);
    EXPECT_EQ(state["bench"]["methodName"], "Denisyuk");
    state.erase("bench");
    EXPECT_EQ(state, trainerStateJson());
}

TEST_F(LiveSnapshot, WhileExposingShowsTheBenchTheExposureBeganWith)
{
    readyBench();
    ASSERT_TRUE(hologramSetup.readyToExpose);
    const std::string planBefore = liveSnapshotPlanSvg();
    keepLiveSetup();
    const json before = benchState(1);
    ASSERT_EQ(before["checks"].size(), 4u);

    // The exposure begins: the checks no longer run and their flags read
    // failing; a part knocked now would show in a plan drawn now.
    exposing = true;
    exposureTime = 20;
    exposureStart = 100;
    exposureNow = 112.6;
    hologramSetup.readyToExpose = false;
    for (bool &ok : hologramSetup.checkOk)
        ok = false;
    elementTable[MK_HOLOGRAM_1].x += 80;
    keepLiveSetup();

    const json during = benchState(2);
    EXPECT_EQ(during["checks"], before["checks"]);
    EXPECT_EQ(during["ready"], true);
    EXPECT_EQ(during["readiness"], "Ready to expose");
    EXPECT_EQ(during["exposureText"], "Exposing — 12 s of 20");
    EXPECT_EQ(liveSnapshotPlanSvg(), planBefore);

    // Over: the bench as it stands again.
    exposing = false;
    const json after = benchState(3);
    EXPECT_EQ(after["ready"], false);
    EXPECT_NE(after["checks"], before["checks"]);
    EXPECT_NE(liveSnapshotPlanSvg(), planBefore);
}

// A text that is not UTF-8 (a part name from a scene file written in
// Latin-1, here the results) is replaced in the line, never thrown at the
// frame that publishes it.
TEST_F(LiveSnapshot, TextsThatAreNotUtf8AreReplacedInItsLine)
{
    readyBench();
    gResultsText = "Spiegel \xe4 1";
    std::string line;
    ASSERT_NO_THROW(line = stateJsonLine(liveSnapshotState(1)));
    ASSERT_EQ(line.back(), '\n');
    const json state = json::parse(line);
    EXPECT_EQ(state["results"], "Spiegel \xef\xbf\xbd 1");
    EXPECT_EQ(state["bench"]["results"], "Spiegel \xef\xbf\xbd 1");
}
