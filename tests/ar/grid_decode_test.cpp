#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/grid_decode.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar_test_support.h"
#include "markers/marker_table.h"

namespace {

class GridDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { startWithTheTrainersPatterns(); }
    void TearDown() override { resetAr(); }
};

TEST_F(GridDecodeTest, TheTrainersDesignsMakeACodeOfDistanceFiveWithinTheFalseRate)
{
    ARGridCode code;
    arGridCodeMake(1e-6, 3, &code);
    EXPECT_EQ(code.words, 4 * MARKER_COUNT);
    EXPECT_EQ(code.minDistance, 5);
    EXPECT_EQ(code.correctable, 2);
    // 100 (1 + 36 + 630) / 2^36
    EXPECT_NEAR(code.falseRate, 100.0 * 667.0 / 68719476736.0, 1e-12);
    EXPECT_LE(code.falseRate, 1e-6);
    // A stricter rate corrects fewer cells; the distance caps a looser one.
    arGridCodeMake(1e-7, 3, &code);
    EXPECT_EQ(code.correctable, 1);
    arGridCodeMake(1e-3, 3, &code);
    EXPECT_EQ(code.correctable, 2);
}

TEST_F(GridDecodeTest, DesignsThatAreNoGridStayOutOfTheCodeBook)
{
    const int hiro = arLoadPatt(arTestData("patt.hiro").c_str());
    ASSERT_EQ(hiro, MARKER_COUNT);
    unsigned short turns[4];
    EXPECT_FALSE(arGridPattern(hiro, turns));
    EXPECT_TRUE(arGridPattern(0, turns));
    ARGridCode code;
    arGridCodeMake(1e-6, 3, &code);
    EXPECT_EQ(code.words, 4 * MARKER_COUNT);
    for (int w = 0; w < code.words; w++) EXPECT_NE(code.slot[w], hiro);
    // An inactive design is no codeword either.
    ASSERT_EQ(arDeactivatePatt(3), 1);
    arGridCodeMake(1e-6, 3, &code);
    EXPECT_EQ(code.words, 4 * (MARKER_COUNT - 1));
}

// The decoder's rules on a read of design 5, turn 1, with cells flipped
// (read surely wrong), left unsure near halfway, or unsure but leaning the
// other way.
TEST_F(GridDecodeTest, SureWrongCellsAndUnsureCellsAreCountedApart)
{
    ARGridCode code;
    arGridCodeMake(1e-6, 3, &code);
    int at = -1;
    for (int w = 0; w < code.words; w++)
        if (code.slot[w] == 5 && code.dir[w] == 1) at = w;
    ASSERT_GE(at, 0);
    struct Case {
        int flipped, unsure, leaning;
        bool decodes;
    } cases[] = {{0, 0, 0, true},  {0, 2, 0, true},  {0, 3, 0, false},  // beyond the correctable cells
                 {1, 0, 0, false},                                       // a cell surely against the code
                 {0, 0, 1, false}, {0, 1, 1, false}};                   // unsure, but on the other side
    const int pattern[] = {7, 8, 9, 10, 13, 14};  // cells of the pattern area (6 R + C)
    for (const Case &c : cases) {
        ARGridRead read;
        read.ink = code.bits[at];
        read.sure = read.firm = (1ull << AR_GRID_CELLS) - 1;
        int k = 0;
        for (int i = 0; i < c.flipped; i++) read.ink ^= 1ull << pattern[k++];
        for (int i = 0; i < c.unsure; i++, k++) read.sure &= ~(1ull << pattern[k]), read.firm &= ~(1ull << pattern[k]);
        for (int i = 0; i < c.leaning; i++, k++) read.ink ^= 1ull << pattern[k], read.sure &= ~(1ull << pattern[k]);
        int slot = -1, dir = -1;
        const int errors = arGridDecode(code, read, 0, &slot, &dir);
        EXPECT_EQ(errors >= 0, c.decodes) << c.flipped << " flipped, " << c.unsure << " unsure, " << c.leaning << " leaning";
        if (errors < 0) continue;
        EXPECT_EQ(errors, c.unsure);
        EXPECT_EQ(slot, 5);
        EXPECT_EQ(dir, 1);
    }
}

// Every design at every turn, small (shortest edge 14 px and up) and blurred
// as a webcam sees it: named by its code with the detector's turn.
TEST_F(GridDecodeTest, EveryDesignDecodesSmallAndBlurred)
{
    std::vector<std::vector<unsigned char>> images(MARKER_COUNT);
    int side = 0;
    for (int i = 0; i < MARKER_COUNT; i++) images[i] = markerImage(arRepoFile(gMarkerObjects[i].m_pattName).c_str(), 4, &side);
    const double focal = 700.0;
    for (double edge : {14.0, 16.0, 24.0})
        for (double blur : {0.0, 1.0}) {
            std::vector<MarkerPlacement> placed;
            std::mt19937 rng((unsigned)(edge * 10 + blur));
            for (int i = 0; i < MARKER_COUNT; i++) {
                MarkerPlacement m{&images[i], side, edge * 600.0 / (focal * std::cos(20.0 * M_PI / 180.0)), {}};
                markerPose((i % 5 - 2) * 45.0, (i / 5 - 2) * 40.0, 600.0, 20.0, 90.0 * (i % 4) + 7.0, m.pose);
                placed.push_back(m);
            }
            std::vector<std::vector<double>> corners;
            std::vector<unsigned char> frame = renderFrame(placed, &corners);
            cv::Mat image(480, 640, CV_8UC3, frame.data());
            if (blur > 0.0) cv::GaussianBlur(image, image, cv::Size(0, 0), blur);
            arDetectMarkerReset();
            arAcceptMarkersReset();
            ARMarkerInfo *info;
            int count;
            ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
            std::vector<ARReadCheck> checks(count);
            arAcceptMarkers(frame.data(), info, count, checks.data());
            int found = 0;
            for (int i = 0; i < count; i++) {
                if (info[i].id < 0) continue;
                EXPECT_GE(checks[i].errors, 0) << "named by its code";
                const std::vector<double> &c = corners[info[i].id];
                double x, y;
                arParamIdeal2Observ(arParam.dist_factor, info[i].vertex[(4 - info[i].dir) % 4][0],
                                    info[i].vertex[(4 - info[i].dir) % 4][1], &x, &y);
                EXPECT_LT(std::hypot(x - c[0], y - c[1]), 2.0) << "id " << info[i].id << ": its top-left corner";
                found++;
            }
            EXPECT_EQ(found, MARKER_COUNT) << edge << " px, blur " << blur;
        }
}

// A print with one pattern cell blotted grey is read with that cell unsure
// and corrected; the same cell printed the other way is a sure wrong cell,
// and the square is refused.
TEST_F(GridDecodeTest, ABlottedCellIsCorrectedAndAFlippedOneRefused)
{
    const int cellPixels = 4;
    int side;
    const std::vector<unsigned char> clean = markerImage(arRepoFile(gMarkerObjects[8].m_pattName).c_str(), cellPixels, &side);
    // Pattern cell (1, 2) of the 4 x 4 grid: image cells 12..15 down, 16..19 across.
    auto painted = [&](int grey) {
        std::vector<unsigned char> image = clean;
        for (int y = 12 * cellPixels; y < 16 * cellPixels; y++)
            for (int x = 16 * cellPixels; x < 20 * cellPixels; x++)
                image[y * side + x] = (unsigned char)(grey < 0 ? 255 - clean[y * side + x] : grey);
        return image;
    };
    struct Case {
        int grey;  // -1: ink and paper swapped
        int verdict, errors;
    } cases[] = {{-2, AR_READ_ACCEPTED, 0}, {128, AR_READ_ACCEPTED, 1}, {-1, AR_READ_CELLS, -1}};
    for (const Case &c : cases) {
        const std::vector<unsigned char> image = c.grey == -2 ? clean : painted(c.grey);
        MarkerPlacement m{&image, side, 40.0, {}};
        markerPose(0.0, 0.0, 550.0, 15.0, 30.0, m.pose);
        std::vector<unsigned char> frame = renderFrame({m}, nullptr);
        arDetectMarkerReset();
        arAcceptMarkersReset();
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
        ASSERT_EQ(count, 1);
        ARReadCheck check;
        arAcceptMarkers(frame.data(), info, count, &check);
        EXPECT_EQ(check.verdict, c.verdict) << "grey " << c.grey;
        EXPECT_EQ(check.errors, c.errors) << "grey " << c.grey;
        if (c.verdict == AR_READ_ACCEPTED) {
            EXPECT_EQ(info[0].id, 8);
        }
    }
}

// Two callers judge frames at once with contexts of their own: one's
// thresholds and remembered verdicts are not the other's.
TEST_F(GridDecodeTest, ContextsJudgeApart)
{
    int side;
    const std::vector<unsigned char> image = markerImage(arRepoFile(gMarkerObjects[6].m_pattName).c_str(), 8, &side);
    MarkerPlacement m{&image, side, 30.0, {}};
    markerPose(10.0, 0.0, 550.0, 25.0, 40.0, m.pose);
    std::vector<unsigned char> frame = renderFrame({m}, nullptr);
    ARAcceptParams strict;
    strict.gridLevelMargin = 0.6;  // no cell is that far from halfway: nothing decodes
    ARAcceptContext *a = arAcceptContextNew(ARAcceptParams()), *b = arAcceptContextNew(strict);
    for (int round = 0; round < 2; round++) {
        for (ARAcceptContext *ctx : {a, b}) {
            arDetectMarkerReset();
            ARMarkerInfo *info;
            int count;
            ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
            ASSERT_EQ(count, 1);
            ARReadCheck check;
            arAcceptMarkersWith(ctx, frame.data(), info, count, &check);
            EXPECT_EQ(info[0].id, ctx == a ? 6 : -1) << "round " << round;
            EXPECT_EQ(check.verdict, ctx == a ? AR_READ_ACCEPTED : AR_READ_CELLS);
        }
        EXPECT_EQ(arAcceptContextCode(a).words, 4 * MARKER_COUNT);
    }
    arAcceptContextFree(a);
    arAcceptContextFree(b);
}

// The pose's corners: those the border's edges fit, where acceptance fitted them.
TEST_F(GridDecodeTest, RefinedCornersReplaceTheDetectorsForThePose)
{
    int side;
    const std::vector<unsigned char> image = markerImage(arRepoFile(gMarkerObjects[2].m_pattName).c_str(), 4, &side);
    MarkerPlacement m{&image, side, 18.0, {}};
    markerPose(0.0, 0.0, 600.0, 35.0, 20.0, m.pose);
    std::vector<std::vector<double>> corners;
    std::vector<unsigned char> frame = renderFrame({m}, &corners);
    arDetectMarkerReset();
    arAcceptMarkersReset();
    ARMarkerInfo *info;
    int count;
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    ARReadCheck check;
    ASSERT_EQ(arAcceptMarkers(frame.data(), info, count, &check), 1);
    ASSERT_EQ(check.refined, 1);
    auto cornerError = [&](const ARMarkerInfo &r) {
        double sum = 0.0;
        for (int k = 0; k < 4; k++) {
            const double *v = r.vertex[(4 + k - r.dir) % 4];
            sum += std::hypot(v[0] - corners[0][2 * k], v[1] - corners[0][2 * k + 1]);
        }
        return sum / 4;
    };
    ARMarkerInfo refined = info[0];
    ASSERT_EQ(arUseRefinedCorners(check, &refined), 1);
    EXPECT_LT(cornerError(refined), 0.25);
    for (int i = 0; i < 4; i++) {
        // Each line runs through its two corners, its normal into the square.
        const double *l = refined.line[i];
        EXPECT_NEAR(l[0] * refined.vertex[i][0] + l[1] * refined.vertex[i][1] + l[2], 0.0, 1e-9);
        EXPECT_NEAR(l[0] * refined.vertex[(i + 1) % 4][0] + l[1] * refined.vertex[(i + 1) % 4][1] + l[2], 0.0, 1e-9);
        EXPECT_GT(l[0] * refined.vertex[(i + 2) % 4][0] + l[1] * refined.vertex[(i + 2) % 4][1] + l[2], 0.0);
    }
    // A refused read keeps the detector's corners.
    check.verdict = AR_READ_WEAK;
    ARMarkerInfo kept = info[0];
    EXPECT_EQ(arUseRefinedCorners(check, &kept), 0);
    EXPECT_EQ(std::memcmp(kept.vertex, info[0].vertex, sizeof kept.vertex), 0);
}

}  // namespace
