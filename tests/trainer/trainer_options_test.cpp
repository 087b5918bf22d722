// The trainer's command line: words it does not know mean window mode.
#include <gtest/gtest.h>

#include "app/scripted_run.h"
#include "app/trainer_options.h"

#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> args;   // after the program name
    int status;                      // -1: go on
    std::vector<std::string> kept;   // the words left for the screen-mode rule
    std::vector<std::string> ignored;
};

// The exact line expected for one ignored word. The test joins one per word, in command-line
// order.
std::string ignoredLine(const std::string &word)
{
    return "Ignoring \"" + word + "\": not a screen-mode word (full, FULL, -full, -FULL) nor an option; "
           "it means window mode\n";
}

TEST(TrainerOptions, UnknownWordsAreNamedAndMeanWindowMode)
{
    const Case cases[] = {
        {{"--full"}, -1, {}, {"--full"}},
        {{"full", "--fulll"}, -1, {"full"}, {"--fulll"}},
        {{"--frames", "5", "window"}, -1, {}, {"window"}},
        {{"--snapshot=x.png", "--bogus=3", "-FULL"}, -1, {"-FULL"}, {"--bogus=3"}},
        {{"-display", ":1", "-full"}, -1, {"-display", ":1", "-full"}, {}},   // glutInit's, kept with its value
        {{"--state-out", "s.json", "x"}, -1, {}, {"x"}},                         // a value, then a word
        {{"--frames", "abc"}, 2, {}, {}},                                      // our own option, checked
        {{"--help", "--full"}, 0, {}, {"--full"}},
    };
    for (const Case &c : cases) {
        // The parser stores its results in this global, so each case starts from default values.
        gScriptedRun = ScriptedRun();
        std::vector<std::string> storage = {"opticora"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        // The pointers lead into the strings of storage, which must not grow or change from here
        // on, or they would dangle.
        std::vector<char *> argv;
        for (std::string &s : storage)
            argv.push_back(&s[0]);
        // Ends the array as C does for main's argv. The null is not counted in argc.
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The parser takes out the words it has handled and lowers argc: "full --fulll" goes in
        // with argc 3 and comes back with 2, leaving "full".
        const int status = parseTrainerOptions(argc, argv.data());
        std::string out = testing::internal::GetCapturedStdout();
        // Read only to end the capture; the text is not checked.
        testing::internal::GetCapturedStderr();

        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(status, c.status);
        std::string wantLines;
        for (const std::string &w : c.ignored)
            wantLines += ignoredLine(w);
        // Just the beginning is compared, because a run that stops here, such as --help, may print
        // more after these lines.
        EXPECT_EQ(out.substr(0, wantLines.size()), wantLines);
        if (status == -1) {
            EXPECT_EQ(out, wantLines);
            std::vector<std::string> kept(argv.begin() + 1, argv.begin() + argc);
            EXPECT_EQ(kept, c.kept);
            // The shortened array must still end in a null at its new argc.
            EXPECT_EQ(argv[argc], nullptr);
        }
    }
    gScriptedRun = ScriptedRun();
}

}  // namespace
