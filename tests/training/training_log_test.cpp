// Where the log goes, that every line is whole JSON even when the process is
// killed, and that a log that cannot be written never stops the training.
#include "training/training_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/scratch_dir.h"
#include "training/training_event.h"

namespace {

// 2026-12-18 21:57:52.123 UTC
const long long START_MS = 1797631072123LL;

// A last line without its newline is returned too, so a half-written record would show up as an
// extra or unparsable line. A file that cannot be opened gives an empty list.
std::vector<std::string> readLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A null value removes the variable, which is not the same as setting it to an empty text.
void setEnv(const char *name, const std::string *value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Keeps the caller's environment and puts it back after each test. The scratch directory is a
// member, so it outlives TearDown, where the log is closed.
class TrainingLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"OPTICORA_TRAINING_LOG", "XDG_STATE_HOME", "HOME"}) {
            const char *v = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // The present flag tells an unset variable from an empty one, so TearDown can restore
            // either.
            saved.push_back({name, v ? v : "", v != nullptr});
        }
        unsetenv("OPTICORA_TRAINING_LOG");
        resetTrainingListeners();
    }
    void TearDown() override
    {
        closeTrainingLog();
        resetTrainingListeners();
        for (const Saved &s : saved)
            setEnv(s.name, s.present ? &s.value : nullptr);
    }

    // Opens with the environment given and returns what went to standard error.
    std::string open(bool &opened)
    {
        ::testing::internal::CaptureStderr();
        // The fixed start time makes the file name predictable: 2026-12-18T21-57-52Z, with the
        // milliseconds dropped.
        opened = openTrainingLog(START_MS);
        return ::testing::internal::GetCapturedStderr();
    }

    struct Saved {
        const char *name;
        std::string value;
        bool present;
    };
    std::vector<Saved> saved;
    ScratchDir scratch;
};

}  // namespace

TEST_F(TrainingLog, DefaultPlaceIsOneFilePerRunNamedByItsStartTime)
{
    struct Case {
        const char *xdg;      // null: unset
        const char *home;
        const char *under;    // where the file must be, under the scratch dir
    } cases[] = {
        {"state", "home1", "state/opticora/training"},
        {nullptr, "home2", "home2/.local/state/opticora/training"},
        {"relative/state", "home3", "home3/.local/state/opticora/training"},  // not absolute: ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // The path starting with r stays relative, as that is what its case tests. The others are
        // made absolute under the scratch directory.
        const std::string xdg = c.xdg && c.xdg[0] != 'r' ? scratch.file(c.xdg) : c.xdg ? c.xdg : "";
        const std::string home = scratch.file(c.home);
        setEnv("XDG_STATE_HOME", c.xdg ? &xdg : nullptr);
        setEnv("HOME", &home);
        bool opened = false;
        EXPECT_EQ(open(opened), "");
        ASSERT_TRUE(opened);
        EXPECT_EQ(trainingLogFile(), scratch.file(c.under) + "/2026-12-18T21-57-52Z.jsonl");
        closeTrainingLog();
    }
    // A second run in the same second never overwrites the first.
    bool opened = false;
    // The environment is still that of the last case, so the same name under home3 is already
    // taken and the new file gets -2.
    open(opened);
    EXPECT_EQ(trainingLogFile(), scratch.file("home3/.local/state/opticora/training/2026-12-18T21-57-52Z-2.jsonl"));
}

TEST_F(TrainingLog, VariableNamesTheFileOrSwitchesTheLogOff)
{
    const std::string file = scratch.file("mine.jsonl");
    {
        // The inner block closes the stream, so the earlier line is on disk before the log opens
        // the same file.
        std::ofstream earlier(file);
        earlier << "{\"event\":\"earlier run\"}\n";
    }
    setenv("OPTICORA_TRAINING_LOG", file.c_str(), 1);
    bool opened = false;
    EXPECT_EQ(open(opened), "");
    ASSERT_TRUE(opened);
    publishTrainingEvent("start", {{"version", "x"}});
    closeTrainingLog();
    const std::vector<std::string> lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u) << "appended, the earlier run kept";
    const nlohmann::json line = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(line["event"], "start");
    EXPECT_EQ(line["version"], "x");
    EXPECT_TRUE(line["time"].is_string());
    EXPECT_TRUE(line["t"].is_number());

    // A directory: the run's own file in it.
    setenv("OPTICORA_TRAINING_LOG", scratch.path().c_str(), 1);
    EXPECT_EQ(open(opened), "");
    EXPECT_EQ(trainingLogFile(), scratch.file("2026-12-18T21-57-52Z.jsonl"));
    closeTrainingLog();

    // opened is still true from the directory case, so the false below must come from this call.
    setenv("OPTICORA_TRAINING_LOG", "off", 1);
    EXPECT_EQ(open(opened), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(trainingLogFile(), "");
}

TEST_F(TrainingLog, UnwritablePlaceIsOneWarningAndTheEventsStillFlow)
{
    const std::string blocker = scratch.file("not-a-directory");
    // The temporary stream is closed at the end of the statement. A path below a regular file
    // cannot be created even by root, whom directory permissions would not stop.
    std::ofstream(blocker) << "x";
    const std::string state = blocker + "/state";
    setEnv("XDG_STATE_HOME", &state);
    int delivered = 0;
    addTrainingListener([&delivered](const TrainingEvent &) { delivered++; });

    // Starts as true so that the failed open has to change it.
    bool opened = true;
    const std::string warning = open(opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_NE(warning.find("training log"), std::string::npos);
    EXPECT_NE(warning.find("goes on"), std::string::npos);

    ::testing::internal::CaptureStderr();
    // The listener added above must still get all five events, although the log has no file.
    for (int i = 0; i < 5; i++)
        publishTrainingEvent("check", {{"check", i}});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "warned once, at the open";
    EXPECT_EQ(delivered, 5);
}

TEST_F(TrainingLog, KilledRunKeepsEveryLineWhole)
{
    const std::string file = scratch.file("killed.jsonl");
    setenv("OPTICORA_TRAINING_LOG", file.c_str(), 1);
    const int EVENTS = 200;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child takes over the variable set before the fork and opens the log itself. It must
        // never return from this block, or it would run the remaining tests a second time.
        openTrainingLog(START_MS);
        // The text grows from 0 to 49 letters and starts again, so the records differ in length.
        // Each ends in the byte 0xff, which is never valid in UTF-8.
        for (int i = 0; i < EVENTS; i++)
            publishTrainingEvent("check", {{"n", i}, {"text", std::string(i % 50, 'x') + "\xff"}});
        // No close, no exit handlers: as a crash ends it.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the signal ended the child and not a normal exit, which could have flushed
    // buffered lines and hidden a loss.
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::vector<std::string> lines = readLines(file);
    // SIGKILL leaves no chance to flush, so all 200 lines must have left the process as they were
    // published.
    ASSERT_EQ(lines.size(), static_cast<size_t>(EVENTS));
    for (int i = 0; i < EVENTS; i++) {
        nlohmann::json line;
        ASSERT_NO_THROW(line = nlohmann::json::parse(lines[i])) << "line " << i + 1;
        // The order is kept as well. The replacement character takes three bytes in UTF-8, so for
        // i = 57 the text has 7 + 3 = 10 bytes.
        EXPECT_EQ(line["n"], i);
        // Bytes that are not UTF-8 are replaced, the line kept.
        EXPECT_EQ(line["text"].get<std::string>().size(), static_cast<size_t>(i % 50) + 3);
    }
}

// A key typed in a Latin-1 keyboard map arrives as one byte above 0x7f: the
// live view's copy of the line threw on it (the trainer ended); the log's and
// the stream's line now come from one writer that replaces such bytes.
TEST(TrainingEventLine, BytesThatAreNoUtf8AreReplacedNotThrown)
{
    TrainingEvent event{"2027-01-04T12:00:00.000Z", 1.5, "key", {{"key", "\xe9"}, {"action", "caf\xc3"}}};
    std::string line;
    ASSERT_NO_THROW(line = trainingEventLine(event));
    EXPECT_EQ(line, "{\"time\":\"2027-01-04T12:00:00.000Z\",\"t\":1.5,\"event\":\"key\",\"key\":\"\xef\xbf\xbd\","
                    "\"action\":\"caf\xef\xbf\xbd\"}");
}
