/*
 * Drives the sound layer through its order of calls: create a system, initialise it with a channel
 * count, open a stream on it, play the stream. Each step hands back a SOUND_ code, and its result
 * comes through an output pointer, so the tests check both the code and what the pointer holds
 * afterwards. The fixture tests share the layer's global records and depend on the reset before
 * each one. The last test runs in a child process, since it changes the environment and ends with
 * an exit.
 */
#include "voice/sound_system.h"

#include "voice/voice_advice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const char *const SHORT_CUE = "Data\\Sound\\光が，ホログラム全体に照明されていません.wav";

// The layer's own records are shared with the voice module, which holds 15
// systems from start-up: each test starts from an empty layer and gives the
// voice its start-up state back afterwards.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override { resetSoundSystems(); }
    void TearDown() override { resetVoice(); }

    // Gives a system with 16 channels, so ids 0 to 15 are valid and 16 is the first one past the
    // end. The checks are EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    SoundSystem *readySystem()
    {
        SoundSystem *system = nullptr;
        EXPECT_EQ(soundSystemCreate(&system), SOUND_OK);
        EXPECT_EQ(soundSystemInit(system, 16), SOUND_OK);
        return system;
    }
};

TEST_F(SoundSystemTest, EveryFailureHasItsCodeAndLeavesNoHandle)
{
    // mkstemp writes the real name over the six X's, so this must be a writable array; the same
    // array then serves as the path below.
    char notSound[] = "/tmp/voice-not-sound-XXXXXX";
    const int fd = mkstemp(notSound);
    ASSERT_GE(fd, 0);
    // The text begins with the letters RIFF, so a check of the first four bytes alone would take
    // it for a sound.
    ASSERT_EQ(write(fd, "RIFF? no, plain text\n", 21), 21);
    close(fd);

    SoundSystem *ready = readySystem();
    // Created but not initialised, for the rows that expect SOUND_ERR_UNINITIALIZED.
    SoundSystem *created = nullptr;
    ASSERT_EQ(soundSystemCreate(&created), SOUND_OK);
    SoundStream *stream = nullptr;
    ASSERT_EQ(soundSystemCreateStream(ready, SHORT_CUE, &stream), SOUND_OK);

    const struct {
        const char *what;
        const char *path;
        SoundSystem *system;
        int expected;
    } opens[] = {
        {"no system", SHORT_CUE, nullptr, SOUND_ERR_INVALID_HANDLE},
        {"system not initialised", SHORT_CUE, created, SOUND_ERR_UNINITIALIZED},
        {"missing file", "Data\\Sound\\存在しない.wav", ready, SOUND_ERR_FILE_NOT_FOUND},
        {"not a sound file", notSound, ready, SOUND_ERR_FORMAT},
        {"no path", nullptr, ready, SOUND_ERR_INVALID_PARAM},
    };
    for (const auto &c : opens) {
        SCOPED_TRACE(c.what);
        // Starts as a valid handle, so the null check below shows that the failed call cleared it
        // and didn't just leave it alone.
        SoundStream *sound = stream;
        EXPECT_EQ(soundSystemCreateStream(c.system, c.path, &sound), c.expected);
        EXPECT_EQ(sound, nullptr);
    }

    const struct {
        const char *what;
        SoundSystem *system;
        int channelId;
        SoundStream *sound;
        int expected;
    } plays[] = {
        {"no system", nullptr, SOUND_CHANNEL_FREE, stream, SOUND_ERR_INVALID_HANDLE},
        {"stream that failed to open", ready, SOUND_CHANNEL_FREE, nullptr, SOUND_ERR_INVALID_HANDLE},
        {"system not initialised", created, SOUND_CHANNEL_FREE, stream, SOUND_ERR_UNINITIALIZED},
        {"channel below the range", ready, -2, stream, SOUND_ERR_INVALID_PARAM},
        {"channel past the allocated ones", ready, 16, stream, SOUND_ERR_INVALID_PARAM},
    };
    for (const auto &c : plays) {
        SCOPED_TRACE(c.what);
        // A marker value: a refused play must leave the caller's channel as it was, unlike a
        // refused open, which sets its output to null.
        int channel = -7;
        EXPECT_EQ(soundSystemPlaySound(c.system, c.channelId, c.sound, &channel), c.expected);
        EXPECT_EQ(channel, -7);
    }
    EXPECT_EQ(soundSystemInit(created, 0), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(soundSystemInit(nullptr, 16), SOUND_ERR_INVALID_HANDLE);
    std::remove(notSound);
}

TEST_F(SoundSystemTest, PlayingReturnsAtOnceOnAFreeOrAChosenChannel)
{
    SoundSystem *system = readySystem();
    SoundStream *stream = nullptr;
    ASSERT_EQ(soundSystemCreateStream(system, SHORT_CUE, &stream), SOUND_OK);
    // Starting at -1 makes the range checks fail if a play reports SOUND_OK without storing its
    // channel.
    int channels[3] = {-1, -1, -1};
    EXPECT_EQ(soundSystemPlaySound(system, SOUND_CHANNEL_FREE, stream, &channels[0]), SOUND_OK);
    EXPECT_EQ(soundSystemPlaySound(system, SOUND_CHANNEL_FREE, stream, &channels[1]), SOUND_OK);
    // Id 15 is the highest of the 16 channels and is asked for by number, so exactly that id must
    // come back.
    EXPECT_EQ(soundSystemPlaySound(system, 15, stream, &channels[2]), SOUND_OK);
    EXPECT_GE(channels[0], 0);
    EXPECT_GE(channels[1], 0);
    EXPECT_NE(channels[0], channels[1]);
    EXPECT_EQ(channels[2], 15);
}

TEST_F(SoundSystemTest, ChannelsRunOutOnlyPastWhatInitAsked)
{
    SoundSystem *system = readySystem();  // 16 channels
    SoundStream *stream = nullptr;
    ASSERT_EQ(soundSystemCreateStream(system, SHORT_CUE, &stream), SOUND_OK);
    // The cue has to outlast the whole loop: a channel that finished early would be free again and
    // the seventeenth play would succeed. The null pointer also shows that a caller may decline
    // the channel id.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(soundSystemPlaySound(system, SOUND_CHANNEL_FREE, stream, nullptr), SOUND_OK) << i;
    EXPECT_EQ(soundSystemPlaySound(system, SOUND_CHANNEL_FREE, stream, nullptr), SOUND_ERR_CHANNEL_ALLOC);
}

TEST(SoundErrorStringTest, EveryCodeHasItsOwnTextAndOthersAreUnknown)
{
    const std::string unknown = "Unknown error.";
    // Relies on the codes being consecutive from SOUND_OK up; a code added after
    // SOUND_ERR_CHANNEL_ALLOC needs this bound moved.
    for (int code = SOUND_OK; code <= SOUND_ERR_CHANNEL_ALLOC; ++code) {
        SCOPED_TRACE(code);
        const std::string text = soundErrorString(code);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text, unknown);
        // Comparing with the lower codes only still covers each pair once.
        for (int other = SOUND_OK; other < code; ++other)
            EXPECT_NE(text, soundErrorString(other)) << other;
    }
    for (int code : {-1, SOUND_ERR_CHANNEL_ALLOC + 1, 1000})
        EXPECT_EQ(soundErrorString(code), unknown) << code;
}

// A machine whose audio device cannot be opened: the mixer falls back to the
// dummy driver, says so once, and cues play.
TEST(SoundSystemDeathTest, WithoutAnAudioDeviceTheDummyDriverPlaysAndIsNamedOnce)
{
    // This style starts the test program afresh for the child, so it doesn't inherit a mixer or
    // audio threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The driver name is set before the first init, which is when the device gets opened. Two
    // systems are initialised to show that the second doesn't repeat the notice. The child exits
    // with 0 whatever happened, so the verdict rests on the summary line: a failed step gives
    // "played 0", and an unset channel prints -1, which the digits-only pattern refuses.
    EXPECT_EXIT(
        {
            resetSoundSystems();
            setenv("SDL_AUDIODRIVER", "opticora-no-such-device", 1);
            ::testing::internal::CaptureStderr();
            SoundSystem *first = nullptr;
            SoundSystem *second = nullptr;
            SoundStream *stream = nullptr;
            int channel = -1;
            const bool ok = soundSystemCreate(&first) == SOUND_OK && soundSystemInit(first, 100) == SOUND_OK &&
                            soundSystemCreate(&second) == SOUND_OK && soundSystemInit(second, 100) == SOUND_OK &&
                            soundSystemCreateStream(second, SHORT_CUE, &stream) == SOUND_OK &&
                            soundSystemPlaySound(second, SOUND_CHANNEL_FREE, stream, &channel) == SOUND_OK;
            const std::string said = ::testing::internal::GetCapturedStderr();
            int notices = 0;
            for (size_t at = said.find("no audio device"); at != std::string::npos;
                 at = said.find("no audio device", at + 1))
                ++notices;
            std::fprintf(stderr, "played %d, channel %d, notices %d\n", ok, channel, notices);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "played 1, channel [0-9]+, notices 1\n");
}
}
