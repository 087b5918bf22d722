// ar-detect's and opticora-eval's parsers keep one CLI11 app for every call:
// command lines parsed in turn each get what they give and the defaults,
// nothing of the line before (also after a refused line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ar-detect/detect_options.h"
#include "tools/opticora-eval/eval_options.h"

namespace {

// Parses program + args with parse(argc, argv, options), its output hidden.
template <typename Options, typename Parse>
int parseQuietly(Parse parse, const char *program, std::vector<std::string> args, Options &o)
{
    // args is a copy, so the caller's table stays as it was. The program name goes in before any
    // pointer is taken, because an insert can move the strings.
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    // These pointers lead into args, which ends with this call: a pointer the parser keeps in o
    // must not be followed afterwards.
    for (std::string &a : args)
        argv.push_back(&a[0]);
    // As for main, a null follows the last argument and is not counted in argc.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = parse(static_cast<int>(args.size()), argv.data(), o);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return status;
}

TEST(OptionReparse, DetectOptionsStartFromTheDefaultsEachTime)
{
    // Status -1 means the parser lets the program go on; with any other value the remaining fields
    // are not compared.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> images, patterns;
        std::vector<double> widths;
        int thresh;
        double width;
        int rawW;
        bool json;
    };
    // The order matters, as each row is checked against what the one before could leave behind.
    // The first sets nearly everything, the second expects thresh 100 and no patterns again. The
    // third is refused at 300, and its "x" must not show up beside "y" in the fourth. "p:80" gives
    // pattern p with width 80, a plain "q" width 0.
    const Case cases[] = {
        {{"a.png", "--thresh", "50", "--patt", "p:80", "--patt", "q", "--width=60", "--raw", "4x5:RGB", "--json",
          "--camera", "c.dat"},
         -1, {"a.png"}, {"p", "q"}, {80, 0}, 50, 60, 4, true},
        {{"b.png", "c.png"}, -1, {"b.png", "c.png"}, {}, {}, 100, 0, 0, false},
        {{"d.png", "--thresh", "300", "--patt", "x"}, 2, {}, {}, {}, 0, 0, 0, false},
        {{"e.png", "--patt", "y:20"}, -1, {"e.png"}, {"y"}, {20}, 100, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Fresh for every row, so a leftover value can come only from the parser.
        DetectOptions o;
        ASSERT_EQ(parseQuietly(parseDetectOptions, "ar-detect", c.args, o), c.status);
        if (c.status != -1)
            continue;
        EXPECT_EQ(o.images, c.images);
        EXPECT_EQ(o.patterns, c.patterns);
        EXPECT_EQ(o.patternWidths, c.widths);
        EXPECT_EQ(o.thresh, c.thresh);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.rawW, c.rawW);
        EXPECT_EQ(o.raw != nullptr, c.rawW != 0);
        EXPECT_EQ(o.json, c.json);
        // The row that gives --camera has its file as the last argument.
        EXPECT_EQ(o.camera == "c.dat", c.args.back() == "c.dat");
    }
}

TEST(OptionReparse, EvalOptionsStartFromTheDefaultsEachTime)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        int method, model, frames;
        bool hasMasterFringes;
        double exposure;
        std::string planOut;
    };
    // Where --model is absent the expected model follows the method: 0 gives 1, 1 gives 2, 2 gives
    // 3. The row after the refused one expects method 0, not the 2 that was refused.
    const Case cases[] = {
        {{"--method", "1", "--frames=5", "--master-fringes", "1,2,3,4", "--exposure", "2.5", "--plan-out", "p.svg",
          "--json"},
         -1, 1, 2, 5, true, 2.5, "p.svg"},
        {{}, -1, 0, 1, 2, false, 0, ""},
        {{"--method", "2", "--frames", "0"}, 2, 0, 0, 0, false, 0, ""},
        {{"--model", "3"}, -1, 0, 3, 2, false, 0, ""},
        {{"--method=2"}, -1, 2, 3, 2, false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EvalOptions o;
        ASSERT_EQ(parseQuietly(parseEvalOptions, "opticora-eval", c.args, o), c.status);
        if (c.status != -1)
            continue;
        EXPECT_EQ(o.method, c.method);
        EXPECT_EQ(o.model, c.model);
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.hasMasterFringes, c.hasMasterFringes);
        EXPECT_EQ(o.exposure, c.exposure);
        EXPECT_EQ(o.planOut, c.planOut);
        // Only the first row gives --json, and it alone gives --master-fringes, so one column
        // serves for both.
        EXPECT_EQ(o.json, c.hasMasterFringes);
    }
}

}  // namespace
