/*
 * Checks the pattern store and the matcher: how slots are filled and freed, what a template holds
 * after loading, and which id, direction and confidence a cell sample gets. Expected values come
 * from the numbers in the pattern file, so the index sums below convert between the file's layout
 * and the slot's. The slots are global, so the fixture empties them around each test; otherwise
 * the ids expected here would shift.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ar/match.h"
#include "ar/pattern.h"
#include "ar_test_support.h"

namespace {

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file holds 4 orientations of 3 colour planes of 256 cells, 3072 numbers, so cell i of colour c
// in orientation h is at h * 768 + c * 256 + i. stoi skips leading white space and reports the
// characters it used, which moves the start to the next number; it throws if the text ends early.
std::vector<int> fileValues(const std::string &path)
{
    const std::string text = readText(path);
    std::vector<int> values;
    size_t at = 0;
    while (values.size() < 3072) {
        size_t used;
        values.push_back(std::stoi(text.substr(at), &used));
        at += used;
    }
    return values;
}

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override { resetAr(); }
    void TearDown() override { resetAr(); }
};

TEST_F(PatternTest, IdsFollowTheLoadOrder)
{
    EXPECT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 0);
    EXPECT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 1);
    EXPECT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 2);
    // A freed slot is the next one filled.
    EXPECT_EQ(arFreePatt(0), 1);
    EXPECT_EQ(arFreePatt(0), 0);
    EXPECT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 0);
    EXPECT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 3);
}

TEST_F(PatternTest, TemplatesAreInvertedAndMeanFree)
{
    ASSERT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 0);
    const ARPattSlot &slot = arPattSlots[0];
    for (int h = 0; h < 4; h++) {
        long sum = 0;
        double power = 0.0;
        for (int k = 0; k < AR_PATT_CELLS * 3; k++) {
            sum += slot.color[h][k];
            power += (double)slot.color[h][k] * slot.color[h][k];
        }
        // The integer mean leaves a remainder below one per value.
        EXPECT_LT(std::labs(sum), AR_PATT_CELLS * 3);
        EXPECT_NEAR(slot.colorPow[h], std::sqrt(power), 1e-9);
    }
    // File value v of orientation 0 becomes 255 - v - m, m the integer mean of 255 - v.
    const std::vector<int> v = fileValues(arTestData("patt.hiro"));
    int sum0 = 0;
    for (int k = 0; k < 768; k++) sum0 += 255 - v[k];
    const int m = sum0 / 768;
    EXPECT_EQ(slot.color[0][0], 255 - v[0] - m);             // blue, row 0, column 0
    // The file keeps whole colour planes, the slot keeps three colours per cell: red of cell 17 is
    // v[512 + 17] there and index 53 here.
    EXPECT_EQ(slot.color[0][3 * 17 + 2], 255 - v[512 + 17] - m);  // red, row 1, column 1
    // 765 is 3 * 255, so this is the average of the three inverted colours in integer division,
    // less the same mean m.
    EXPECT_EQ(slot.bw[0][17], (765 - v[17] - v[256 + 17] - v[512 + 17]) / 3 - m);
}

TEST_F(PatternTest, EachOrientationIsThePreviousTurnedCounterClockwise)
{
    // The sample files obey it exactly; matching relies on it for dir.
    ASSERT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 0);
    const ARPattSlot &slot = arPattSlots[0];
    // Row 0, column 0 takes the previous orientation's row 0, column 15: the top right corner
    // moves to the top left. Turning keeps the values and so their mean, which is why the
    // comparison holds after the mean is taken off.
    for (int h = 1; h < 4; h++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(slot.color[h][(y * 16 + x) * 3 + c], slot.color[h - 1][(x * 16 + 15 - y) * 3 + c])
                        << h << " " << y << " " << x;
}

TEST_F(PatternTest, MatchingASampleOfATemplateFindsIt)
{
    ASSERT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 0);
    ASSERT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 1);
    // The cells of hiro's orientation 2, from its file values.
    const std::vector<int> values = fileValues(arTestData("patt.hiro"));
    ARUint8 cells[AR_PATT_CELLS * 3];
    for (int cell = 0; cell < AR_PATT_CELLS; cell++)
        for (int c = 0; c < 3; c++) cells[cell * 3 + c] = (ARUint8)values[2 * 768 + c * 256 + cell];
    int id, dir;
    double cf;
    arMatchPattern(cells, &id, &dir, &cf);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(dir, 2);
    EXPECT_NEAR(cf, 1.0, 1e-9);
    // A uniform sample has no direction at all.
    for (ARUint8 &c : cells) c = 128;
    arMatchPattern(cells, &id, &dir, &cf);
    // With all cells equal there is no variation to normalise by. The id is 0, which is also a
    // valid id, so cf = -1 is what tells that nothing matched.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(cf, -1.0);
    // Inactive patterns are skipped.
    for (int cell = 0; cell < AR_PATT_CELLS; cell++)
        for (int c = 0; c < 3; c++) cells[cell * 3 + c] = (ARUint8)values[2 * 768 + c * 256 + cell];
    ASSERT_EQ(arDeactivatePatt(1), 1);
    arMatchPattern(cells, &id, &dir, &cf);
    EXPECT_NE(id, 1);
    EXPECT_LT(cf, 0.5);
}

TEST_F(PatternTest, BadFilesAreRejectedWithTheToolkitMessages)
{
    const std::string good = readText(arTestData("patt.hiro"));
    // The last two cases replace the first four characters, the first number's field, so the count
    // of numbers stays right and only the range is broken.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"last value missing", good.substr(0, good.rfind("  ", good.size() - 8))},
        {"half the values", good.substr(0, good.size() / 2)},
        {"a word among the numbers", "abc " + good},
        {"value above 255", "256" + good.substr(4)},
        {"negative value", "  -1" + good.substr(4)},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStdout();
        // A rejected text must not take a slot: the good text loaded after these cases still gets
        // id 0.
        EXPECT_EQ(arLoadPattFromMemory(c.text.data(), c.text.size()), -1) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pattern Data read error!!\n") << c.name;
    }
    // Nothing after the 3072nd value matters.
    const std::string extra = good + " junk 999";
    EXPECT_EQ(arLoadPattFromMemory(extra.data(), extra.size()), 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(arLoadPatt("/nonexistent/patt.x"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"/nonexistent/patt.x\" not found!!\n");
}

TEST_F(PatternTest, FiftySlotsAtMost)
{
    const std::string good = readText(arTestData("patt.hiro"));
    for (int i = 0; i < AR_PATT_NUM_MAX; i++) ASSERT_EQ(arLoadPattFromMemory(good.data(), good.size()), i);
    // A full table refuses a load and returns -1, from memory as from a file.
    EXPECT_EQ(arLoadPattFromMemory(good.data(), good.size()), -1);
    EXPECT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), -1);
}

}  // namespace
