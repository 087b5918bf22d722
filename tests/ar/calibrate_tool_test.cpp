/*
 * Runs the calibrate program as a separate process and judges the camera files it writes. One test
 * renders its own chessboard views through a distorting lens, one gets undistorted views from
 * filmBoardViews, and one compares the --typical output byte for byte with a file of the source
 * tree. Each test asserts the exit status before it opens the result, because the file's contents
 * mean nothing after a failed run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/param.h"
#include "calibrate_views.h"
#include "support/program_run.h"

namespace {

// A lens of this kind, through which the chessboard views are rendered.
const cv::Matx33d K(650, 0, 321, 0, 648, 242, 0, 0, 1);
const double K1 = -0.12, K2 = 0.05;

// A printed chessboard of 9 x 7 squares (8 x 6 inner corners) of 25 mm, seen
// at a pose: rendered on ideal pixels, then remapped through the lens.
cv::Mat view(const cv::Vec3d &rvec, const cv::Vec3d &tvec)
{
    const int sq = 40;
    // One square of white is left round the 9 x 7 pattern, so the sheet is 11 x 9 squares, or 440
    // x 360 pixels, and the first black square starts at pixel (40, 40).
    cv::Mat board(9 * sq, 11 * sq, CV_8U, cv::Scalar(255));
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 9; c++)
            if ((r + c) % 2 == 0) cv::rectangle(board, cv::Rect(sq + c * sq, sq + r * sq, sq, sq), 0, -1);
    cv::Mat R;
    cv::Rodrigues(rvec, R);
    const cv::Matx33d Rm(R);
    // Points of the board have Z = 0, so the third column of the rotation drops out; the first two
    // columns and the translation form a homography from board millimetres to the camera.
    const cv::Matx33d plane(Rm(0, 0), Rm(0, 1), tvec[0], Rm(1, 0), Rm(1, 1), tvec[1], Rm(2, 0), Rm(2, 1), tvec[2]);
    // Pixel 40 becomes 40 x 25 / 40 - 25 = 0 mm and pixel 80 becomes 25 mm, so tvec is the place
    // of the outer corner of the first square, not of the sheet or the board's middle.
    const cv::Matx33d boardToMm(25.0 / sq, 0, -25.0, 0, 25.0 / sq, -25.0, 0, 0, 1);
    cv::Mat ideal;
    cv::warpPerspective(board, ideal, cv::Mat(K * plane * boardToMm), cv::Size(640, 480), cv::INTER_AREA,
                        cv::BORDER_CONSTANT, cv::Scalar(128));
    std::vector<cv::Point2f> observed, undistorted;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) observed.emplace_back((float)x, (float)y);
    const cv::Mat D = (cv::Mat_<double>(1, 5) << K1, K2, 0, 0, 0);
    // remap needs, for each output pixel, the place to read in the input. The output is the
    // distorted picture, so its pixels are undistorted here rather than the ideal ones distorted.
    // The last K turns the result back into pixels; without it the points would be normalised
    // coordinates.
    cv::undistortPoints(observed, undistorted, K, D, cv::noArray(), K);
    cv::Mat mx(480, 640, CV_32F), my(480, 640, CV_32F);
    for (int i = 0; i < 640 * 480; i++) {
        mx.at<float>(i / 640, i % 640) = undistorted[i].x;
        my.at<float>(i / 640, i % 640) = undistorted[i].y;
    }
    cv::Mat out;
    cv::remap(ideal, out, mx, my, cv::INTER_LINEAR);
    return out;
}

TEST(CalibrateToolTest, RecoversTheLensOfChessboardViews)
{
    const std::string dir = "/tmp/ar_calibrate_test_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    const double poses[][6] = {{0.3, 0.1, 0, -110, -80, 500},  {-0.3, 0.2, 0.1, -100, -90, 520},
                               {0.1, -0.4, -0.1, -120, -70, 480}, {0.4, 0.3, 0.2, -90, -100, 550},
                               {-0.2, -0.3, 0.3, -130, -60, 460}, {0.0, 0.5, 0, -110, -80, 600}};
    std::string images;
    for (size_t i = 0; i < sizeof poses / sizeof poses[0]; i++) {
        const std::string name = dir + "/view" + std::to_string(i) + ".png";
        ASSERT_TRUE(cv::imwrite(name, view({poses[i][0], poses[i][1], poses[i][2]}, {poses[i][3], poses[i][4], poses[i][5]})));
        images += " " + name;
    }
    const std::string out = dir + "/camera.dat";
    const std::string command = std::string(CALIBRATE_PATH) + " --board 8x6 --square 25 -o " + out + images + " >/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ARParam p;
    ASSERT_EQ(arParamLoad(out.c_str(), 1, &p), 0);
    EXPECT_EQ(p.xsize, 640);
    EXPECT_EQ(p.ysize, 480);
    EXPECT_NEAR(p.mat[0][0], 650.0, 3.0);
    EXPECT_NEAR(p.mat[1][1], 648.0, 3.0);
    EXPECT_NEAR(p.mat[0][2], 321.0, 2.0);
    EXPECT_NEAR(p.mat[1][2], 242.0, 2.0);
    // The file's one-term lens model reproduces the lens over the frame.
    double worst = 0.0;
    for (int y = 0; y <= 480; y += 40) {
        for (int x = 0; x <= 640; x += 40) {
            // The true lens is evaluated directly at an ideal pixel. At (0, 0), r2 is about 0.383
            // and d about 0.961, so the observed point should be near (12.4, 9.4).
            const double xn = (x - 321.0) / 650.0, yn = (y - 242.0) / 648.0, r2 = xn * xn + yn * yn;
            const double d = 1.0 + K1 * r2 + K2 * r2 * r2;
            double ox, oy;
            arParamIdeal2Observ(p.dist_factor, x, y, &ox, &oy);
            worst = std::max(worst, std::hypot(ox - (321.0 + 650.0 * xn * d), oy - (242.0 + 648.0 * yn * d)));
        }
    }
    EXPECT_LT(worst, 0.75);
    std::system(("rm -rf " + dir).c_str());
}

// Views filmed by the virtual camera through a known lens: the focal lengths
// come back within 1 %, the principal point within 2 px.
TEST(CalibrateToolTest, ViewsOfTheVirtualCameraGiveItsLensBack)
{
    const ScratchDir dir;
    ASSERT_TRUE(filmBoardViews(dir.path(), 10));
    const std::string out = dir.file("camera.dat");
    // The options are joined with = here and separated by a space in the test above, so both
    // spellings are covered.
    const ProgramRun run = runProgram(std::string(CALIBRATE_PATH) + " --board=8x6 --square=" +
                                          std::to_string(VIEW_SQUARE) + " -o " + out + " " + dir.path() + "/view_*.png",
                                      dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("10 images, reprojection error"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("of the image covered"), std::string::npos) << run.out;
    expectTheViewsLens(out);
}

TEST(CalibrateToolTest, TypicalFileIsTheShippedOne)
{
    const std::string out = "/tmp/ar_calibrate_typical_" + std::to_string(getpid()) + ".dat";
    const int status = std::system((std::string(CALIBRATE_PATH) + " --typical " + out + " >/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FILE *a = std::fopen(out.c_str(), "rb");
    const std::string shipped = std::string(std::getenv("OPTICORA_SOURCE_DIR") ? std::getenv("OPTICORA_SOURCE_DIR") : ".") +
                                "/Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat";
    FILE *b = std::fopen(shipped.c_str(), "rb");
    ASSERT_TRUE(a && b);
    // The buffers hold more than the 136 bytes expected, so a longer file shows up as a wrong
    // count instead of being cut to a matching length.
    char x[200], y[200];
    const size_t na = std::fread(x, 1, sizeof x, a), nb = std::fread(y, 1, sizeof y, b);
    std::fclose(a);
    std::fclose(b);
    std::remove(out.c_str());
    ASSERT_EQ(na, 136u);
    ASSERT_EQ(nb, 136u);
    // The strings are built with explicit lengths because the data is binary: a zero byte would
    // otherwise end the comparison early.
    EXPECT_EQ(std::string(x, na), std::string(y, nb));
}

}  // namespace
