// The shared command-line rules, on a small program of our own: both GNU
// forms, the last of a repeated option, unknown options named wherever they
// stand, free words only where a program takes them, and the number checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

// What one parse left behind: the returned status, both captured streams, the option values and
// the free words. In these tests -1 means the program may carry on, 0 that help or version was
// shown, and 2 that a fault was named.
struct Result {
    int status;
    std::string out, err;
    int count;
    double width, offset;
    std::vector<std::string> words;
};

// A program with a whole-number, a width and a signed option; `takesWords`
// hands it the free words (and "-full") as the trainer takes them.
Result run(std::vector<std::string> args, bool takesWords = false)
{
    CLI::App app;
    commandLineInit(app, "probe", "A probe.");
    // No test expects -9, so it would show up if the parse never stored its status. The options
    // write straight into the fields of r, and one that is not given leaves its starting value
    // there.
    Result r{-9, "", "", 1, 0.0, 0.0, {}};
    app.add_option("--count", r.count, "a count")->check(wholeIn(1, 3));
    app.add_option("--width", r.width, "a width")->check(numberBetween(0, 10000));
    app.add_option("--offset", r.offset, "an offset")->check(numberIn(-5, 5));
    app.add_flag("--quiet", "a flag");
    // The program name goes in before any pointer is taken, because inserting later could move the
    // strings and leave argv dangling.
    args.insert(args.begin(), "probe");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    // The closing null is not counted in argc: for "--count 2" args holds 3 strings and argv 4
    // pointers.
    argv.push_back(nullptr);
    // GoogleTest allows one capture per stream at a time, so both are ended in this same call,
    // before the next run starts its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A null word list means that free words are refused. "-full" is passed either way, yet
    // without a word list it must be reported as an unknown option.
    r.status = commandLineParse(app, static_cast<int>(args.size()), argv.data(), takesWords ? &r.words : nullptr,
                                {"-full"});
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

TEST(CommandLine, BothFormsAndTheLastRepeatCount)
{
    // Mixes "=value" with a separate value, and gives --count twice: 2, then 3, so 3 must remain.
    const Result r = run({"--width=12.5", "--count", "2", "--offset=-2.5", "--count=3"});
    EXPECT_EQ(r.status, -1) << r.err;
    EXPECT_EQ(r.count, 3);
    EXPECT_DOUBLE_EQ(r.width, 12.5);
    EXPECT_DOUBLE_EQ(r.offset, -2.5);
    // "-2" looks like a short option, but right after an option that needs a value it has to be
    // read as that value.
    const Result spaced = run({"--offset", "-2"});
    EXPECT_EQ(spaced.status, -1) << "a negative number is a value: " << spaced.err;
    EXPECT_DOUBLE_EQ(spaced.offset, -2.0);
}

TEST(CommandLine, HelpAndVersionEndWithStatusZero)
{
    for (const char *flag : {"--help", "-h"}) {
        const Result r = run({"--count", "2", flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_NE(r.out.find("A probe."), std::string::npos) << flag;
        EXPECT_NE(r.out.find("--width"), std::string::npos) << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
    const Result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    // Finding the text at position 0 is a starts-with test, so whatever follows the name is left
    // open.
    EXPECT_EQ(v.out.rfind("probe (Opticora) ", 0), 0u) << v.out;
}

TEST(CommandLine, FaultsAreNamedWithStatusTwo)
{
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    // Each row holds the first line of the expected message; the hint line common to all is added
    // in the comparison. An unknown option is named without its value, so "--bogus=3" is reported
    // as "--bogus".
    const Case cases[] = {
        {{"--bogus"}, "probe: unknown option --bogus\n"},
        {{"--bogus=3", "--count", "2"}, "probe: unknown option --bogus\n"},
        {{"--count", "--bogus"}, "probe: unknown option --bogus\n"},  // not "--count needs a value"
        {{"--count", "2", "-q"}, "probe: unknown option -q\n"},
        {{"-full"}, "probe: unknown option -full\n"},  // a literal word only where words are taken
        {{"stray"}, "probe: unexpected argument stray\n"},
        {{"--count"}, "probe: --count needs a value\n"},
        {{"--count", "0"}, "probe: --count: needs a whole number from 1 to 3, not \"0\"\n"},
        {{"--count=2.5"}, "probe: --count: needs a whole number from 1 to 3, not \"2.5\"\n"},
        {{"--width", "1e999"}, "probe: --width: needs a number above 0 and below 10000, not \"1e999\"\n"},
        {{"--width=nan"}, "probe: --width: needs a number above 0 and below 10000, not \"nan\"\n"},
        {{"--offset", "5.5"}, "probe: --offset: needs a number from -5 to 5, not \"5.5\"\n"},
        // CLI11 reads a flag's "=text" as a count and throws on text (found by fuzzing).
        {{"--quiet=abc"}, "probe: --quiet takes no value\n"},
        {{"--quiet=1"}, "probe: --quiet takes no value\n"},
    };
    for (const Case &c : cases) {
        const Result r = run(c.args);
        const std::string shown = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // The whole error stream is compared, not searched, so a second message or a different
        // order of the lines fails too.
        EXPECT_EQ(r.err, std::string(c.message) + "Try 'probe --help' for more information.\n") << shown;
    }
}

TEST(CommandLine, FreeWordsAndLiteralWordsKeepTheirOrder)
{
    // Six arguments leave four words: "--count=2" is taken as an option and "--" is dropped. After
    // "--" even "-x" is a plain word, though before it "-x" would be read as an option.
    const Result r = run({"one", "--count=2", "-full", "two", "--", "-x"}, true);
    EXPECT_EQ(r.status, -1) << r.err;
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.words, (std::vector<std::string>{"one", "-full", "two", "-x"}));
    // Taking free words must not turn a mistyped option into one of them.
    const Result unknown = run({"one", "--bogus"}, true);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown option --bogus"), std::string::npos);
}

TEST(CommandLine, NumberChecks)
{
    struct Case {
        CLI::Validator check;
        const char *text;
        bool good;
    };
    // wholeIn and numberIn accept their limits (1 and 3, 0.001 and 1e6), while numberBetween
    // refuses 0 and 10000 themselves. The twenty nines exceed what 64 bits hold and must be
    // refused, not wrapped into the range.
    const Case cases[] = {
        {wholeIn(1, 3), "1", true},           {wholeIn(1, 3), "3", true},
        {wholeIn(1, 3), "4", false},          {wholeIn(1, 3), "", false},
        {wholeIn(1, 3), "2x", false},         {wholeIn(0, 255), "99999999999999999999", false},
        {numberIn(0.001, 1e6), "0.001", true}, {numberIn(0.001, 1e6), "1e6", true},
        {numberIn(0.001, 1e6), "0", false},   {numberIn(-1, 1), "inf", false},
        {numberIn(-1, 1), "-nan", false},     {numberBetween(0, 10000), "0", false},
        {numberBetween(0, 10000), "10000", false}, {numberBetween(0, 10000), "9999.5", true},
        {numberBetween(0, 10000), "1e-300", true}, {numberBetween(0, 10000), "12mm", false},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        // A CLI11 validator returns an error text, so an empty string means the value passed.
        EXPECT_EQ(c.check(text).empty(), c.good) << "\"" << c.text << "\"";
    }
    double v = 0;
    // -2.5e3 is -2.5 times 1000, so -2500. 1e400 is beyond the largest double, about 1.8e308, and
    // must be refused, not stored as infinity.
    EXPECT_TRUE(commandLineNumber("-2.5e3", v));
    EXPECT_DOUBLE_EQ(v, -2500.0);
    EXPECT_FALSE(commandLineNumber("1e400", v));
}

TEST(CommandLine, SizesAreTwoWholeNumbersInRange)
{
    // The limits 2 and 16384 hold for each side by itself: "1x6" fails on its first number
    // although the second is fine, and "99999x6" is too large.
    const std::pair<const char *, bool> cases[] = {{"8x6", true},   {"2x2", true},  {"1x6", false},
                                                   {"8", false},    {"8x", false},  {"x6", false},
                                                   {"8x6x2", false}, {"8.5x6", false}, {"99999x6", false}};
    for (const auto &c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(commandLineSize(c.first, 2, 16384, w, h), c.second) << c.first;
        if (c.second) {
            EXPECT_GT(w * h, 0) << c.first;
        }
    }
    int w = 0, h = 0;
    // The table above would not notice width and height swapped, so unequal sides are checked by
    // value here.
    ASSERT_TRUE(commandLineSize("8x6", 2, 16384, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
}

// Kept for many parses, an app is built once, every parse gets its own
// values, and what CLI11 keeps of past parses stays bounded.
TEST(CommandLine, AKeptAppIsBuiltOnceAndStaysBounded)
{
    std::unique_ptr<CLI::App> kept;
    int builds = 0, count = 1;
    // Counts how often the app is really set up. Every build binds --count to the same outer
    // variable, so the loop can read it whichever build did the parsing.
    const auto build = [&](CLI::App &app) {
        builds++;
        commandLineInit(app, "probe", "A probe.");
        app.add_option("--count", count, "a count")->check(wholeIn(1, 3));
    };
    size_t longest = 0;
    for (int i = 0; i < 10000; i++) {
        // The app is asked for again in each round, because a rebuild may happen between two
        // parses.
        CLI::App &app = keptApp(kept, build);
        std::string program = "probe", name = "--count", value = std::to_string(1 + i % 3);
        char *argv[] = {&program[0], &name[0], &value[0], nullptr};
        // 0 lies outside 1 to 3, so a 0 after the parse proves that nothing was written. Odd
        // rounds pass the option and even ones only the program name: round 1 must give 2, and
        // round 2 must give 0 and not the 2 of before.
        count = 0;
        ASSERT_EQ(commandLineParse(app, i % 2 ? 3 : 1, argv), -1);
        ASSERT_EQ(count, i % 2 ? 1 + i % 3 : 0) << "parse " << i;
        longest = std::max(longest, app.parse_order().size());
        // After 100 rounds, 50 of them with an option, the first app must still be in use.
        if (i == 99) {
            EXPECT_EQ(builds, 1);
        }
    }
    // The 5000 odd rounds each add an entry to the parse order, which would pass 4097 if one app
    // served them all. The bound therefore needs at least one rebuild, hence two builds or more.
    EXPECT_LE(longest, 4097u);
    EXPECT_GE(builds, 2);
}

}  // namespace
