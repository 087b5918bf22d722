/*
 * Builds the inputs of the detector tests: pattern files become grey marker images, which are
 * placed at poses and projected into BGR frames. A MarkerPlacement joins the pixels from
 * markerImage with a pose from markerPose, and renderFrame projects it through the global arParam,
 * so a camera must be current before a frame is rendered. The ar/ modules keep global state
 * between tests, which resetAr returns to its start.
 */
#include "ar_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/util.h"
#include "markers/marker_table.h"
#include "platform/paths.h"

std::string arTestData(const char *name)
{
    return sourceDir() + "/tests/ar/data/" + name;
}

std::string arRepoFile(const char *path)
{
    return sourceDir() + "/" + mapPath(path);
}

void useTestCamera()
{
    ARParam p = {};
    p.xsize = 640;
    p.ysize = 480;
    p.mat[0][0] = 700.0;
    p.mat[0][2] = 319.5;
    p.mat[1][1] = 700.0;
    p.mat[1][2] = 239.5;
    p.mat[2][2] = 1.0;
    // Centre, factor 0, scale 1: ideal and observed points coincide, so renderFrame can project
    // with the matrix alone.
    p.dist_factor[0] = 319.5;
    p.dist_factor[1] = 239.5;
    p.dist_factor[2] = 0.0;
    p.dist_factor[3] = 1.0;
    arInitCparam(&p);
}

std::vector<unsigned char> markerImage(const char *pattFile, int cellPixels, int *side)
{
    // The first 768 numbers are three 16 x 16 planes, one orientation; the rest of the file is not
    // read.
    std::vector<int> values;
    FILE *fp = std::fopen(pattFile, "r");
    int v;
    while (fp && values.size() < 768 && std::fscanf(fp, "%d", &v) == 1) values.push_back(v);
    if (fp) std::fclose(fp);
    *side = 32 * cellPixels;
    // The dark fill of 20 stays visible as the border. A missing or short file returns this plain
    // square, with *side already set.
    std::vector<unsigned char> image((size_t)*side * *side, 20);
    if (values.size() < 768) return image;
    for (int y = 0; y < 16 * cellPixels; y++) {
        for (int x = 0; x < 16 * cellPixels; x++) {
            const int cell = (y / cellPixels) * 16 + x / cellPixels;
            const int grey = (values[cell] + values[256 + cell] + values[512 + cell]) / 3;
            // Skips 8 of the 32 cells on each side, the 25 % border: with cellPixels 4 the image
            // is 128 wide and the pattern fills pixels 32 to 95.
            image[(size_t)(y + 8 * cellPixels) * *side + x + 8 * cellPixels] = (unsigned char)grey;
        }
    }
    return image;
}

void markerPose(double x, double y, double z, double tilt, double spin, double pose[3][4])
{
    // Facing the camera: marker z towards the camera (camera -z), marker y up
    // on screen (camera -y), x right.
    const double t = tilt * M_PI / 180.0, s = spin * M_PI / 180.0;
    const double face[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const double Rx[3][3] = {{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}};
    const double Rz[3][3] = {{std::cos(s), -std::sin(s), 0}, {std::sin(s), std::cos(s), 0}, {0, 0, 1}};
    double a[3][3], r[3][3];
    // The product is face * Rx * Rz, so a marker point is spun first, then tilted, then turned to
    // the camera. With tilt 0 and spin 90, marker x goes to (0, 1, 0) and then to (0, -1, 0), up
    // on screen.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            a[i][j] = 0;
            for (int k = 0; k < 3; k++) a[i][j] += face[i][k] * Rx[k][j];
        }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            r[i][j] = 0;
            for (int k = 0; k < 3; k++) r[i][j] += a[i][k] * Rz[k][j];
        }
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) pose[i][j] = r[i][j];
    }
    pose[0][3] = x;
    pose[1][3] = y;
    pose[2][3] = z;
}

static const int BACKGROUND = 225;

std::vector<unsigned char> renderFrame(const std::vector<MarkerPlacement> &markers,
                                       std::vector<std::vector<double>> *corners)
{
    const int S = 4, w = arParam.xsize, h = arParam.ysize;
    cv::Mat canvas(h * S, w * S, CV_8UC1, cv::Scalar(BACKGROUND));
    if (corners) corners->clear();
    for (const MarkerPlacement &m : markers) {
        const double half = m.width / 2.0;
        // Same corner order as src below, with y up: top-left, top-right, bottom-right,
        // bottom-left. Both lists must agree or the print comes out turned or mirrored.
        const double model[4][2] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        // Coordinates of pixel centres: an image's outer edge lies at -0.5. The
        // texture gets a frame of background so its edge is interpolated too.
        const int pad = 2;
        // For a 128 pixel image b is 1.5 and e is 129.5, its outer edges inside the padded
        // texture.
        const float e = (float)m.imageSide - 0.5f + pad, b = pad - 0.5f;
        std::vector<cv::Point2f> dst, src = {{b, b}, {e, b}, {e, e}, {b, e}};
        std::vector<double> c;
        for (int i = 0; i < 4; i++) {
            double X[3];
            // The marker is flat at z = 0, so the pose's third column drops out. X[2] is the depth
            // divided by below, so the marker must lie in front of the camera.
            for (int r = 0; r < 3; r++) X[r] = m.pose[r][0] * model[i][0] + m.pose[r][1] * model[i][1] + m.pose[r][3];
            const double u = (arParam.mat[0][0] * X[0] + arParam.mat[0][1] * X[1] + arParam.mat[0][2] * X[2]) / X[2];
            const double v = (arParam.mat[1][1] * X[1] + arParam.mat[1][2] * X[2]) / X[2];
            c.push_back(u);
            c.push_back(v);
            // Moves from frame to canvas pixel centres: u = 0 becomes 1.5, the middle of canvas
            // pixels 0 to 3.
            dst.emplace_back((float)((u + 0.5) * S - 0.5), (float)((v + 0.5) * S - 0.5));
        }
        if (corners) corners->push_back(c);
        // Only the part of the canvas under the marker is warped, so the corners are shifted to
        // the box's own origin before H is computed.
        cv::Rect box = cv::boundingRect(dst) & cv::Rect(0, 0, canvas.cols, canvas.rows);
        for (cv::Point2f &p : dst) p -= cv::Point2f((float)box.x, (float)box.y);
        const cv::Mat H = cv::getPerspectiveTransform(src, dst);
        cv::Mat texture;
        cv::copyMakeBorder(cv::Mat(m.imageSide, m.imageSide, CV_8UC1, (void *)m.image->data()), texture, pad, pad, pad,
                           pad, cv::BORDER_CONSTANT, cv::Scalar(BACKGROUND));
        cv::Mat roi = canvas(box);
        // roi shares the canvas's memory, and pixels outside the texture are left alone, so
        // markers drawn earlier survive beside this one; where two overlap, the later one wins.
        cv::warpPerspective(texture, roi, H, roi.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    cv::Mat small, bgr;
    cv::resize(canvas, small, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, bgr, cv::COLOR_GRAY2BGR);
    return std::vector<unsigned char>(bgr.data, bgr.data + bgr.total() * 3);
}

bool writeNearTwin(const char *source, const char *path)
{
    int values[AR_PATT_VALUES];
    if (arReadPattValues(source, values, nullptr) != 0) return false;
    // A faint checker of single cells: gone in any camera's view of either.
    for (int i = 0; i < AR_PATT_VALUES; i++) {
        // The checker restarts with each plane, so a cell's three channels move together: cell 0
        // by -6, cell 1 by +6.
        const int cell = i % AR_PATT_CELLS, step = (cell / AR_PATT_SIZE_X + cell % AR_PATT_SIZE_X) % 2 ? 6 : -6;
        values[i] = std::clamp(values[i] + step, 0, 255);
    }
    FILE *fp = std::fopen(path, "w");
    if (!fp) return false;
    for (int i = 0; i < AR_PATT_VALUES; i++) std::fprintf(fp, "%4d%s", values[i], i % 16 == 15 ? "\n" : "");
    // Buffered text may be written only at the close, so its result counts too.
    return std::fclose(fp) == 0;
}

std::vector<ARMarkerInfo> withId(const ARMarkerInfo *info, int count, int id)
{
    std::vector<ARMarkerInfo> out;
    for (int i = 0; i < count; i++)
        if (info[i].id == id) out.push_back(info[i]);
    return out;
}

void resetAr()
{
    arParamReset();
    arPattReset();
    arDetectorModesReset();
    arDetectMarkerReset();
    arAcceptMarkersReset();
    arUtilReset();
}

void startWithTheTrainersPatterns()
{
    resetAr();
    useTestCamera();
    // The ids match the table's order only because resetAr has just emptied the pattern slots. A
    // failed assertion returns from this function alone, not from its caller.
    for (int i = 0; i < MARKER_COUNT; i++)
        ASSERT_EQ(arLoadPatt(arRepoFile(gMarkerObjects[i].m_pattName).c_str()), i);
}
