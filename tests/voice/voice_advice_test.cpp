/*
 * Checks which spoken cue the voice module starts for a given state of the bench. The tests write
 * the global marker, method and set-up variables, call a handler, and read the result from the
 * module's own counters through cueStartedBy. All of that state is shared, so the fixture resets
 * it before each test. A table of rows covers the advice decisions and their limits, and further
 * tests cover the introductions, direct playing and a missing sound file.
 */
#include "voice/voice_advice.h"

#include "voice/sound_system.h"

#include "markers/marker_table.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// Cue numbers start at 0, so -1 can't be mistaken for one.
const int NOTHING = -1;

// Puts a backslash before each character with a meaning in regular expressions, because the death
// test matches its output as a pattern. For example "error! (4)" becomes "error! \(4\)";
// unescaped, the brackets would form a group and not match themselves.
std::string escapeRegex(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        // The list contains the backslash itself, so one already in the text is doubled.
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

class VoiceAdviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // There is no TearDown: what a test leaves in these globals stays until the next SetUp
        // clears it.
        resetVoice();
        resetMarkerTable();
        resetLiveVariables();
        clearHologramSetup();
    }

    // The cue the call started, NOTHING when it started none; fails on more.
    template <typename Call> int cueStartedBy(Call call)
    {
        const int before = gVoiceStartCount;
        // Cleared first, so a start that was counted but never recorded its cue shows up as
        // NOTHING and not as the cue of an earlier call.
        gVoiceLastCue = NOTHING;
        call();
        EXPECT_LE(gVoiceStartCount - before, 1) << "one call started several cues";
        // The counter decides whether a cue started, so the same cue started twice in a row is
        // still seen as new.
        return gVoiceStartCount == before ? NOTHING : gVoiceLastCue;
    }
};

// One state of the bench and the cue it must give. The rows expect a hidden laser to win over
// everything, methods other than 0 to stay silent once the laser is seen, and then the first
// failing check to speak: caliber before incidence, incidence before path difference.
struct AdviceCase {
    const char *what;
    int laserVisible;
    int method;
    bool plateReached;
    bool objectReached;
    // 10 is still enough, 9.99 is not.
    double caliber;      // mm
    // Judged by its size without the sign, 120 to 150 with both ends allowed: -135 passes, -160
    // does not.
    double incidence;    // degrees
    // Judged with its sign, up to and including 100: -200 passes although its size is larger.
    double difference;   // mm
    int expected;
};

// A set-up that is ready to expose: every other row changes one or two values.
const AdviceCase ADVICE_CASES[] = {
    {"laser hidden, Denisyuk", 0, 0, true, true, 12, 135, -40, VOICE_PLACE_LASER},
    {"laser hidden, Fresnel", 0, 1, true, true, 12, 135, -40, VOICE_PLACE_LASER},
    {"laser hidden, Transfer", 0, 2, true, true, 12, 135, -40, VOICE_PLACE_LASER},
    {"laser hidden, unknown method", 0, 7, false, false, 0, 0, 0, VOICE_PLACE_LASER},
    {"Fresnel, laser seen", 1, 1, false, false, 0, 0, 500, NOTHING},
    {"Transfer, laser seen", 1, 2, true, true, 2, 10, 500, NOTHING},
    {"unknown method, laser seen", 1, 3, false, false, 0, 0, 0, NOTHING},
    {"plate not reached", 1, 0, false, true, 12, 135, -40, VOICE_PLACE_PLATE},
    {"object not reached", 1, 0, true, false, 12, 135, -40, VOICE_OBJECT_NEAR_PLATE},
    {"caliber 12, incidence 100", 1, 0, true, true, 12, 100, -40, VOICE_TILT_LIGHT},
    {"incidence 135, path difference 150", 1, 0, true, true, 12, 135, 150, VOICE_SHORTEN_PATH_DIFFERENCE},
    {"path difference -40", 1, 0, true, true, 12, 135, -40, VOICE_SET_EXPOSURE},
    {"caliber 9.99", 1, 0, true, true, 9.99, 135, -40, VOICE_LIGHT_NOT_COVERING},
    {"caliber first of all", 1, 0, true, true, 4, 100, 150, VOICE_LIGHT_NOT_COVERING},
    {"caliber exactly 10", 1, 0, true, true, 10, 135, -40, VOICE_SET_EXPOSURE},
    {"incidence exactly 120", 1, 0, true, true, 12, 120, -40, VOICE_SET_EXPOSURE},
    {"incidence exactly 150", 1, 0, true, true, 12, 150, -40, VOICE_SET_EXPOSURE},
    {"incidence exactly -120", 1, 0, true, true, 12, -120, -40, VOICE_SET_EXPOSURE},
    {"incidence -135 (absolute value)", 1, 0, true, true, 12, -135, -40, VOICE_SET_EXPOSURE},
    {"incidence 119.9", 1, 0, true, true, 12, 119.9, -40, VOICE_TILT_LIGHT},
    {"incidence 150.1", 1, 0, true, true, 12, 150.1, -40, VOICE_TILT_LIGHT},
    {"incidence -160", 1, 0, true, true, 12, -160, -40, VOICE_TILT_LIGHT},
    {"incidence before path difference", 1, 0, true, true, 12, 100, 150, VOICE_TILT_LIGHT},
    {"path difference exactly 100", 1, 0, true, true, 12, 135, 100, VOICE_SET_EXPOSURE},
    {"path difference 100.1", 1, 0, true, true, 12, 135, 100.1, VOICE_SHORTEN_PATH_DIFFERENCE},
    {"path difference -200 (signed)", 1, 0, true, true, 12, 135, -200, VOICE_SET_EXPOSURE},
};

TEST_F(VoiceAdviceTest, VoiceAdviceFollowsTheDecisionTable)
{
    // Each row writes every input, so no value carries over from the row before and rows can be
    // added or moved freely.
    for (const AdviceCase &c : ADVICE_CASES) {
        SCOPED_TRACE(c.what);
        gMarkerObjects[MK_LASER].m_visible = c.laserVisible;
        hologramMethod = c.method;
        hologramSetup.plateReached = c.plateReached;
        hologramSetup.objectReached = c.objectReached;
        hologramSetup.referenceCaliber = c.caliber;
        hologramSetup.referenceIncidence = c.incidence;
        hologramSetup.pathDifference = c.difference;
        EXPECT_EQ(cueStartedBy([] { onVoiceAdvice(0); }), c.expected);
    }
}

TEST_F(VoiceAdviceTest, OnlyTheLaserMarkerCountsAsTheLaser)
{
    // The reverse of a ready bench: every marker is seen except the laser, so code that tested the
    // wrong index would not ask for it.
    for (int i = 0; i < MARKER_COUNT; ++i)
        gMarkerObjects[i].m_visible = (i == MK_LASER) ? 0 : 1;
    EXPECT_EQ(cueStartedBy([] { onVoiceAdvice(0); }), VOICE_PLACE_LASER);
}

TEST_F(VoiceAdviceTest, MethodChoicePlaysItsIntroductionWithoutTheLaser)
{
    const struct {
        int method;
        int expected;
    } cases[] = {{0, VOICE_INTRO_DENISYUK}, {1, VOICE_INTRO_FRESNEL}, {2, VOICE_INTRO_TRANSFER},
                 {3, NOTHING}, {-1, NOTHING}};
    // The precondition of the test: SetUp must have left the laser hidden, or the rows would not
    // show that introductions play without it.
    ASSERT_EQ(gMarkerObjects[MK_LASER].m_visible, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        hologramMethod = c.method;
        // The argument stays at -1 while the global changes, so the cue has to follow
        // hologramMethod.
        EXPECT_EQ(cueStartedBy([] { onHologramMethod(-1); }), c.expected);
    }
}

// All twelve at once, plus a second instance: more than the mixer's default
// eight channels, each cue's file opened at start-up.
TEST_F(VoiceAdviceTest, EveryCuePlaysAndARestartPlaysASecondInstance)
{
    for (int k = 0; k < VOICE_CUE_COUNT; ++k) {
        EXPECT_EQ(cueStartedBy([k] { playVoice(k); }), k);
        EXPECT_GE(gVoiceChannels[k], 0);
    }
    // Kept before the second play, which overwrites this entry with the channel of the new
    // instance.
    const int first = gVoiceChannels[VOICE_INTRO_DENISYUK];
    playVoice(VOICE_INTRO_DENISYUK);
    EXPECT_GE(gVoiceChannels[VOICE_INTRO_DENISYUK], 0);
    EXPECT_NE(gVoiceChannels[VOICE_INTRO_DENISYUK], first) << "the playing instance was replaced";
    // SetUp brought the counter back to its start, so twelve cues and one repeat make 13.
    EXPECT_EQ(gVoiceStartCount, VOICE_CUE_COUNT + 1);
}

TEST_F(VoiceAdviceTest, CuesOutsideTheTablePlayNothing)
{
    EXPECT_EQ(cueStartedBy([] { playVoice(-1); }), NOTHING);
    // The count is the first index past the table, one more than the last valid cue.
    EXPECT_EQ(cueStartedBy([] { playVoice(VOICE_CUE_COUNT); }), NOTHING);
}

// Start-up in a folder without Data/Sound/ says nothing; the first cue played
// then prints the error line and ends the program with -1 (255).
TEST(VoiceAdviceDeathTest, MissingFileStartsSilentlyAndEndsTheProgramWhenPlayed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The stream that failed to open is played as the null handle it left.
    const std::string line = "FMOD error! (" + std::to_string(SOUND_ERR_INVALID_HANDLE) + ") " +
                             soundErrorString(SOUND_ERR_INVALID_HANDLE) + "\n";
    // Exit codes 2 and 3 mark a failed preparation, so it can't pass for the expected 255. rmdir
    // works only on an empty folder, so it also shows that start-up left no files there. The
    // capture ends before dup2 joins standard output to standard error, the only stream a death
    // test matches. If playVoice returned, the exit with 0 would fail the test.
    EXPECT_EXIT(
        {
            char folder[] = "/tmp/voice-test-XXXXXX";
            if (!mkdtemp(folder) || chdir(folder) != 0)
                std::exit(2);
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            resetVoice();
            const std::string said =
                ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
            if (chdir("/") != 0 || rmdir(folder) != 0)
                std::exit(3);
            std::fprintf(stderr, "start-up said [%s]\n", said.c_str());
            dup2(2, 1);  // the error line goes to standard output
            playVoice(VOICE_SET_EXPOSURE);
            std::exit(0);
        },
        ::testing::ExitedWithCode(255),
        "start-up said \\[\\]\n" + escapeRegex(line));
}
}
