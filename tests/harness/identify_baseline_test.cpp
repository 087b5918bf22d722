/*
 * Tests seed range lists, the statistics that decide whether a run is worse than a stored
 * baseline, and the tab-separated file that keeps the baseline. Ranges are parsed or drawn, each
 * range yields its own set of rows, and poolRanges merges these into pooled counts plus the worst
 * single range. compareToBaseline then judges a new run against that worst range. The file tests
 * write such rows and find them again by rendering and name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/identify_baseline.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"

namespace {

// Accepted text is parsed and printed again, which pins the normal form too: a lone seed 7 comes
// back as the range 7-7. The largest seed accepted is 4294967295, or 2^32 - 1, and one more is
// refused instead of wrapping to 0.
TEST(SeedRanges, ParseTheFormsGivenAndNothingElse)
{
    const struct {
        const char *text;
        bool ok;
        const char *back;  // as printed again
    } cases[] = {
        {"1-4", true, "1-4"},
        {"7", true, "7-7"},
        {"11-14,21-24", true, "11-14,21-24"},
        {"4294967295", true, "4294967295-4294967295"},
        {"", false, ""},
        {"0-3", false, ""},          // seeds start at 1
        {"4-1", false, ""},          // backwards
        {"1-", false, ""},
        {"-3", false, ""},
        {"1--4", false, ""},
        {"1-4,", false, ""},         // an empty range
        {"a-b", false, ""},
        {"1-4294967296", false, ""}, // beyond an unsigned seed
        {"99999999999", false, ""},
        {"+1-4", false, ""},
    };
    for (const auto &c : cases) {
        std::vector<SeedRange> ranges;
        EXPECT_EQ(parseSeedRanges(c.text, ranges), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(seedRangesText(ranges), c.back) << c.text;
        }
    }
}

TEST(SeedRanges, DrawnRangesAreFreshAndClearOfTheTestsSeeds)
{
    // Both ends belong to a range, so a draw of 4 seeds must give last - first = 3.
    const SeedRange a = drawSeedRange(4), b = drawSeedRange(4);
    for (const SeedRange &r : {a, b}) {
        EXPECT_GE(r.first, IDENTIFY_DRAWN_SEED_MIN);
        EXPECT_LE(r.last, IDENTIFY_DRAWN_SEED_MAX);
        EXPECT_EQ(r.last - r.first, 3u);
    }
    EXPECT_NE(a.first, b.first) << "one in a billion";
}

// binomialTail(k, n, p) is the chance of at least k hits in n tries. For 2 of 3 at 0.5 that is 3/8
// + 1/8 = 0.5, and for 1 of 4 at 0.25 it is one minus the chance of no hit. Zero hits are certain,
// and 6 hits in 5 tries are impossible.
TEST(BaselineNoise, BinomialTailIsTheSumOfTheTerms)
{
    EXPECT_DOUBLE_EQ(binomialTail(0, 5, 0.3), 1.0);
    EXPECT_NEAR(binomialTail(3, 3, 0.5), 0.125, 1e-12);
    EXPECT_NEAR(binomialTail(2, 3, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(binomialTail(1, 4, 0.25), 1.0 - 0.75 * 0.75 * 0.75 * 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(binomialTail(6, 5, 0.5), 0.0);
}

// The negative defaults mean "no separate worst range": the worst figures are then copied from bad
// and of, as for a single run. Rendering and name are fixed, so a test that needs distinct rows in
// one table must change them afterwards.
BaselineRow row(int noise, double bad, long of, double worstBad = -1.0, long worstOf = -1)
{
    BaselineRow r;
    r.rendering = "pixel";
    r.name = "x";
    r.noise = noise;
    r.bad = bad;
    r.of = of;
    r.worstBad = worstBad < 0.0 ? bad : worstBad;
    r.worstOf = worstOf < 0 ? of : worstOf;
    return r;
}

TEST(BaselineNoise, WorseOnlyBeyondTheWorstRangesNoise)
{
    // In "many more" both sides have 2000 chances, so with equal rates each of the 16 + 2 = 18 bad
    // results falls on either side evenly. 16 or more on one side then has the chance 172/262144,
    // about 0.0007. For 5 against 2 it is 29/128, about 0.23, which is plain counting noise.
    const struct {
        const char *name;
        BaselineRow run, base;
        // A row that cannot be compared, with no chances or another number of photos, must report
        // worse as false, so a caller has to look at compared to tell it from a pass.
        bool worse, compared;
    } cases[] = {
        {"as good", row(NOISE_SEEDS, 2, 2000), row(NOISE_SEEDS, 5, 10000, 2, 2000), false, true},
        {"a few more, within counting", row(NOISE_SEEDS, 5, 2000), row(NOISE_SEEDS, 5, 10000, 2, 2000), false, true},
        {"many more", row(NOISE_SEEDS, 16, 2000), row(NOISE_SEEDS, 5, 10000, 2, 2000), true, true},
        // The pooled rate is lower than the worst range's: only the worst counts.
        {"worse than the pool, not the worst range", row(NOISE_SEEDS, 12, 2000), row(NOISE_SEEDS, 12, 20000, 8, 2000),
         false, true},
        // From a clean baseline, p = 0.5^k at equal chances: 10 is beyond 0.001, 9 not.
        {"ten from none", row(NOISE_SEEDS, 10, 2000), row(NOISE_SEEDS, 0, 10000, 0, 2000), true, true},
        {"nine from none", row(NOISE_SEEDS, 9, 2000), row(NOISE_SEEDS, 0, 10000, 0, 2000), false, true},
        {"no chances", row(NOISE_SEEDS, 0, 0), row(NOISE_SEEDS, 0, 100), false, false},
        {"a photo more", row(NOISE_NONE, 1, 60), row(NOISE_NONE, 0, 60), true, true},
        {"photos alike", row(NOISE_NONE, 0, 60), row(NOISE_NONE, 0, 60), false, true},
        {"another photo set", row(NOISE_NONE, 3, 70), row(NOISE_NONE, 0, 60), false, false},
        // Against the slowest range's time, not the mean.
        {"time within the slack", row(NOISE_TIME, 0.74, 1), row(NOISE_TIME, 0.4, 1, 0.5, 1), false, true},
        {"time beyond it", row(NOISE_TIME, 0.76, 1), row(NOISE_TIME, 0.4, 1, 0.5, 1), true, true},
    };
    for (const auto &c : cases) {
        const BaselineVerdict v = compareToBaseline(c.run, c.base);
        EXPECT_EQ(v.worse, c.worse) << c.name << " (p = " << v.p << ")";
        EXPECT_EQ(v.compared, c.compared) << c.name;
    }
}

TEST(BaselineNoise, PoolingKeepsTheWorstRangeByRate)
{
    const std::vector<SeedRange> ranges = {{1000, 1003}, {2000, 2003}, {3000, 3003}};
    // One inner vector per entry of ranges, in the same order. The rates are 0.001, 0.002 and 0,
    // so the second range is the worst although the first has more bad results.
    const std::vector<std::vector<BaselineRow>> perRange = {
        {row(NOISE_SEEDS, 3, 3000)}, {row(NOISE_SEEDS, 2, 1000)}, {row(NOISE_SEEDS, 0, 2000)}};
    const std::vector<BaselineRow> pooled = poolRanges(perRange, ranges);
    ASSERT_EQ(pooled.size(), 1u);
    EXPECT_EQ(pooled[0].bad, 5.0);
    EXPECT_EQ(pooled[0].of, 6000);
    EXPECT_EQ(pooled[0].worstBad, 2.0) << "2 of 1000 is worse than 3 of 3000";
    EXPECT_EQ(pooled[0].worstOf, 1000);
    EXPECT_EQ(pooled[0].seeds, "1000-1003,2000-2003,3000-3003");
    // Times are averaged where counts are summed: (0.4 + 0.6 + 0.5) / 3 = 0.5, with of staying 1.
    const std::vector<BaselineRow> times =
        poolRanges({{row(NOISE_TIME, 0.4, 1)}, {row(NOISE_TIME, 0.6, 1)}, {row(NOISE_TIME, 0.5, 1)}}, ranges);
    EXPECT_DOUBLE_EQ(times[0].bad, 0.5) << "the mean ratio";
    EXPECT_EQ(times[0].of, 1);
    EXPECT_DOUBLE_EQ(times[0].worstBad, 0.6) << "the slowest range";
}

class BaselineFile : public ::testing::Test {
protected:
    // Must be declared before path, whose initializer calls dir.file; members are initialized in
    // order of declaration.
    ScratchDir dir;
    std::string path = dir.file("baseline.tsv");
    std::string problem;
};

TEST_F(BaselineFile, RowsOfOneRenderingReplaceTheirOwnAndKeepTheOthers)
{
    BaselineRow pixel = row(NOISE_SEEDS, 3, 2061, 2, 500), area = pixel, photo = row(NOISE_NONE, 0, 60);
    pixel.seeds = "1000-1003";
    area.rendering = "area";
    photo.rendering = "photos";
    photo.name = "wrong ids";
    ASSERT_TRUE(writeBaseline(path, {pixel, photo}, problem)) << problem;
    ASSERT_TRUE(writeBaseline(path, {area}, problem)) << problem;
    // The third write holds the pixel row alone with a new count. Finding three rows afterwards,
    // with pixel at 4, shows that it replaced its own row without adding a second one or dropping
    // area and photos.
    pixel.bad = 4;
    ASSERT_TRUE(writeBaseline(path, {pixel}, problem)) << problem;

    std::vector<BaselineRow> rows;
    ASSERT_TRUE(readBaseline(path, rows, problem)) << problem;
    ASSERT_EQ(rows.size(), 3u);
    // The pointers lead into rows, so the vector must not change while they are used.
    const BaselineRow *p = findRow(rows, "pixel", "x"), *a = findRow(rows, "area", "x"), *w = findRow(rows, "photos", "wrong ids");
    ASSERT_TRUE(p && a && w);
    EXPECT_EQ(p->bad, 4.0);
    EXPECT_EQ(p->of, 2061);
    EXPECT_EQ(p->worstBad, 2.0);
    EXPECT_EQ(p->worstOf, 500);
    EXPECT_EQ(p->seeds, "1000-1003");
    EXPECT_EQ(a->bad, 3.0);
    EXPECT_EQ(w->noise, NOISE_NONE);
    EXPECT_EQ(findRow(rows, "pixel", "y"), nullptr);
}

// A missing file reads as an empty table, which lets the first write create it. An unreadable one
// must fail the write as well, since merging into it would lose the rows it holds.
TEST_F(BaselineFile, AMissingFileIsEmptyAndABrokenOneIsKept)
{
    std::vector<BaselineRow> rows;
    EXPECT_TRUE(readBaseline(path, rows, problem));
    EXPECT_TRUE(rows.empty());
    // The fifth column, the number of chances, holds a word instead of a number.
    const std::string broken = "pixel\tx\tseeds\t3\tmany\t2\t500\t-\n";
    writeAll(path, broken);
    EXPECT_FALSE(readBaseline(path, rows, problem));
    EXPECT_NE(problem.find("baseline.tsv:1: not a baseline row"), std::string::npos) << problem;
    EXPECT_FALSE(writeBaseline(path, {row(NOISE_SEEDS, 1, 10)}, problem));
    EXPECT_EQ(readAll(path), broken) << "a table it cannot read is not overwritten";
}

}  // namespace
