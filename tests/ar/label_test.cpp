// The labelling against OpenCV's: the same regions (as sets of pixels) on
// random and structured pictures, in both processing modes, and the label
// image clean of an earlier frame's regions.
#include "ar/label.h"

#include <gtest/gtest.h>

#include <map>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar_test_support.h"

namespace {

const int THRESH = 100;

struct LabelTest : ::testing::Test {
    void SetUp() override
    {
        useTestCamera();
        arImageProcMode = AR_IMAGE_PROC_IN_FULL;
        arDebug = 0;
    }
    void TearDown() override { arImageProcMode = AR_IMAGE_PROC_IN_FULL; }
};

// A BGR frame of blobs: dark where mask is set.
std::vector<unsigned char> frameOf(const cv::Mat &mask)
{
    std::vector<unsigned char> frame(static_cast<size_t>(mask.total()) * 3, 220);
    for (int y = 0; y < mask.rows; y++)
        for (int x = 0; x < mask.cols; x++)
            if (mask.at<unsigned char>(y, x)) {
                unsigned char *p = &frame[(static_cast<size_t>(y) * mask.cols + x) * 3];
                p[0] = p[1] = p[2] = 20;
            }
    return frame;
}

// Pictures the labelling must get right: specks, diagonal chains (8-connected
// only through a corner), combs whose teeth join far below, rings.
cv::Mat pictureOf(int kind, int w, int h, unsigned seed)
{
    cv::Mat mask(h, w, CV_8UC1, cv::Scalar(0));
    std::mt19937 random(seed);
    switch (kind) {
    case 0:   // noise of many densities
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                mask.at<unsigned char>(y, x) = static_cast<int>(random() % 100) < x * 60 / w ? 255 : 0;
        break;
    case 1:   // diagonals
        for (int d = 0; d < w + h; d += 7)
            for (int i = 0; i < h; i++)
                if (d - i >= 0 && d - i < w) mask.at<unsigned char>(i, d - i) = 255;
        break;
    case 2:   // combs: teeth from the top joined by a bar near the bottom, in a U and a W
        for (int x = 20; x < w - 20; x += 6) cv::line(mask, {x, 10}, {x, h - 40}, cv::Scalar(255), 2);
        cv::line(mask, {20, h - 40}, {w - 20, h - 40}, cv::Scalar(255), 2);
        break;
    default:   // rings, squares and filled blobs of random sizes
        for (int n = 0; n < 60; n++) {
            cv::Point c(random() % w, random() % h);
            int r = 3 + random() % 40;
            if (n % 3 == 0)
                cv::circle(mask, c, r, cv::Scalar(255), 1 + random() % 4);
            else if (n % 3 == 1)
                cv::rectangle(mask, c, c + cv::Point(r, r), cv::Scalar(255), 3);
            else
                cv::circle(mask, c, r / 2, cv::Scalar(255), cv::FILLED);
        }
    }
    return mask;
}

// Every region of ours is one region of OpenCV's and the other way round,
// on the pixels inside the one-pixel frame (which count as light).
void expectSameRegions(const cv::Mat &binary)
{
    const int w = binary.cols, h = binary.rows;
    cv::Mat inner = binary.clone();
    inner.row(0).setTo(0);
    inner.row(h - 1).setTo(0);
    inner.col(0).setTo(0);
    inner.col(w - 1).setTo(0);
    cv::Mat theirs;
    cv::connectedComponents(inner, theirs, 8, CV_32S);
    ASSERT_EQ(arLabelWidth(), w);
    ASSERT_EQ(arLabelHeight(), h);
    const int *ours = arLabelImage();
    std::map<int, int> oursToTheirs, theirsToOurs;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int a = ours[static_cast<size_t>(y) * w + x], b = theirs.at<int>(y, x);
            ASSERT_EQ(a == 0, b == 0) << "at " << x << ", " << y;
            if (a == 0) continue;
            auto ab = oursToTheirs.emplace(a, b), ba = theirsToOurs.emplace(b, a);
            ASSERT_EQ(ab.first->second, b) << "our region " << a << " spans two of OpenCV's, at " << x << ", " << y;
            ASSERT_EQ(ba.first->second, a) << "OpenCV's region " << b << " is split, at " << x << ", " << y;
        }
}

TEST_F(LabelTest, RegionsAreOpenCVsInBothModes)
{
    struct Case {
        int kind;
        int mode;
    };
    const Case cases[] = {{0, AR_IMAGE_PROC_IN_FULL}, {1, AR_IMAGE_PROC_IN_FULL}, {2, AR_IMAGE_PROC_IN_FULL},
                          {3, AR_IMAGE_PROC_IN_FULL}, {0, AR_IMAGE_PROC_IN_HALF}, {3, AR_IMAGE_PROC_IN_HALF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "picture " << c.kind << ", mode " << c.mode);
        arImageProcMode = c.mode;
        const cv::Mat mask = pictureOf(c.kind, arParam.xsize, arParam.ysize, 7 + c.kind);
        const std::vector<unsigned char> frame = frameOf(mask);
        const ARRegion *regions = nullptr;
        ASSERT_GE(arLabeling(frame.data(), THRESH, &regions), 0);
        cv::Mat sampled = mask;
        if (c.mode == AR_IMAGE_PROC_IN_HALF) {
            sampled = cv::Mat(mask.rows / 2, mask.cols / 2, CV_8UC1);
            for (int y = 0; y < sampled.rows; y++)
                for (int x = 0; x < sampled.cols; x++) sampled.at<unsigned char>(y, x) = mask.at<unsigned char>(2 * y, 2 * x);
        }
        expectSameRegions(sampled);
    }
}

// The kept regions come in raster order of their first pixel, which carries
// their label, and their figures are those of their pixels.
TEST_F(LabelTest, KeptRegionsInRasterOrderWithTheirOwnFigures)
{
    const cv::Mat mask = pictureOf(3, arParam.xsize, arParam.ysize, 11);
    const std::vector<unsigned char> frame = frameOf(mask);
    const ARRegion *regions = nullptr;
    const int count = arLabeling(frame.data(), THRESH, &regions);
    ASSERT_GT(count, 3);
    const int *labels = arLabelImage();
    const int w = arLabelWidth();
    for (int i = 0; i < count; i++) {
        const ARRegion &r = regions[i];
        if (i > 0) {
            const ARRegion &p = regions[i - 1];
            EXPECT_TRUE(p.startY < r.startY || (p.startY == r.startY && p.startX < r.startX));
        }
        EXPECT_EQ(labels[static_cast<size_t>(r.startY) * w + r.startX], r.label);
        int area = 0;
        long sx = 0;
        for (int y = r.ymin; y <= r.ymax; y++)
            for (int x = r.xmin; x <= r.xmax; x++)
                if (labels[static_cast<size_t>(y) * w + x] == r.label) {
                    area++;
                    sx += x;
                }
        EXPECT_EQ(area, r.area);
        EXPECT_NEAR(r.pos[0], static_cast<double>(sx) / area, 1e-9);
    }
}

// A frame after a busy one: none of the busy frame's labels stay behind.
TEST_F(LabelTest, NothingOfTheLastFrameStaysInTheLabels)
{
    const ARRegion *regions = nullptr;
    const std::vector<unsigned char> busy = frameOf(pictureOf(0, arParam.xsize, arParam.ysize, 3));
    ASSERT_GE(arLabeling(busy.data(), THRESH, &regions), 0);
    const cv::Mat sparse = pictureOf(3, arParam.xsize, arParam.ysize, 5);
    const std::vector<unsigned char> frame = frameOf(sparse);
    ASSERT_GE(arLabeling(frame.data(), THRESH, &regions), 0);
    expectSameRegions(sparse);
}

}  // namespace
