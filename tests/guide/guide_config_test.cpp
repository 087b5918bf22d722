// The guide's settings from the configuration file: values in range are
// taken, anything else keeps the start value and is named on standard error.
#include "guide/guide_fixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "guide/guide_config.h"
#include "markers/pose_filter.h"
#include "platform/paths.h"

namespace {

// Feeds loadGuideConfig a table of small ini texts, then the shipped file, then one reachable only
// through the install folder. Results are read back from the globals gPoseMinCutoff, gPoseBeta and
// gTableArea, which outlive a load, so the tests reset them around each use.
struct ConfigCase {
    const char *what;
    const char *text;
    int refused;
    double minCutoff, beta, x0, y1;
};

// Expected after a reset, for absent or refused keys, and from the shipped file too: a changed
// start value has to change in all these places.
const double START_CUTOFF = 0.25, START_BETA = 0.07, START_X0 = -420, START_Y1 = 760;

// Refusals count per key, not per number: two bad words give 2, an Area one corner short gives 1.
// Trailing text as in 0.1x refuses the whole value.
const ConfigCase CONFIG_CASES[] = {
    {"every value", "[SteadyPoses]\nMinCutoff=0.5\nBeta=0.1\n[Table]\nArea=-100 -50 300 400\n", 0, 0.5, 0.1, -100, 400},
    {"nothing", "", 0, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"beta 0 switches the speed off", "[SteadyPoses]\nBeta=0\n", 0, START_CUTOFF, 0, START_X0, START_Y1},
    {"a cut-off of 0", "[SteadyPoses]\nMinCutoff=0\n", 1, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"words", "[SteadyPoses]\nMinCutoff=fast\nBeta=0.1x\n", 2, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"not finite", "[SteadyPoses]\nBeta=inf\n", 1, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"three corners", "[Table]\nArea=-100 -50 300\n", 1, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"five numbers", "[Table]\nArea=-100 -50 300 400 9\n", 1, START_CUTOFF, START_BETA, START_X0, START_Y1},
    {"inside out", "[Table]\nArea=300 -50 -100 400\n", 1, START_CUTOFF, START_BETA, START_X0, START_Y1},
};

}  // namespace

TEST_F(GuideTest, ConfigurationValuesInRangeAreTakenAndOthersNamed)
{
    ScratchDir dir;
    const std::string path = dir.file("Opticora.ini");
    for (const ConfigCase &c : CONFIG_CASES) {
        SCOPED_TRACE(c.what);
        // Without the resets, the 0.5 taken by the first case would still stand in the second,
        // whose empty text sets nothing.
        resetGuideSettings();
        resetPoseFilter();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(path, std::ios::binary) << c.text;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadGuideConfig(path.c_str()), c.refused);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), c.refused == 0) << err;
        EXPECT_DOUBLE_EQ(gPoseMinCutoff, c.minCutoff);
        EXPECT_DOUBLE_EQ(gPoseBeta, c.beta);
        EXPECT_DOUBLE_EQ(gTableArea[0], c.x0);
        EXPECT_DOUBLE_EQ(gTableArea[3], c.y1);
    }
    resetPoseFilter();
}

TEST_F(GuideTest, TheShippedConfigurationHoldsTheStartValues)
{
    resetPoseFilter();
    EXPECT_EQ(loadGuideConfig(guideConfigPath), 0);
    EXPECT_DOUBLE_EQ(gPoseMinCutoff, START_CUTOFF);
    EXPECT_DOUBLE_EQ(gPoseBeta, START_BETA);
    EXPECT_DOUBLE_EQ(gTableArea[0], START_X0);
    EXPECT_DOUBLE_EQ(gTableArea[3], START_Y1);
    resetPoseFilter();
}

// An installed trainer started from the home folder: the settings are the
// install's (they were read only beside the working directory).
TEST_F(GuideTest, TheConfigurationIsLookedUpAsEveryDataFile)
{
    ScratchDir install, home;
    std::filesystem::create_directories(install.file("Data"));
    std::ofstream(install.file("Data/Opticora.ini"), std::ios::binary) << "[SteadyPoses]\nMinCutoff=0.75\n";
    const std::string before = std::filesystem::current_path().string();
    // Takes the folder that holds Data, not Data itself.
    setInstallDataDir(install.path());
    // Nothing is written into home, so 0.75 has to come from the install.
    ASSERT_EQ(chdir(home.path().c_str()), 0);
    resetPoseFilter();
    EXPECT_EQ(loadGuideConfig(guideConfigPath), 0);
    EXPECT_DOUBLE_EQ(gPoseMinCutoff, 0.75);
    // The working directory belongs to the whole process; EXPECT lets the resets below run even if
    // this fails.
    EXPECT_EQ(chdir(before.c_str()), 0);
    resetInstallDataDir();
    resetPoseFilter();
}
