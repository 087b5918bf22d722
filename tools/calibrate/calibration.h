#pragma once
// Chessboard calibration into ARToolKit 2.x's camera file: views of a printed
// board are collected (its inner corners found to sub-pixel), the image area
// they cover is kept as a coarse map, and OpenCV's solution is turned into the
// file's one-term lens model.

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "ar/param.h"

// The coverage map: the image split into COVER_COLS x COVER_ROWS cells.
const int COVER_COLS = 8;  // 4:3, as the camera's frame
const int COVER_ROWS = 6;

struct Calibration {
    // settings
    int cols = 0, rows = 0;  // inner corners of the board
    double square = 0;       // side of a square, mm
    cv::Size size;           // image size (of the first view when not given)
    // views taken
    std::vector<std::vector<cv::Point2f>> views;
    bool covered[COVER_ROWS][COVER_COLS] = {};
    // the solution
    double rms = -1;  // reprojection error in pixels, -1 before solving
    ARParam param = {};
};

// The board's inner corners in a grey image (sub-pixel); false when not found.
bool findBoard(const Calibration &c, const cv::Mat &grey, std::vector<cv::Point2f> &corners);

// Whether corners differ from every view taken by more than minShift pixels
// (mean over the corners), so a still board is not taken twice.
bool isNewView(const Calibration &c, const std::vector<cv::Point2f> &corners, double minShift);

// Adds a view and marks the cells its corners fall in.
void addView(Calibration &c, const std::vector<cv::Point2f> &corners);

// Share of the coverage map's cells with a corner in them, 0..1.
double coverage(const Calibration &c);

// Solves from the views (at least 3); false when there are too few.
bool solveCalibration(Calibration &c);

// Prints the file's text (arParamDisp) and writes it to out: 0, or 1 after
// printing why not.
int writeCalibration(const Calibration &c, const char *out);
