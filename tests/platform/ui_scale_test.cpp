// The UI scale's steps, its setting in the configuration and the line that
// keeps it, and the profile edit under it that keeps every other byte.
#include "platform/paths.h"
#include "platform/profile_edit.h"
#include "platform/ui_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "support/file_text.h"
#include "support/scratch_dir.h"

namespace {

class UiScale : public testing::Test {
protected:
    void TearDown() override { gUiScale = 100; }
};

TEST_F(UiScale, HundredIsTheLayoutsOwnPixels)
{
    EXPECT_EQ(gUiScale, 100);
    EXPECT_EQ(scaledPixels(12.0f), 12.0f);
    EXPECT_EQ(scaledPixels(0.3f), 0.3f);   // exactly, not through a multiplication
    gUiScale = 150;
    EXPECT_FLOAT_EQ(scaledPixels(12.0f), 18.0f);
    gUiScale = 75;
    EXPECT_FLOAT_EQ(scaledPixels(48.0f), 36.0f);
}

TEST_F(UiScale, StepsUpAndDownWithinTheRange)
{
    const struct {
        int from, direction, want;
    } cases[] = {
        {100, 1, 110}, {110, 1, 125}, {125, 1, 150}, {150, 1, 175}, {175, 1, 200}, {200, 1, 200},
        {100, -1, 90}, {90, -1, 75}, {75, -1, 75}, {200, -1, 175},
        {130, 1, 150}, {130, -1, 125},   // a setting between steps goes to the next one
        {100, 0, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextUiScale(c.from, c.direction), c.want) << c.from << " by " << c.direction;
}

TEST_F(UiScale, SettingTextsThatAreAScaleAndThatAreNot)
{
    const struct {
        const char *text;
        int want;
    } cases[] = {
        {"125", 125}, {"75", 75}, {"200", 200}, {" 150 ", 150}, {"150%", 150}, {"130", 130},
        {"74", 0}, {"201", 0}, {"0", 0}, {"-100", 0}, {"1.5", 0}, {"big", 0}, {"", 0}, {"150 %x", 0},
        {"99999999999999999999", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseUiScale(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(parseUiScale(nullptr), 0);
}

TEST_F(UiScale, DisplayResolutionToTheNearestStep)
{
    const struct {
        double dpi;
        int want;
    } cases[] = {
        {96, 100}, {0, 100}, {-5, 100},        // 96 dpi is the layout's size; unknown gives it too
        {192, 200}, {144, 150}, {120, 125},    // the usual desktop settings
        {168, 175}, {106, 110}, {86.4, 90},
        {100.8, 110},                           // 105 %: between 100 and 110, ties go up
        {72, 75}, {40, 75}, {384, 200},         // beyond the range: its ends
    };
    for (const auto &c : cases)
        EXPECT_EQ(dpiUiScale(c.dpi), c.want) << c.dpi << " dpi";
}

TEST_F(UiScale, KeptInTheWindowSectionWithEveryOtherLine)
{
    ScratchDir dir;
    const std::string path = dir.file("Opticora.ini");
    const std::string original = "; settings\n[SteadyPoses]\nMinCutoff=0.25\n\n[Window]\n;Language=ja\n"
                                 ";ColourBlindSafe=1\n\n; the live view\n[LiveView]\n;Address=0.0.0.0:8080\n";
    writeAll(path, original);
    chmod(path.c_str(), 0640);
    EXPECT_EQ(uiScaleSetting(path.c_str()), 0);
    EXPECT_EQ(keepUiScale(path.c_str(), 150), path);
    EXPECT_EQ(readAll(path), "; settings\n[SteadyPoses]\nMinCutoff=0.25\n\n[Window]\n;Language=ja\n"
                             ";ColourBlindSafe=1\nUiScale=150\n\n; the live view\n[LiveView]\n;Address=0.0.0.0:8080\n");
    EXPECT_EQ(uiScaleSetting(path.c_str()), 150);
    keepUiScale(path.c_str(), 90);
    EXPECT_EQ(uiScaleSetting(path.c_str()), 90);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its mode";
    keepUiScale(path.c_str(), 0);
    EXPECT_EQ(readAll(path), original) << "0 takes the line out again";
    EXPECT_FALSE(std::ifstream(path + ".tmp").good()) << "no temporary file left";
}

// An installed configuration is never written: the user's copy in the state
// folder gets its lines and the scale, and is what the next start reads.
TEST_F(UiScale, KeptInTheUsersCopyOfAnInstalledConfiguration)
{
    ScratchDir dir;
    const auto old = std::filesystem::current_path();
    for (const char *d : {"cwd", "install/Data", "state"})
        std::filesystem::create_directories(dir.file(d));
    std::filesystem::current_path(dir.file("cwd"));
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    setInstallDataDir(dir.file("install"));
    const char *config = "Data\\Opticora.ini";
    const std::string installed = "[Window]\n;Language=ja\n[LiveView]\n;Token=\n";
    writeAll(dir.file("install/Data/Opticora.ini"), installed);

    const std::string kept = keepUiScale(config, 175);
    EXPECT_EQ(kept, dir.file("state") + "/opticora/Data/Opticora.ini");
    EXPECT_EQ(readAll(kept), "[Window]\n;Language=ja\nUiScale=175\n[LiveView]\n;Token=\n");
    EXPECT_EQ(readAll(dir.file("install/Data/Opticora.ini")), installed);
    EXPECT_EQ(uiScaleSetting(config), 175) << "the next start reads the copy";

    std::filesystem::current_path(old);
    unsetenv("XDG_STATE_HOME");
    resetInstallDataDir();
}

TEST_F(UiScale, ABadSettingIsNoSetting)
{
    ScratchDir dir;
    const std::string path = dir.file("Opticora.ini");
    for (const char *file : {"[Window]\nUiScale=300\n", "[Window]\nUiScale=large\n", "[Other]\nUiScale=150\n", ""}) {
        writeAll(path, file);
        EXPECT_EQ(uiScaleSetting(path.c_str()), 0) << file;
    }
    EXPECT_EQ(uiScaleSetting(dir.file("missing.ini").c_str()), 0);
}

TEST(ProfileEdit, OneKeySetOrTakenOutEveryOtherByteKept)
{
    const struct {
        const char *text, *section, *key, *value, *want;
    } cases[] = {
        // replaced in place, the line's ending and the neighbours kept
        {"[Window]\nLanguage=ja\nUiScale=100\n", "Window", "UiScale", "125", "[Window]\nLanguage=ja\nUiScale=125\n"},
        {"[Window]\r\n UiScale = 100 \r\nA=1\r\n", "Window", "UiScale", "90", "[Window]\r\nUiScale=90\r\nA=1\r\n"},
        // the section's name in any case, the key byte for byte
        {"[window]\nuiscale=1\n", "Window", "UiScale", "110", "[window]\nuiscale=1\nUiScale=110\n"},
        // added after the last setting (a commented one counts), before the comments of the next section
        {"[Window]\n;Language=ja\n\n; next\n[B]\nx=1\n", "Window", "UiScale", "150",
         "[Window]\n;Language=ja\nUiScale=150\n\n; next\n[B]\nx=1\n"},
        {"[Window]\n[B]\n", "Window", "UiScale", "150", "[Window]\nUiScale=150\n[B]\n"},
        // only the first section of the name is the reader's
        {"[Window]\nA=1\n[Window]\nUiScale=100\n", "Window", "UiScale", "75",
         "[Window]\nA=1\nUiScale=75\n[Window]\nUiScale=100\n"},
        // no such section: added at the end, also after a last line without its newline
        {"[A]\nx=1", "Window", "UiScale", "200", "[A]\nx=1\n[Window]\nUiScale=200\n"},
        {"", "Window", "UiScale", "200", "[Window]\nUiScale=200\n"},
        {"[A]\r\nx=1\r\n", "Window", "UiScale", "200", "[A]\r\nx=1\r\n[Window]\r\nUiScale=200\r\n"},
        // taken out: every line of the key in that section, nothing else
        {"[Window]\nUiScale=150\nA=1\nUiScale=90\n[B]\nUiScale=1\n", "Window", "UiScale", nullptr,
         "[Window]\nA=1\n[B]\nUiScale=1\n"},
        {"[A]\nx=1\n", "Window", "UiScale", nullptr, "[A]\nx=1\n"},
        {"[Window]\n;UiScale=150\n", "Window", "UiScale", nullptr, "[Window]\n;UiScale=150\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(setProfileValue(c.text, c.section, c.key, c.value), c.want) << '"' << c.text << '"';
}

}  // namespace
