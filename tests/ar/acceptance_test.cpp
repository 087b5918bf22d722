#include <gtest/gtest.h>

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/read_likelihood.h"
#include "ar_test_support.h"
#include "harness/identify_sets.h"
#include "harness/letter_designs.h"
#include "markers/marker_table.h"
#include "tests/support/scratch_dir.h"

namespace {

// info is set by arDetectMarker and is not freed here. Its ids are those left by the acceptance,
// and checks[i] belongs to info[i].
struct Frame {
    ARMarkerInfo *info = nullptr;
    int count = 0;
    std::vector<ARReadCheck> checks;
    int raw = 0;  // reads of the detector before acceptance
};

// One still frame: fresh detection, then the acceptance.
Frame detectAndAccept(std::vector<unsigned char> &pixels)
{
    Frame f;
    // Without the resets, a marker of an earlier frame could be repeated by the detector and
    // counted in this one.
    arDetectMarkerReset();
    arAcceptMarkersReset();
    EXPECT_EQ(arDetectMarker(pixels.data(), 100, &f.info, &f.count), 0);
    // Counted before the acceptance runs, because that sets the id of a refused read to -1 in this
    // same array.
    for (int i = 0; i < f.count; i++) f.raw += f.info[i].id >= 0;
    f.checks.resize(f.count);
    arAcceptMarkers(pixels.data(), f.info, f.count, f.checks.data());
    return f;
}

int acceptedReads(const Frame &f)
{
    int n = 0;
    for (int i = 0; i < f.count; i++) n += f.info[i].id >= 0;
    return n;
}

class AcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override { startWithTheTrainersPatterns(); }
    void TearDown() override { resetAr(); }
};

// A 256 px grey design of the whole square (what is printed inside the paper margin).
std::vector<unsigned char> fromMat(const cv::Mat &grey)
{
    cv::Mat sized;
    // Nearest-neighbour scaling keeps the cell edges hard: the 8 x 8 board becomes squares of 32
    // px with no greys in between.
    cv::resize(grey, sized, cv::Size(256, 256), 0, 0, cv::INTER_NEAREST);
    return std::vector<unsigned char>(sized.data, sized.data + sized.total());
}

// One chessboard and six ids from each of four dictionaries make 25 designs, which fill the 5 x 5
// grid of the test below.
std::vector<std::vector<unsigned char>> otherFiducials()
{
    std::vector<std::vector<unsigned char>> designs;
    cv::Mat board(8, 8, CV_8UC1);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) board.at<unsigned char>(r, c) = (r + c) % 2 ? 235 : 20;
    designs.push_back(fromMat(board));
    const int dictionaries[] = {cv::aruco::DICT_4X4_50, cv::aruco::DICT_5X5_50, cv::aruco::DICT_6X6_50,
                                cv::aruco::DICT_APRILTAG_36h11};
    for (int d : dictionaries)
        for (int id = 0; id < 6; id++) {
            cv::Mat img;
            cv::aruco::drawMarker(cv::aruco::getPredefinedDictionary(d), id, 256, img, 1);
            designs.push_back(fromMat(img));
        }
    return designs;
}

TEST_F(AcceptanceTest, ChessboardAndOtherFiducialKindsGiveNoRead)
{
    const std::vector<std::vector<unsigned char>> designs = otherFiducials();
    int raw = 0;
    for (int view = 0; view < 3; view++) {
        std::vector<MarkerPlacement> placed;
        for (size_t i = 0; i < designs.size(); i++) {
            MarkerPlacement m;
            m.image = &designs[i];
            m.imageSide = 256;
            m.width = 30.0 + 8.0 * view;
            // Design 0 sits at (-160, -140) mm and design 24 at (160, 140). Over the views the
            // width grows from 30 to 46 mm and the tilt from 15 to 45 degrees. Even at 46 mm the
            // diagonal is about 65 mm, less than the 70 mm between rows, so turned designs do not
            // overlap.
            markerPose(((int)i % 5 - 2) * 80.0, ((int)i / 5 - 2) * 70.0, 650.0, 15.0 + 15.0 * view, 33.0 * i + view * 50,
                       m.pose);
            placed.push_back(m);
        }
        std::vector<unsigned char> frame = renderFrame(placed, nullptr);
        const Frame f = detectAndAccept(frame);
        raw += f.raw;
        EXPECT_EQ(acceptedReads(f), 0) << "view " << view;
    }
    // The detector alone is fooled by some of them, or the test shows nothing.
    EXPECT_GT(raw, 0);
}

TEST_F(AcceptanceTest, ReadWithinTheMarginOfTheRunnerUpIsRefused)
{
    const std::string source = arRepoFile(gMarkerObjects[4].m_pattName);
    ScratchDir dir;
    ASSERT_TRUE(writeNearTwin(source.c_str(), dir.file("twin.patt").c_str()));
    const int twin = arLoadPatt(dir.file("twin.patt").c_str());
    // The twin is loaded after the table's patterns and so takes the next number. Now two patterns
    // match the rendered marker almost equally well.
    ASSERT_EQ(twin, MARKER_COUNT);
    int side;
    const std::vector<unsigned char> image = markerImage(source.c_str(), 8, &side);
    MarkerPlacement m{&image, side, 40.0, {}};
    markerPose(0.0, 0.0, 500.0, 20.0, 10.0, m.pose);
    std::vector<unsigned char> frame = renderFrame({m}, nullptr);

    Frame f = detectAndAccept(frame);
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.checks[0].verdict, AR_READ_AMBIGUOUS);
    EXPECT_EQ(f.info[0].id, -1);
    EXPECT_GT(f.info[0].cf, 0.5) << "the detector itself read it";

    // The same frame is read again without the twin. That it is now accepted as 4 shows that the
    // runner-up alone caused the refusal.
    ASSERT_EQ(arDeactivatePatt(twin), 1);
    f = detectAndAccept(frame);
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.checks[0].verdict, AR_READ_ACCEPTED);
    EXPECT_EQ(f.info[0].id, 4);
}

TEST_F(AcceptanceTest, ReadsTheDetectorRepeatsStayAccepted)
{
    int side;
    const std::string path = arRepoFile(gMarkerObjects[7].m_pattName);
    const std::vector<unsigned char> image = markerImage(path.c_str(), 8, &side);
    MarkerPlacement m{&image, side, 30.0, {}};
    markerPose(20.0, -10.0, 550.0, 25.0, 40.0, m.pose);
    std::vector<unsigned char> seen = renderFrame({m}, nullptr), empty = renderFrame({}, nullptr);
    Frame f = detectAndAccept(seen);
    ASSERT_EQ(acceptedReads(f), 1);
    // Lost from view, the detector repeats it for two calls: the trainer keeps showing it.
    for (int call = 1; call <= 2; call++) {
        // The two steps are called directly here, since detectAndAccept would reset both and wipe
        // out the history that the repeats come from.
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(empty.data(), 100, &info, &count), 0);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(arAcceptMarkers(empty.data(), info, count, nullptr), 1) << "call " << call;
        EXPECT_EQ(info[0].id, 7);
    }
}

TEST_F(AcceptanceTest, TwoSquaresOfOneIdKeepTheBetter)
{
    int side;
    const std::string path = arRepoFile(gMarkerObjects[2].m_pattName);
    const std::vector<unsigned char> image = markerImage(path.c_str(), 8, &side);
    // b copies a before the poses are set, so both show the same image and differ only in place,
    // tilt and spin.
    MarkerPlacement a{&image, side, 30.0, {}}, b = a;
    markerPose(-60.0, 0.0, 500.0, 10.0, 0.0, a.pose);
    markerPose(60.0, 0.0, 500.0, 40.0, 30.0, b.pose);
    std::vector<unsigned char> frame = renderFrame({a, b}, nullptr);
    const Frame f = detectAndAccept(frame);
    // Both squares must be read by the detector, or there would be no duplicate to refuse.
    ASSERT_EQ(f.raw, 2);
    EXPECT_EQ(acceptedReads(f), 1);
    int duplicates = 0;
    for (const ARReadCheck &c : f.checks) duplicates += c.verdict == AR_READ_DUPLICATE;
    EXPECT_EQ(duplicates, 1);
}

// A small square can fit its pattern as well as a large one while barely
// telling it from the others; the id stays with the square that tells them
// apart. The trainer's designs are decoded: of two reads as clean (no cell
// corrected), the larger square stays.
TEST_F(AcceptanceTest, OfTwoSquaresOfOneIdTheClearerStays)
{
    int side;
    const std::string path = arRepoFile(gMarkerObjects[2].m_pattName);
    const std::vector<unsigned char> image = markerImage(path.c_str(), 8, &side);
    MarkerPlacement large{&image, side, 40.0, {}}, small = large;
    small.width = 20.0;
    markerPose(-60.0, 0.0, 500.0, 60.0, 20.0, large.pose);
    markerPose(60.0, 0.0, 500.0, 0.0, 0.0, small.pose);
    std::vector<unsigned char> frame = renderFrame({large, small}, nullptr);
    // The large one in grainy light fits worse than the small one, yet clearly.
    std::mt19937 rng(5);
    std::normal_distribution<double> grain(0.0, 40.0);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 320; x++)
            for (int c = 0; c < 3; c++) {
                unsigned char &v = frame[(y * 640 + x) * 3 + c];
                v = (unsigned char)std::clamp((int)std::lround(v + grain(rng)), 0, 255);
            }
    const Frame f = detectAndAccept(frame);
    ASSERT_EQ(f.raw, 2);
    const int l = f.info[0].pos[0] < 320.0 ? 0 : 1, s = 1 - l;
    ASSERT_EQ(f.checks[l].errors, f.checks[s].errors) << "both read as clean, or the area does not decide";
    EXPECT_EQ(f.checks[l].verdict, AR_READ_ACCEPTED);
    EXPECT_EQ(f.info[l].id, 2);
    EXPECT_EQ(f.checks[s].verdict, AR_READ_DUPLICATE);
    EXPECT_EQ(f.info[s].id, -1);
}

// Our border is a quarter of the side deep; another kind of fiducial's frame
// is thinner and shows its code where ours is still ink. A print of one of our
// designs with the border's inner half paper is refused, a grid design as a
// picture design: its code does not decode (the border's inner ring is part
// of every codeword), and the border's inner ring is not ink.
TEST_F(AcceptanceTest, AThinnerFrameRoundADesignIsRefused)
{
    ASSERT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), MARKER_COUNT);
    const int cellPixels = 8;
    struct Case {
        std::string file;
        int id, refusal;
    } const cases[] = {{arRepoFile(gMarkerObjects[4].m_pattName), 4, AR_READ_BORDER},
                 {arTestData("patt.hiro"), MARKER_COUNT, AR_READ_BORDER}};
    for (const Case &c : cases) {
        int side;
        const std::vector<unsigned char> full = markerImage(c.file.c_str(), cellPixels, &side);
        std::vector<unsigned char> thin = full;
        // Image cells 4..7 and 24..27 (of 32) round the pattern: paper.
        for (int y = 4 * cellPixels; y < 28 * cellPixels; y++)
            for (int x = 4 * cellPixels; x < 28 * cellPixels; x++) {
                const bool pattern = y >= 8 * cellPixels && y < 24 * cellPixels && x >= 8 * cellPixels && x < 24 * cellPixels;
                if (!pattern) thin[y * side + x] = 235;
            }
        const std::vector<unsigned char> *images[] = {&full, &thin};
        for (const std::vector<unsigned char> *image : images) {
            MarkerPlacement m{image, side, 40.0, {}};
            markerPose(0.0, 0.0, 500.0, 20.0, 10.0, m.pose);
            std::vector<unsigned char> frame = renderFrame({m}, nullptr);
            const Frame f = detectAndAccept(frame);
            ASSERT_GE(f.count, 1) << c.file;
            const bool refused = image == &thin;
            EXPECT_EQ(f.checks[0].verdict, refused ? c.refusal : AR_READ_ACCEPTED) << c.file << (refused ? " thin" : "");
            EXPECT_EQ(f.info[0].id, refused ? -1 : c.id) << c.file;
            if (refused) {
                EXPECT_LT(f.checks[0].errors, 0) << "no codeword: " << c.file;
            }
        }
    }
}

TEST(AcceptanceNames, EveryVerdictHasAName)
{
    // The loop runs up to the count, so a verdict added without a name fails here.
    for (int v = 0; v < AR_READ_VERDICT_COUNT; v++) EXPECT_STRNE(arReadVerdictName(v), "unknown") << v;
    EXPECT_STREQ(arReadVerdictName(AR_READ_VERDICT_COUNT), "unknown");
}

// The one score of a template read, log p(pixels | best) - log p(pixels |
// alternative) under Gaussian residuals of unknown level.
TEST(ReadLikelihood, RatioOfResidualsOverTheFreeSamples)
{
    struct Case {
        double best, alternative;
        int samples;
        double ratio;
    } const cases[] = {
        {0.9, 0.8, 104, 50.0 * std::log(0.36 / 0.19)},
        {0.9, 0.0, 104, 50.0 * std::log(0.5 / 0.19)},   // no marker leaves half the variance
        {0.9, -0.4, 104, 50.0 * std::log(0.5 / 0.19)},  // fits worse than a flat square: as no marker
        {0.6, 0.0, 104, 0.0},                           // a loose fit is no evidence of a design
        {0.6, 0.9, 104, 0.0},                           // the alternative fits better: no evidence
        {0.9, 0.8, AR_READ_FITTED, 0.0},                // nothing left once the fit is made
        {1.0, 0.0, 6, std::log(0.5e6)},                 // a perfect fit stays finite
    };
    for (const Case &c : cases)
        EXPECT_NEAR(arReadLikelihood(c.best, c.alternative, c.samples), c.ratio, 1e-6)
            << c.best << " over " << c.alternative << ", " << c.samples << " samples";
}

TEST(ReadLikelihood, EveryBandHasItsCalibratedFloor)
{
    const double sides[] = {8.0, 13.9, 14.0, 19.9, 20.0, 31.9, 32.0, 55.9, 56.0, 300.0};
    const int bands[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(arReadBand(sides[i]), bands[i]) << sides[i];
        EXPECT_GT(arReadLikelihoodMin(sides[i]), 0.0) << sides[i];
    }
}

// Reads of the identification bench's frames, by the rules and by the one score.
class OneScoreTest : public ::testing::Test {
protected:
    void SetUp() override { resetAr(); }
    void TearDown() override
    {
        arAcceptOneScore = 0;
        resetAr();
    }
    // The accepted read near truth's centre, or null.
    static const ARMarkerInfo *readAt(const Frame &f, const BenchTruth &truth)
    {
        double tx = 0.0, ty = 0.0;
        for (int k = 0; k < 4; k++) tx += truth.vertex[k][0] / 4.0, ty += truth.vertex[k][1] / 4.0;
        for (int i = 0; i < f.count; i++) {
            if (f.info[i].id < 0) continue;
            double cx = 0.0, cy = 0.0;
            for (int k = 0; k < 4; k++) {
                double ox, oy;
                arParamIdeal2Observ(arParam.dist_factor, f.info[i].vertex[k][0], f.info[i].vertex[k][1], &ox, &oy);
                cx += ox / 4.0, cy += oy / 4.0;
            }
            if (std::hypot(cx - tx, cy - ty) <= truth.shortestEdge / 2.0) return &f.info[i];
        }
        return nullptr;
    }
};

// A square of another kind of fiducial (marker-free frame 48 of seed 401)
// fits letter design 21 of set 401 at 0.956, the runner-up at 0.871: the
// rules take it, its likelihood ratio stays below its band's floor.
// (Without the ratio every template read would be refused, and the marker
// of the next case with it.)
TEST_F(OneScoreTest, AnotherFiducialTheRulesTakeIsRefused)
{
    std::vector<LetterDesign> designs;
    ASSERT_TRUE(makeLetterSet(401u, MARKER_COUNT, designs));
    ASSERT_TRUE(loadLetterPatterns(designs));
    std::vector<BenchFrame> frames;
    std::vector<std::vector<int>> kind;
    ASSERT_TRUE(makeNegativeFrames(IDENTIFY_CONDITIONS[0], 49, 401u, frames, kind));
    ASSERT_TRUE(loadLetterPatterns(designs));  // the camera made current again
    Frame rules = detectAndAccept(frames[48].pixels);
    int phantom = -1;
    for (int i = 0; i < rules.count; i++)
        if (rules.info[i].id >= 0) phantom = i;
    ASSERT_GE(phantom, 0) << "the rules take no square of the frame any more";
    EXPECT_EQ(rules.info[phantom].id, 21);

    arAcceptOneScore = 1;
    const Frame one = detectAndAccept(frames[48].pixels);
    for (int i = 0; i < one.count; i++) EXPECT_EQ(one.info[i].id, -1) << "square " << i << " verdict " << arReadVerdictName(one.checks[i].verdict);
}

// Marker 3 of set 401 at 17.2 px under a 1 px blur (frame 0 of its blurred
// frames): its likelihood ratio clears the 14-20 px floor.
TEST_F(OneScoreTest, SmallBlurredLetterMarkerIsKept)
{
    std::vector<LetterDesign> designs;
    std::vector<BenchFrame> frames;
    ASSERT_TRUE(makeLetterSet(401u, MARKER_COUNT, designs));
    ASSERT_TRUE(loadLetterPatterns(designs));
    ASSERT_TRUE(makeLetterFrames(designs, IDENTIFY_CONDITIONS[1], 1, 401u, frames));
    const BenchTruth &truth = frames[0].truth[3];
    ASSERT_TRUE(truth.inView);
    ASSERT_GE(truth.shortestEdge, 14.0);
    ASSERT_LT(truth.shortestEdge, 20.0);
    arAcceptOneScore = 1;
    const Frame f = detectAndAccept(frames[0].pixels);
    const ARMarkerInfo *read = readAt(f, truth);
    ASSERT_NE(read, nullptr) << "marker 3 at " << truth.shortestEdge << " px is not kept";
    EXPECT_EQ(read->id, 3);
}

}  // namespace
