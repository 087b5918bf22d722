// The benches the virtual camera offers: the bundled scenes under their
// names in course order, then the folder's other scene files by name, the one
// filmed found however its path was written, and the switch by index.
#include "video/scene_list.h"

#include "video/video.h"
#include "platform/paths.h"
#include "ar_video_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class BenchScenes : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("OPTICORA_VIDEO");
        arVideoReset();
        source = std::filesystem::current_path().string();
        root = scratchDir() + "/bench";
        std::filesystem::create_directories(root + "/Data/Scenes/folder.scene");
        const std::string scene = "opticora-scene 1\ncamera-file " + source +
                                  "/Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat\n"
                                  "marker laser " + source + "/Data/Patt/patt.Laser 29.3 0 0 0\n";
        for (const char *name : {"zeta.scene", "transfer.scene", "alpha.scene", "denisyuk.scene"})
            writeText(root + "/Data/Scenes/" + name, scene);
        writeText(root + "/Data/Scenes/notes.txt", "not a scene\n");
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override
    {
        arVideoReset();
        resetInstallDataDir();
        unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(chdir(source.c_str()), 0);
    }
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int i = 0; i < gBenchSceneCount; i++)
            out.push_back(gBenchScenes[i].label);
        return out;
    }
    std::string source, root;
};

TEST_F(BenchScenes, BundledFirstInCourseOrderThenTheOthersByName)
{
    EXPECT_EQ(listBenchScenes(), 4);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Denisyuk", "Transfer", "alpha", "zeta"}));
    EXPECT_EQ(std::string(gBenchScenes[1].path), "Data\\Scenes\\transfer.scene");
    EXPECT_EQ(currentBenchScene(), -1) << "no source open";
}

TEST_F(BenchScenes, TheSceneFilmedIsFoundAndTheSwitchFollowsTheIndex)
{
    ASSERT_EQ(arVideoOpen("<?xml version=\"1.0\"?><video><scene>./Data/Scenes/alpha.scene</scene><paced>0</paced></video>"), 0);
    listBenchScenes();
    EXPECT_EQ(currentBenchScene(), 2);
    ASSERT_EQ(switchBenchScene(1), 0);
    EXPECT_EQ(currentBenchScene(), 1);
    EXPECT_EQ(std::string(arVideoScenePath()), "Data\\Scenes\\transfer.scene");
    testing::internal::CaptureStdout();
    EXPECT_EQ(switchBenchScene(4), -1);
    EXPECT_EQ(switchBenchScene(-1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No bench 4 in the list of 4\nNo bench -1 in the list of 4\n");
    EXPECT_EQ(currentBenchScene(), 1);
    arVideoClose();
    EXPECT_EQ(currentBenchScene(), -1) << "no virtual camera, no bench";
}

// An installed trainer started from the home folder: the bundled benches come
// from the install's data, a bench of the user's from the state folder, and a
// name in both is the one a reader opens (the first place).
TEST_F(BenchScenes, AStartOutsideTheTreeListsTheInstallsAndTheUsersBenches)
{
    const std::string state = scratchDir() + "/bench-state";
    const std::string elsewhere = scratchDir() + "/bench-home";
    std::filesystem::create_directories(state + "/opticora/Data/Scenes");
    std::filesystem::create_directories(elsewhere);
    writeText(state + "/opticora/Data/Scenes/mine.scene", "opticora-scene 1\n");
    writeText(state + "/opticora/Data/Scenes/zeta.scene", "opticora-scene 1\n");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setInstallDataDir(root);
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);

    EXPECT_EQ(listBenchScenes(), 5);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Denisyuk", "Transfer", "alpha", "mine", "zeta"}));
    ASSERT_EQ(arVideoOpen("<?xml version=\"1.0\"?><video><scene>Data\\Scenes\\alpha.scene</scene><paced>0</paced></video>"), 0);
    listBenchScenes();
    EXPECT_EQ(currentBenchScene(), 2) << "the scene filmed is found where it was opened from";
    EXPECT_EQ(switchBenchScene(1), 0) << "a listed bench opens from the install";
}

}  // namespace
