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
//
// [SECTION] Calibrating from files
// [SECTION] Command line

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "video/image_header.h"
#include "ar/param.h"
#include "tools/calibrate/calibration.h"
#include "tools/calibrate/live_calibration.h"
#include "platform/command_line.h"

//-----------------------------------------------------------------------------
// [SECTION] Calibrating from files
//-----------------------------------------------------------------------------

namespace {

// A 640 x 480 webcam of the usual 60-degree class, as such calibrations come out.
const ARParam TYPICAL = {640,
                         480,
                         {{668.41237, 0.0, 322.84190, 0.0}, {0.0, 667.05102, 236.27433, 0.0}, {0.0, 0.0, 1.0, 0.0}},
                         {320.50000, 240.50000, 31.60000, 1.00712}};

int calibrate(int cols, int rows, double square, int w, int h, const char *out, const std::vector<std::string> &images)
{
    Calibration c;
    c.cols = cols;
    c.rows = rows;
    c.square = square;
    c.size = cv::Size(w, h);
    for (const std::string &name : images) {
        std::string problem;
        cv::Mat grey = readImageChecked(name, cv::IMREAD_GRAYSCALE, problem);
        if (grey.empty()) {
            if (problem.empty())
                std::fprintf(stderr, "calibrate: cannot read image %s\n", name.c_str());
            else
                std::fprintf(stderr, "calibrate: %s: %s\n", name.c_str(), problem.c_str());
            return 1;
        }
        if (c.size.width == 0) c.size = grey.size();
        if (grey.size() != c.size) {
            std::fprintf(stderr, "calibrate: %s is %dx%d, the others %dx%d\n", name.c_str(), grey.cols, grey.rows,
                         c.size.width, c.size.height);
            return 1;
        }
        std::vector<cv::Point2f> corners;
        if (!findBoard(c, grey, corners)) {
            std::printf("%s: board not found, skipped\n", name.c_str());
            continue;
        }
        addView(c, corners);
    }
    if (!solveCalibration(c)) {
        std::fprintf(stderr, "calibrate: the board was found in %zu images; at least 3 are needed\n", c.views.size());
        return 1;
    }
    std::printf("%zu images, reprojection error %.3f px, %.0f %% of the image covered\n", c.views.size(), c.rms,
                100.0 * coverage(c));
    return writeCalibration(c, out);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "calibrate",
                    "Camera parameter files in ARToolKit 2.x's format: from photos of a printed chessboard\n"
                    "(calibrate --board COLSxROWS --square MM -o OUT IMAGE...), live in a window that shows\n"
                    "the corners found, the views taken, the image area covered and the error after solving\n"
                    "(calibrate --camera N --board ... -o OUT), or the typical calibration of a 640 x 480\n"
                    "USB webcam that the trainer ships (calibrate --typical OUT).");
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
    int camera = -1, views = 0;
    std::string video;
    app.add_option("--camera", camera, "calibrate live from camera N in a window (see below)")
        ->type_name("N")
        ->check(wholeIn(0, 4095));
    app.add_option("--video", video, "calibrate live from any video source: camera:N, file:PATH, synthetic:SCENE")
        ->type_name("SOURCE");
    app.add_option("--views", views, "live: solve and end once N views are taken (default: Enter solves)")
        ->type_name("N")
        ->check(wholeIn(3, 1000));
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
    const bool live = camera >= 0 || !video.empty();
    if (live && !images.empty()) {
        std::fprintf(stderr, "calibrate: images or a live source, not both\n"
                             "Try 'calibrate --help' for more information.\n");
        return 2;
    }
    if (board.empty() || square <= 0.0 || out.empty() || (images.empty() && !live)) {
        std::fprintf(stderr, "calibrate: --board, --square, -o and at least one image are needed\n"
                             "Try 'calibrate --help' for more information.\n");
        return 2;
    }
    commandLineSize(board, 2, 16384, cols, rows);
    if (!size.empty())
        commandLineSize(size, 1, 16384, w, h);
    if (live) {
        Calibration c;
        c.cols = cols;
        c.rows = rows;
        c.square = square;
        return runLiveCalibration(c, video.empty() ? "camera:" + std::to_string(camera) : video, views, out.c_str());
    }
    return calibrate(cols, rows, square, w, h, out.c_str(), images);
}
