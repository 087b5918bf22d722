#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/param.h"
#include "ar_test_support.h"
#include "harness/identify_baseline.h"
#include "harness/identify_sets.h"
#include "harness/letter_designs.h"

namespace {

const double TEST_FOCAL = 700.0;  // px, useTestCamera's

struct Placed {
    int design;
    std::vector<double> corners;  // top-left, top-right, bottom-right, bottom-left
};

// A 5 x 5 grid of markers 600 mm away whose shortest edge is about edge px,
// tilted up to 40 degrees at any turn; design d for marker i = pick(i).
template <typename Pick>
std::vector<unsigned char> render(const std::vector<LetterDesign> &designs, double edge, double blur, unsigned seed,
                                  Pick pick, std::vector<Placed> &placed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::vector<MarkerPlacement> markers;
    placed.clear();
    for (int i = 0; i < 25; i++) {
        const double tilt = 40.0 * uni(rng);
        MarkerPlacement m;
        const int d = pick(i);
        m.image = &designs[d].grey;
        m.imageSide = LETTER_DESIGN_SIDE;
        // A marker of width w at 600 mm spans w * 700 / 600 px, and the tilt shortens one
        // direction by its cosine, so dividing by the cosine keeps the short edge at edge px. For
        // edge = 16 the width is 13.7 mm at no tilt and 17.9 mm at 40 degrees.
        m.width = edge * 600.0 / (TEST_FOCAL * std::cos(tilt * M_PI / 180.0));
        markerPose((i % 5 - 2) * 45.0, (i / 5 - 2) * 40.0, 600.0, tilt, 360.0 * uni(rng), m.pose);
        markers.push_back(m);
        placed.push_back({d, {}});
    }
    std::vector<std::vector<double>> corners;
    std::vector<unsigned char> frame = renderFrame(markers, &corners);
    for (size_t i = 0; i < placed.size(); i++) placed[i].corners = corners[i];
    // The Mat wraps the frame's own memory, so the blur changes frame itself. The noise comes
    // after it, or the blur would smooth the noise away.
    cv::Mat image((int)arParam.ysize, (int)arParam.xsize, CV_8UC3, frame.data());
    if (blur > 0.0) cv::GaussianBlur(image, image, cv::Size(0, 0), blur);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (unsigned char &v : frame) v = (unsigned char)std::clamp((int)std::lround(v + noise(rng)), 0, 255);
    return frame;
}

struct Tally {
    int found = 0, wrong = 0, placed = 0;
};

// One still frame read as the trainer reads it: fresh detection, then the
// acceptance. Returns the squares (refused ones have id -1), 0 on failure.
int readStill(unsigned char *pixels, ARMarkerInfo **info)
{
    arDetectMarkerReset();
    arAcceptMarkersReset();
    int count = 0;
    EXPECT_EQ(arDetectMarker(pixels, 100, info, &count), 0);
    arAcceptMarkers(pixels, *info, count, nullptr);
    return count;
}

int acceptedReads(unsigned char *pixels)
{
    ARMarkerInfo *info;
    const int count = readStill(pixels, &info);
    int reads = 0;
    for (int i = 0; i < count; i++) reads += info[i].id >= 0;
    return reads;
}

// A read's centre in observed pixels.
void observedCentre(const ARMarkerInfo &m, double *cx, double *cy)
{
    *cx = *cy = 0.0;
    for (int k = 0; k < 4; k++) {
        double ox, oy;
        arParamIdeal2Observ(arParam.dist_factor, m.vertex[k][0], m.vertex[k][1], &ox, &oy);
        *cx += ox / 4.0;
        *cy += oy / 4.0;
    }
}

// Reads the frame as the trainer does and scores each read by the marker under it.
void score(std::vector<unsigned char> &frame, const std::vector<Placed> &placed, Tally &t)
{
    ARMarkerInfo *info;
    const int count = readStill(frame.data(), &info);
    t.placed += (int)placed.size();
    for (int i = 0; i < count; i++) {
        if (info[i].id < 0) continue;
        double cx, cy;
        observedCentre(info[i], &cx, &cy);
        for (const Placed &p : placed) {
            const double px = (p.corners[0] + p.corners[4]) / 2.0, py = (p.corners[1] + p.corners[5]) / 2.0;
            if (std::hypot(cx - px, cy - py) > 6.0) continue;
            // The pattern's top-left corner must be where the design's is.
            const double *tl = info[i].vertex[(4 - info[i].dir) % 4];
            double ox, oy;
            arParamIdeal2Observ(arParam.dist_factor, tl[0], tl[1], &ox, &oy);
            if (info[i].id == p.design && std::hypot(ox - p.corners[0], oy - p.corners[1]) < 3.0)
                t.found++;
            else
                t.wrong++;
        }
    }
}

class LetterReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAr();
        useTestCamera();
    }
    void TearDown() override { resetAr(); }
};

TEST_F(LetterReadsTest, DesignsOneCharacterApartAreNeverConfusedAt16px)
{
    std::vector<LetterDesign> designs(2);
    ASSERT_TRUE(makeLetterDesign("K7", designs[0]));
    ASSERT_TRUE(makeLetterDesign("KZ", designs[1]));
    ASSERT_TRUE(loadLetterPatterns(designs));
    Tally t;
    std::vector<Placed> placed;
    for (unsigned seed = 1; seed <= 20; seed++) {  // 20 frames x 25 markers = 500 renders
        std::vector<unsigned char> frame = render(designs, 16.0, 0.0, seed, [](int i) { return i % 2; }, placed);
        // One marker a frame, the others covered with the background: a frame
        // keeps one read per id.
        for (size_t i = 0; i < placed.size(); i++) {
            std::vector<unsigned char> alone = frame;
            cv::Mat image((int)arParam.ysize, (int)arParam.xsize, CV_8UC3, alone.data());
            const cv::Vec3b background = image.at<cv::Vec3b>(2, 2);
            for (size_t j = 0; j < placed.size(); j++) {
                if (j == i) continue;
                std::vector<cv::Point> quad;
                for (int k = 0; k < 4; k++)
                    quad.emplace_back((int)placed[j].corners[2 * k], (int)placed[j].corners[2 * k + 1]);
                const cv::Rect box = cv::boundingRect(quad);
                cv::rectangle(image, box.tl() - cv::Point(6, 6), box.br() + cv::Point(6, 6), background, cv::FILLED);
            }
            score(alone, {placed[i]}, t);
        }
    }
    EXPECT_EQ(t.placed, 500);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.found, t.placed * 95 / 100) << "nearly all are read at all";
}

TEST_F(LetterReadsTest, BlurredMarkerOf22pxIsFound)
{
    std::vector<LetterDesign> designs;
    ASSERT_TRUE(makeLetterSet(7u, 25, designs));
    ASSERT_TRUE(loadLetterPatterns(designs));
    Tally t;
    std::vector<Placed> placed;
    for (unsigned seed = 1; seed <= 4; seed++) {
        std::vector<unsigned char> frame = render(designs, 22.0, 1.0, seed, [](int i) { return i; }, placed);
        score(frame, placed, t);
    }
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.found, t.placed * 99 / 100) << t.found << " of " << t.placed;
}

// One frame of the bench's kind read as the trainer reads it: its markers at
// lo..hi px placed and found, and every read of a marker not there.
void tallyFrame(BenchFrame &f, double lo, double hi, Tally &t)
{
    ARMarkerInfo *info;
    const int n = readStill(f.pixels.data(), &info);
    for (const BenchTruth &truth : f.truth) t.placed += truth.inView && truth.shortestEdge >= lo && truth.shortestEdge < hi;
    for (int i = 0; i < n; i++) {
        if (info[i].id < 0) continue;
        double cx, cy, tx = 0.0, ty = 0.0;
        observedCentre(info[i], &cx, &cy);
        const BenchTruth &truth = f.truth[info[i].id];
        for (int k = 0; k < 4; k++) tx += truth.vertex[k][0] / 4.0, ty += truth.vertex[k][1] / 4.0;
        const bool there = truth.known && std::hypot(cx - tx, cy - ty) <= std::max(3.0, truth.shortestEdge / 2.0);
        t.wrong += !there;
        t.found += there && truth.inView && truth.shortestEdge >= lo && truth.shortestEdge < hi;
    }
}

// Markers of letter set seed at lo..hi px in frames of the bench's kind
// (seeded layouts through the virtual camera) under condition. The tests'
// seeds stay below IDENTIFY_DRAWN_SEED_MIN, where ar-identify never draws.
Tally smallReads(unsigned seed, const IdentifyCondition &condition, int count, double lo, double hi)
{
    Tally t;
    std::vector<LetterDesign> designs;
    std::vector<BenchFrame> frames;
    if (!makeLetterSet(seed, 25, designs) || !loadLetterPatterns(designs) ||
        !makeLetterFrames(designs, condition, count, seed, frames))
        return t;
    for (BenchFrame &f : frames) tallyFrame(f, lo, hi, t);
    return t;
}

// The virtual camera reads a print from its texture pyramid, as a renderer
// does: at 12..20 px the pattern area is a few blocks of 2 or 4 cells, which
// no Gaussian footprint gives.
TEST_F(LetterReadsTest, SmallMarkersReadFromATexturePyramidAreFound)
{
    const Tally t = smallReads(613u, IDENTIFY_CONDITIONS[0], 20, 12.0, 20.0);
    ASSERT_GT(t.placed, 60);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.found, t.placed * 7 / 8) << t.found << " of " << t.placed;
}

// Under a lens blur a 14..20 px marker barely tells designs that share a
// character apart when each square may take its own blur; the frame's
// clearly read markers show the camera's, and under it they are found.
TEST_F(LetterReadsTest, BlurredSmallMarkersAreReadUnderTheFramesBlur)
{
    const Tally t = smallReads(5u, IDENTIFY_CONDITIONS[1], 30, 14.0, 20.0);
    ASSERT_GT(t.placed, 100);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.found, t.placed * 23 / 25) << t.found << " of " << t.placed;
}

// The frame's blur is measured on its clear reads; where the camera's focus
// changes across the frame (a table seen obliquely) a second look under that
// blur must not name a wrong design: one half of each frame sharp, the other
// blurred.
TEST_F(LetterReadsTest, FramesHalfInFocusGiveNoWrongIds)
{
    std::vector<LetterDesign> designs;
    ASSERT_TRUE(makeLetterSet(7u, 25, designs));
    ASSERT_TRUE(loadLetterPatterns(designs));
    const IdentifyCondition sharp = {"noise 3", 3.0, 0.0}, blurred = {"noise 3, blur 1.3", 3.0, 1.3};
    for (int right = 0; right < 2; right++) {
        std::vector<BenchFrame> frames, other;
        ASSERT_TRUE(makeLetterFrames(designs, right ? sharp : blurred, 30, 7u, frames));
        ASSERT_TRUE(makeLetterFrames(designs, right ? blurred : sharp, 30, 7u, other));
        Tally t;
        const size_t row = (size_t)arParam.xsize * 3;
        for (size_t f = 0; f < frames.size(); f++) {
            for (size_t i = row / 2; i < frames[f].pixels.size(); i += row)
                std::copy(other[f].pixels.begin() + i, other[f].pixels.begin() + i + row / 2, frames[f].pixels.begin() + i);
            tallyFrame(frames[f], 20.0, 1e9, t);
        }
        EXPECT_EQ(t.wrong, 0) << (right ? "right" : "left") << " half blurred";
        EXPECT_GE(t.found, t.placed * 97 / 100) << t.found << " of " << t.placed;
    }
}

// An anodised block with a bore, seen small through a lens blur, is a round
// light blob in a dark square, as a blurred letter design nearly is.
TEST_F(LetterReadsTest, BlurredBoresInDarkBlocksGiveNoRead)
{
    std::vector<LetterDesign> designs;
    ASSERT_TRUE(makeLetterSet(617u, 25, designs));
    ASSERT_TRUE(loadLetterPatterns(designs));
    std::vector<LetterDesign> blocks(25);
    std::mt19937 rng(5);
    for (LetterDesign &b : blocks) {
        cv::Mat m(LETTER_DESIGN_SIDE, LETTER_DESIGN_SIDE, CV_8UC1, cv::Scalar(0));
        cv::circle(m, cv::Point(128, 128), 20 + (int)(rng() % 70), cv::Scalar(60 + (int)(rng() % 196)), cv::FILLED);
        b.grey.assign(m.data, m.data + m.total());
    }
    int reads = 0;
    std::vector<Placed> placed;
    for (unsigned seed = 1; seed <= 40; seed++)
        for (double blur : {1.0, 1.3}) {
            std::vector<unsigned char> frame = render(blocks, 14.0 + seed % 9, blur, seed, [](int i) { return i; }, placed);
            reads += acceptedReads(frame.data());
        }
    EXPECT_EQ(reads, 0);
}

// Marker-free frames of the bench's kinds (other fiducials, chessboards,
// blocks, text, mounts), read with the trainer's own 25 patterns.
TEST_F(LetterReadsTest, MarkerFreeFramesGiveNoReadWithTheTrainersPatterns)
{
    std::vector<BenchFrame> frames;
    std::vector<std::vector<int>> kind;
    ASSERT_TRUE(makeNegativeFrames(IDENTIFY_CONDITIONS[0], 100, 901u, frames, kind));
    ASSERT_TRUE(loadBenchPatterns());
    int reads = 0;
    for (BenchFrame &f : frames) reads += acceptedReads(f.pixels.data());
    EXPECT_EQ(reads, 0);
}

}  // namespace
