// calibrate: camera parameter files in ARToolKit 2.x's format.
//
//   calibrate --board COLSxROWS --square MM [--size WxH] -o OUT IMAGE...
//       calibrates from photos of a printed chessboard (COLS x ROWS inner
//       corners, squares of MM) with OpenCV and writes OUT;
//   calibrate --typical OUT
//       writes the typical calibration of a 640 x 480 USB webcam that the
//       trainer ships (Data/_camera_para/...), for users without their own.
//
// The file's lens model has one radial term about a centre (x0, y0) and a
// scale s: observed = c + s d (1 - k s^2 |d|^2) for an ideal offset d. It is
// fitted to OpenCV's radial model over the whole frame.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/param.h"
#include "platform/command_line.h"

namespace {

// A 640 x 480 webcam of the usual 60-degree class, as such calibrations come out.
const ARParam TYPICAL = {640,
                         480,
                         {{668.41237, 0.0, 322.84190, 0.0}, {0.0, 667.05102, 236.27433, 0.0}, {0.0, 0.0, 1.0, 0.0}},
                         {320.50000, 240.50000, 31.60000, 1.00712}};

// Least squares of observed radius = a r + b r^3 against OpenCV's model, on a
// grid over the frame; s = a, k = -b / s^3.
void fitDistortion(const cv::Mat &K, const cv::Mat &D, int w, int h, double dist[4])
{
    const double fx = K.at<double>(0, 0), fy = K.at<double>(1, 1);
    const double cx = K.at<double>(0, 2), cy = K.at<double>(1, 2);
    const double k1 = D.at<double>(0), k2 = D.at<double>(1), k3 = D.total() > 4 ? D.at<double>(4) : 0.0;
    double s11 = 0.0, s13 = 0.0, s33 = 0.0, t1 = 0.0, t3 = 0.0;
    for (int y = 0; y <= h; y += 8) {
        for (int x = 0; x <= w; x += 8) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r == 0.0) continue;
            const double rn2 = (dx / fx) * (dx / fx) + (dy / fy) * (dy / fy);
            const double obs = r * (1.0 + k1 * rn2 + k2 * rn2 * rn2 + k3 * rn2 * rn2 * rn2);
            const double r3 = r * r * r;
            s11 += r * r;
            s13 += r * r3;
            s33 += r3 * r3;
            t1 += r * obs;
            t3 += r3 * obs;
        }
    }
    const double det = s11 * s33 - s13 * s13;
    const double a = (t1 * s33 - t3 * s13) / det, b = (s11 * t3 - s13 * t1) / det;
    dist[0] = cx;
    dist[1] = cy;
    dist[2] = -b / (a * a * a) * 100000000.0;
    dist[3] = a;
}

int calibrate(int cols, int rows, double square, int w, int h, const char *out, const std::vector<std::string> &images)
{
    std::vector<cv::Point3f> board;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) board.emplace_back((float)(c * square), (float)(r * square), 0.0f);
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    cv::Size size(w, h);
    for (const std::string &name : images) {
        cv::Mat grey = cv::imread(name, cv::IMREAD_GRAYSCALE);
        if (grey.empty()) {
            std::fprintf(stderr, "calibrate: cannot read image %s\n", name.c_str());
            return 1;
        }
        if (w == 0) size = grey.size();
        if (grey.size() != size) {
            std::fprintf(stderr, "calibrate: %s is %dx%d, the others %dx%d\n", name.c_str(), grey.cols, grey.rows,
                         size.width, size.height);
            return 1;
        }
        std::vector<cv::Point2f> corners;
        if (!cv::findChessboardCorners(grey, cv::Size(cols, rows), corners)) {
            std::printf("%s: board not found, skipped\n", name.c_str());
            continue;
        }
        cv::cornerSubPix(grey, corners, cv::Size(5, 5), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.01));
        objectPoints.push_back(board);
        imagePoints.push_back(corners);
    }
    if (imagePoints.size() < 3) {
        std::fprintf(stderr, "calibrate: the board was found in %zu images; at least 3 are needed\n", imagePoints.size());
        return 1;
    }
    cv::Mat K, D;
    std::vector<cv::Mat> rvecs, tvecs;
    const double rms = cv::calibrateCamera(objectPoints, imagePoints, size, K, D, rvecs, tvecs,
                                           cv::CALIB_ZERO_TANGENT_DIST);
    ARParam param = {};
    param.xsize = size.width;
    param.ysize = size.height;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) param.mat[r][c] = K.at<double>(r, c);
    fitDistortion(K, D, size.width, size.height, param.dist_factor);
    std::printf("%zu images, reprojection error %.3f px\n", imagePoints.size(), rms);
    arParamDisp(&param);
    if (arParamSave(out, 1, &param) < 0) {
        std::fprintf(stderr, "calibrate: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "calibrate",
                    "Camera parameter files in ARToolKit 2.x's format: from photos of a printed chessboard\n"
                    "(calibrate --board COLSxROWS --square MM -o OUT IMAGE...), or the typical calibration\n"
                    "of a 640 x 480 USB webcam that the trainer ships (calibrate --typical OUT).");
    std::string board, size, out, typical;
    double square = 0.0;
    std::vector<std::string> images;
    const auto sizeCheck = [](int low) {
        return textCheck("WxH of whole numbers from " + std::to_string(low) + " to 16384", [low](const std::string &t) {
            int w, h;
            return commandLineSize(t, low, 16384, w, h);
        });
    };
    app.add_option("IMAGE", images, "photos of the board");
    app.add_option("--board", board, "inner corners of the chessboard")->type_name("COLSxROWS")->check(sizeCheck(2));
    app.add_option("--square", square, "side of a square in mm")->type_name("MM")->check(numberBetween(0, 10000));
    app.add_option("--size", size, "image size expected (default: the first image's)")
        ->type_name("WxH")
        ->check(sizeCheck(1));
    app.add_option("-o,--output", out, "camera parameter file written")->type_name("OUT");
    app.add_option("--typical", typical, "write the typical webcam calibration to OUT instead")->type_name("OUT");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;

    if (!typical.empty()) {
        if (arParamSave(typical.c_str(), 1, &TYPICAL) < 0) {
            std::fprintf(stderr, "calibrate: cannot write %s\n", typical.c_str());
            return 1;
        }
        arParamDisp(&TYPICAL);
        return 0;
    }
    int cols = 0, rows = 0, w = 0, h = 0;
    if (board.empty() || square <= 0.0 || out.empty() || images.empty()) {
        std::fprintf(stderr, "calibrate: --board, --square, -o and at least one image are needed\n"
                             "Try 'calibrate --help' for more information.\n");
        return 2;
    }
    commandLineSize(board, 2, 16384, cols, rows);
    if (!size.empty())
        commandLineSize(size, 1, 16384, w, h);
    return calibrate(cols, rows, square, w, h, out.c_str(), images);
}
