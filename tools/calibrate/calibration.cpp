// The calibration: chessboard views gathered, solved and written as a camera file.
//
// [SECTION] Distortion in the camera file's form
// [SECTION] Views - finding the board, new views, coverage
// [SECTION] Solving and writing

#include "tools/calibrate/calibration.h"

#include <cmath>
#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

//-----------------------------------------------------------------------------
// [SECTION] Distortion in the camera file's form
//-----------------------------------------------------------------------------

namespace {

// Least squares of observed radius = a r + b r^3 against OpenCV's model, on a
// grid over the frame; s = a, k = -b / s^3.
void fitDistortion(const cv::Mat &K, const cv::Mat &D, int w, int h, double dist[4])
{
    const double fx = K.at<double>(0, 0), fy = K.at<double>(1, 1);
    const double cx = K.at<double>(0, 2), cy = K.at<double>(1, 2);
    // The third radial term is read only when OpenCV returned more than four coefficients; its
    // order is k1, k2, p1, p2, k3.
    const double k1 = D.at<double>(0), k2 = D.at<double>(1), k3 = D.total() > 4 ? D.at<double>(4) : 0.0;
    double s11 = 0.0, s13 = 0.0, s33 = 0.0, t1 = 0.0, t3 = 0.0;
    // Every eighth pixel, both edges included: a 640x480 frame gives 81 x 61 points. Each point
    // adds to the sums of the two normal equations, a s11 + b s13 = t1 and a s13 + b s33 = t3.
    for (int y = 0; y <= h; y += 8) {
        for (int x = 0; x <= w; x += 8) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r == 0.0) continue;
            // OpenCV's coefficients apply to radii divided by the focal length, while the fitted
            // radii are in pixels, so both are needed.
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
    // Cramer's rule on the two equations. Without distortion obs equals r, so t1 = s11 and t3 =
    // s13, which gives a = 1 and b = 0.
    const double det = s11 * s33 - s13 * s13;
    const double a = (t1 * s33 - t3 * s13) / det, b = (s11 * t3 - s13 * t1) / det;
    dist[0] = cx;
    dist[1] = cy;
    // The file holds k scaled by 1e8: a = 1 and b = -1e-7 are stored as 10.
    dist[2] = -b / (a * a * a) * 100000000.0;
    dist[3] = a;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Views
//-----------------------------------------------------------------------------

bool findBoard(const Calibration &c, const cv::Mat &grey, std::vector<cv::Point2f> &corners)
{
    corners.clear();
    if (!cv::findChessboardCorners(grey, cv::Size(c.cols, c.rows), corners,
                                   cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
        return false;
    // Refines each corner in an 11x11 window (5 pixels either side), stopping after 30 rounds or
    // when a step is below 0.01 pixel.
    cv::cornerSubPix(grey, corners, cv::Size(5, 5), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.01));
    return true;
}

// Corners are compared by index, so views must list them in the same order. Empty corners against
// a stored view give 0/0, which fails the <= test and counts as new; callers must test for an
// empty set themselves.
bool isNewView(const Calibration &c, const std::vector<cv::Point2f> &corners, double minShift)
{
    for (const std::vector<cv::Point2f> &view : c.views) {
        double sum = 0;
        for (size_t i = 0; i < corners.size() && i < view.size(); i++)
            sum += std::hypot(corners[i].x - view[i].x, corners[i].y - view[i].y);
        if (sum / corners.size() <= minShift)
            return false;
    }
    return true;
}

void addView(Calibration &c, const std::vector<cv::Point2f> &corners)
{
    c.views.push_back(corners);
    for (const cv::Point2f &p : corners) {
        // Scales pixels to cells: in a 640 wide image x = 320 falls in column 4. A corner at x =
        // 640 gives column 8, which the range test drops. size must be set before the first view.
        const int col = static_cast<int>(p.x * COVER_COLS / c.size.width);
        const int row = static_cast<int>(p.y * COVER_ROWS / c.size.height);
        if (col >= 0 && col < COVER_COLS && row >= 0 && row < COVER_ROWS)
            c.covered[row][col] = true;
    }
}

double coverage(const Calibration &c)
{
    int n = 0;
    for (const auto &row : c.covered)
        for (bool cell : row)
            n += cell ? 1 : 0;
    // 12 marked cells of the 48 give 0.25.
    return static_cast<double>(n) / (COVER_COLS * COVER_ROWS);
}

//-----------------------------------------------------------------------------
// [SECTION] Solving and writing
//-----------------------------------------------------------------------------

bool solveCalibration(Calibration &c)
{
    if (c.views.size() < 3)
        return false;
    // The board lies in the plane z = 0, row by row, in the order findChessboardCorners lists its
    // corners; each view needs the same cols x rows points.
    std::vector<cv::Point3f> board;
    for (int r = 0; r < c.rows; r++)
        for (int col = 0; col < c.cols; col++)
            board.emplace_back(static_cast<float>(col * c.square), static_cast<float>(r * c.square), 0.0f);
    const std::vector<std::vector<cv::Point3f>> objectPoints(c.views.size(), board);
    cv::Mat K, D;
    std::vector<cv::Mat> rvecs, tvecs;
    // Tangential distortion is held at zero because the file's model has only a radial term, and
    // fitDistortion does not read those coefficients.
    c.rms = cv::calibrateCamera(objectPoints, c.views, c.size, K, D, rvecs, tvecs, cv::CALIB_ZERO_TANGENT_DIST);
    // Starts from an all-zero parameter set, so elements not assigned below, such as those beyond
    // mat's first three columns, stay zero.
    c.param = ARParam{};
    c.param.xsize = c.size.width;
    c.param.ysize = c.size.height;
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++)
            c.param.mat[r][col] = K.at<double>(r, col);
    fitDistortion(K, D, c.size.width, c.size.height, c.param.dist_factor);
    return true;
}

int writeCalibration(const Calibration &c, const char *out)
{
    arParamDisp(&c.param);
    if (arParamSave(out, 1, &c.param) < 0) {
        std::fprintf(stderr, "calibrate: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
