/*
 * Checks the camera record from file to use: loading and saving, printing, fitting to another
 * image size, converting between observed and ideal points, and becoming the current record. Each
 * test starts from a reset library and a freshly loaded 640x480 sample, which serves as the
 * reference for the expected values. The expected numbers are those of that sample file, so
 * replacing it means revising them. Refused input is tested as well, including that a refusal
 * leaves earlier data unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "ar/param.h"
#include "ar_test_support.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id keeps test processes running at the same time from overwriting each other's
// files. Within one process the same name gives the same path.
std::string tempPath(const char *name)
{
    return "/tmp/ar_param_test_" + std::to_string(getpid()) + "_" + name;
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAr();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on an
        // unloaded sample.
        ASSERT_EQ(arParamLoad(arTestData("camera_para.dat").c_str(), 1, &sample), 0);
    }
    ARParam sample;
};

TEST_F(ParamTest, SampleFileReadsAsPublished)
{
    EXPECT_EQ(sample.xsize, 640);
    EXPECT_EQ(sample.ysize, 480);
    // The expected value is written to five decimals, hence the tolerance. Values such as 316.5
    // are exact in binary and are compared directly.
    EXPECT_NEAR(sample.mat[0][0], 700.95147, 1e-5);
    EXPECT_DOUBLE_EQ(sample.mat[0][2], 316.5);
    EXPECT_NEAR(sample.mat[1][1], 726.09418, 1e-5);
    EXPECT_DOUBLE_EQ(sample.mat[1][2], 241.5);
    EXPECT_DOUBLE_EQ(sample.mat[2][2], 1.0);
    EXPECT_DOUBLE_EQ(sample.dist_factor[0], 318.5);
    EXPECT_DOUBLE_EQ(sample.dist_factor[1], 263.5);
    EXPECT_DOUBLE_EQ(sample.dist_factor[2], 26.2);
    EXPECT_NEAR(sample.dist_factor[3], 1.0127565, 1e-7);
}

TEST_F(ParamTest, SaveWritesTheSameBytes)
{
    const std::string out = tempPath("roundtrip.dat");
    ASSERT_EQ(arParamSave(out.c_str(), 1, &sample), 0);
    EXPECT_EQ(readBytes(out), readBytes(arTestData("camera_para.dat")));
    // Two records back to back, read back in one call.
    ARParam second = sample, a, b;
    // A different width tells the two records apart, so reading the first one twice or swapping
    // them would show.
    second.xsize = 320;
    ASSERT_EQ(arParamSave(out.c_str(), 2, &sample, &second), 0);
    ASSERT_EQ(arParamLoad(out.c_str(), 2, &a, &b), 0);
    EXPECT_EQ(a.xsize, 640);
    EXPECT_EQ(b.xsize, 320);
    std::remove(out.c_str());
}

TEST_F(ParamTest, DispPrintsTheToolkitText)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(arParamDisp(&sample), 0);
    // The space before the line break in each matrix row is part of the expected text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "--------------------------------------\n"
              "SIZE = 640, 480\n"
              "Distortion factor = 318.500000 263.500000 26.200000 1.012757\n"
              "700.95147 0.00000 316.50000 0.00000 \n"
              "0.00000 726.09418 241.50000 0.00000 \n"
              "0.00000 0.00000 1.00000 0.00000 \n"
              "--------------------------------------\n");
}

TEST_F(ParamTest, ChangeSizeScalesAlikeAndCropsAboutTheCentre)
{
    // The scale is the larger of the two side ratios, so the scaled picture covers the image and
    // the excess is cut equally from both ends. For 1280x720 the ratios are 2 and 1.5; scale 2
    // gives 1280x960, and (960 - 720) / 2 = 120 rows go at each end. For 4000x600 scale 6.25 gives
    // a height of 3000, of which 600 is 20 %, below the 25 % limit, so it is refused.
    const struct {
        const char *name;
        int w, h;
        int kind;
        double scale, cropX, cropY;
        const char *text;
    } cases[] = {
        {"same size", 640, 480, AR_FIT_AS_IS, 1.0, 0.0, 0.0, "camera file of 640x480 used as is"},
        {"same aspect", 320, 240, AR_FIT_SCALED, 0.5, 0.0, 0.0, "camera file of 640x480 scaled by 0.5 to 320x240"},
        {"other aspect", 1280, 720, AR_FIT_CROPPED, 2.0, 0.0, 120.0,
         "camera file of 640x480 scaled by 2 to 1280x960 and cropped to 1280x720 (120 rows cut at the top and at the "
         "bottom)"},
        {"portrait photo", 1920, 3800, AR_FIT_CROPPED, 3800.0 / 480.0, (640.0 * 3800.0 / 480.0 - 1920.0) / 2.0, 0.0,
         "camera file of 640x480 scaled by 7.917 to 5066.7x3800 and cropped to 1920x3800 (1573.3 columns cut at the "
         "left and at the right)"},
        {"panorama strip", 4000, 600, AR_FIT_REFUSED, 6.25, 0.0, 0.0,
         "camera file of 640x480 refused for an image of 4000x600: cropped to that aspect it would keep 20 % of its "
         "height (at least 25 %); use a camera file made for this aspect"},
        {"no size", 0, 480, AR_FIT_REFUSED, 0.0, 0.0, 0.0, "camera file of 640x480 cannot serve an image of 0x480"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ARParamFit fit = arParamFit(&sample, c.w, c.h);
        EXPECT_EQ(fit.kind, c.kind);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(arParamFitText(&sample, c.w, c.h), c.text);
        // Starts at zero so that the refused cases can see whether anything was written to it.
        ARParam out = {};
        if (c.kind == AR_FIT_REFUSED) {
            EXPECT_EQ(arParamChangeSize(&sample, c.w, c.h, &out), -1);
            EXPECT_EQ(out.xsize, 0) << "left untouched";
            // A refused size has no record to examine, so the crop and lens checks below do not
            // apply.
            continue;
        }
        EXPECT_NEAR(fit.cropX, c.cropX, 1e-9);
        EXPECT_NEAR(fit.cropY, c.cropY, 1e-9);
        ASSERT_EQ(arParamChangeSize(&sample, c.w, c.h, &out), 0);
        EXPECT_EQ(out.xsize, c.w);
        EXPECT_EQ(out.ysize, c.h);
        // Never stretched: one focal scale on both axes.
        EXPECT_DOUBLE_EQ(out.mat[0][0], sample.mat[0][0] * c.scale);
        EXPECT_DOUBLE_EQ(out.mat[1][1], sample.mat[1][1] * c.scale);
        EXPECT_DOUBLE_EQ(out.mat[2][2], 1.0);
        // This factor does not depend on the pixel size, so it must come through scaling and
        // cropping unchanged.
        EXPECT_DOUBLE_EQ(out.dist_factor[3], sample.dist_factor[3]);
        // Every ideal point lands where the scaled record puts it, less the crop.
        for (double ix : {0.0, 316.5, 640.0})
            for (double iy : {0.0, 241.5, 480.0}) {
                double sx, sy, fx, fy;
                // Two routes to the same point: distort in the sample and then scale and crop, or
                // scale and crop first and distort with the new record. At 1280x720 the ideal
                // point (316.5, 241.5) enters the second route as (633, 363).
                arParamIdeal2Observ(sample.dist_factor, ix, iy, &sx, &sy);
                arParamIdeal2Observ(out.dist_factor, ix * c.scale - c.cropX, iy * c.scale - c.cropY, &fx, &fy);
                // The tolerance grows with the scale because an error in sample pixels is enlarged
                // by the same factor.
                EXPECT_NEAR(fx, sx * c.scale - c.cropX, 1e-6 * c.scale) << ix << "," << iy;
                EXPECT_NEAR(fy, sy * c.scale - c.cropY, 1e-6 * c.scale) << ix << "," << iy;
            }
        // The image lies inside the record's field, so the lens model is never
        // used beyond the radius it was calibrated to.
        const double x0 = sample.dist_factor[0], y0 = sample.dist_factor[1];
        // Distance from the distortion centre to the farthest corner of the sample image. With the
        // centre at (318.5, 263.5) the larger reaches are 321.5 and 263.5, about 415.7 pixels.
        const double field = std::hypot(std::max(x0, 640.0 - x0), std::max(y0, 480.0 - y0));
        // The corners are the farthest points of a rectangle, so testing four of them covers the
        // whole image. Dividing by the scale brings the distance back to sample pixels; at the
        // sample's own size it equals the limit, hence the small allowance for rounding.
        for (double x : {0.0, (double)c.w})
            for (double y : {0.0, (double)c.h})
                EXPECT_LE(std::hypot(x - out.dist_factor[0], y - out.dist_factor[1]) / c.scale, field + 1e-9);
    }
    EXPECT_DOUBLE_EQ(arParamFit(&sample, 320, 240).cropX, 0.0);
    ARParam same;
    ASSERT_EQ(arParamChangeSize(&sample, 640, 480, &same), 0);
    // Comparing bytes also catches a change in the last bit, which EXPECT_DOUBLE_EQ would let
    // pass.
    EXPECT_EQ(std::memcmp(&same, &sample, sizeof same), 0) << "the trainer's own size: the record itself";
    ARParam bad = sample, out;
    // A record without a width gives no ratio to scale by, so it must be refused even for a valid
    // target size.
    bad.xsize = 0;
    EXPECT_EQ(arParamChangeSize(&bad, 320, 240, &out), -1);
}

// Goes from observed to ideal and back on a 40 pixel grid that includes the image borders, where
// the distortion is strongest. The round trip has to agree to 0.01 pixel, not exactly.
TEST_F(ParamTest, ObservedAndIdealAreInverse)
{
    for (int y = 0; y <= 480; y += 40) {
        for (int x = 0; x <= 640; x += 40) {
            double ix, iy, ox, oy;
            arParamObserv2Ideal(sample.dist_factor, x, y, &ix, &iy);
            arParamIdeal2Observ(sample.dist_factor, ix, iy, &ox, &oy);
            EXPECT_NEAR(ox, x, 0.01) << x << "," << y;
            EXPECT_NEAR(oy, y, 0.01) << x << "," << y;
        }
    }
    double ix, iy;
    // The distortion centre itself is not displaced, so here the result must match without the
    // wider tolerance.
    arParamObserv2Ideal(sample.dist_factor, 318.5, 263.5, &ix, &iy);
    EXPECT_DOUBLE_EQ(ix, 318.5);
    EXPECT_DOUBLE_EQ(iy, 263.5);
    // Barrel distortion: the ideal corner lies farther out than the observed.
    arParamObserv2Ideal(sample.dist_factor, 0, 0, &ix, &iy);
    EXPECT_LT(ix, 0.0);
    EXPECT_LT(iy, 0.0);
}

TEST_F(ParamTest, InitCparamMakesTheRecordCurrent)
{
    // Holds only because SetUp resets the library; loading the sample does not make it current.
    EXPECT_EQ(arParam.xsize, 0);
    ASSERT_EQ(arInitCparam(&sample), 0);
    EXPECT_EQ(arParam.xsize, 640);
    EXPECT_DOUBLE_EQ(arParam.mat[0][0], sample.mat[0][0]);
    ARParam empty = {};
    EXPECT_EQ(arInitCparam(&empty), -1);
    // The refused empty record must not have replaced the one set before.
    EXPECT_EQ(arParam.xsize, 640);
}

TEST_F(ParamTest, BadFilesGiveMinusOne)
{
    const std::string good = readBytes(arTestData("camera_para.dat"));
    // Explicit lengths are needed because the zero bytes would otherwise end the strings early.
    const std::string nan("\x7f\xf8\0\0\0\0\0\0", 8), zero(8, '\0'), huge("\x7f\xff\xff\xff", 4);
    // Each case damages one part of the good file by its byte position: width at 0, height at 4,
    // the matrix from 8 and the last distortion factor at 128. Two 4-byte sizes, twelve doubles
    // and four more doubles make 136 bytes, so 135 is one byte short.
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, 135)},
        {"header only", good.substr(0, 8)},
        {"NaN in mat", good.substr(0, 8) + nan + good.substr(16)},
        {"zero distortion scale", good.substr(0, 128) + zero},
        {"absurd width", huge + good.substr(4)},
        {"zero height", good.substr(0, 4) + std::string(4, '\0') + good.substr(8)},
    };
    for (const auto &c : cases) {
        const std::string path = tempPath("bad.dat");
        writeBytes(path, c.bytes);
        ARParam p = sample;
        EXPECT_EQ(arParamLoad(path.c_str(), 1, &p), -1) << c.name;
        std::remove(path.c_str());
    }
    ARParam p;
    EXPECT_EQ(arParamLoad("/nonexistent/camera_para.dat", 1, &p), -1);
    // A count of zero is an error, even though the file itself is good.
    EXPECT_EQ(arParamLoad(arTestData("camera_para.dat").c_str(), 0, &p), -1);
    ARParam a, b;
    EXPECT_EQ(arParamLoad(arTestData("camera_para.dat").c_str(), 2, &a, &b), -1) << "second record missing";
}

TEST_F(ParamTest, ShippedCameraFileIsAPlausible640x480Webcam)
{
    ARParam p;
    ASSERT_EQ(arParamLoad(arRepoFile("Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat").c_str(), 1, &p),
              0);
    EXPECT_EQ(p.xsize, 640);
    EXPECT_EQ(p.ysize, 480);
    // For an image 640 wide these limits correspond to a horizontal view of about 71 down to 39
    // degrees.
    EXPECT_GT(p.mat[0][0], 450.0);
    EXPECT_LT(p.mat[0][0], 900.0);
    // Nearly equal focal lengths mean nearly square pixels. The sample record would fail this, as
    // 700.95 / 726.09 is about 0.965.
    EXPECT_NEAR(p.mat[0][0] / p.mat[1][1], 1.0, 0.02);
    // The optical centre may lie up to 20 pixels from the image centre (320, 240) on each axis.
    EXPECT_NEAR(p.mat[0][2], 320.0, 20.0);
    EXPECT_NEAR(p.mat[1][2], 240.0, 20.0);
}

}  // namespace
