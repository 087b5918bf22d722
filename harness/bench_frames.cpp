/*
 * Makes reproducible marker frames: a scene is opened in the virtual camera, each frame's layout
 * is drawn from its own seed, and the pixels are stored with their ground truth. The open camera
 * is shared state, so the order is fixed: open, place, render, read the truth, close.
 * makeBenchFrames runs that whole sequence, while openBenchCamera leaves the camera open for its
 * caller.
 */
#include "harness/bench_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "ar/param.h"
#include "ar/pattern.h"
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "platform/paths.h"

#ifdef OPTICORA_HAVE_ARUCO
#include <opencv2/aruco.hpp>
#endif

// BENCH_GOAL_CONDITION is an index into this table, so the order of the entries matters.
const BenchCondition BENCH_CONDITIONS[BENCH_CONDITION_COUNT] = {
    {"noise 0", 0.0, 0.0},
    {"noise 3", 3.0, 0.0},
    {"noise 8", 8.0, 0.0},
    {"noise 3, blur 1", 3.0, 1.0},
};

namespace {

// The grid's cells hold a small marker at any turn and an offset, the reset
// marker's block within +-20 degrees of square, so no paper covers another marker.
const int GRID_COLS = BENCH_GRID_COLS, GRID_ROWS = BENCH_GRID_ROWS;
const double CELL_W = BENCH_CELL, CELL_H = BENCH_CELL;
// A 36.6 mm paper measures 51.8 mm across its diagonal; 7 mm of offset brings that to 58.8 mm,
// just inside the 60 mm cell.
const double JITTER = 7.0;     // mm, small markers' offset range in a cell
const double RESET_TURN = 40.0;  // degrees, the reset marker's turn range

// Holds the pixels that scene.marker[m].design points to, so an entry must not be resized while
// the scene is in use.
std::vector<unsigned char> gArucoDesigns[MARKER_COUNT];
const int ARUCO_SIDE = 120;

std::string dataPath(const char *path)
{
    return sourceDir() + "/" + mapPath(path);
}

bool buildScene(bool aruco, Scene &scene)
{
    sceneInit(&scene);
    std::snprintf(scene.cparamName, sizeof scene.cparamName, "%s",
                  dataPath("Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat").c_str());
    scene.tableColour[0] = 168;
    scene.tableColour[1] = 172;
    scene.tableColour[2] = 176;
    scene.gradient = 0.3;
    scene.gradientAngle = 30.0;
    scene.vignette = 0.2;
    for (int m = 0; m < MARKER_COUNT; m++) {
        char name[16];
        std::snprintf(name, sizeof name, "m%d", m);
        const int index = sceneAddMarker(&scene, name, dataPath(gMarkerObjects[m].m_pattName).c_str(),
                                         gMarkerObjects[m].m_pattWidth, 0.0, 0.0, 0.0);
        // Placement and ground truth address markers by table index, so the scene has to number
        // them the same way.
        if (index != m) return false;
        if (!aruco) continue;
#ifdef OPTICORA_HAVE_ARUCO
        cv::Mat img;
        // Four code modules plus a one-module border on each side make 6, so 120 px gives modules
        // of exactly 20 px.
        cv::aruco::drawMarker(cv::aruco::getPredefinedDictionary(cv::aruco::DICT_4X4_50), m, ARUCO_SIDE, img, 1);
        gArucoDesigns[m].assign(img.data, img.data + img.total());
        scene.marker[m].design = gArucoDesigns[m].data();
        scene.marker[m].designSize = ARUCO_SIDE;
#else
        std::fprintf(stderr, "ArUco is not available in this OpenCV\n");
        return false;
#endif
    }
    return true;
}

// Layout and camera of frame i: cells for the markers, a random offset and
// turn in each, the camera at a random azimuth, distance and tilt.
void placeFrame(int i)
{
    // The seed depends on the frame index alone, which keeps layout i the same for every condition
    // and count. Adding or reordering draws below changes the layouts.
    std::mt19937 rng(1000u + (unsigned)i);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    const double azimuth = uni(rng) * 2.0 * M_PI;
    const double distance = 450.0 + 150.0 * uni(rng);
    const double tilt = (30.0 + 20.0 * uni(rng)) * M_PI / 180.0;
    // Image x runs across the viewing direction on the table.
    const double ux[2] = {-std::sin(azimuth), std::cos(azimuth)}, vy[2] = {std::cos(azimuth), std::sin(azimuth)};

    bool used[GRID_ROWS][GRID_COLS] = {};
    // Top-left cell of the reset marker's block: rc is 0..4 and rr 0..3, which leaves room for the
    // second column and row.
    const int rc = (int)(uni(rng) * (GRID_COLS - 1)), rr = (int)(uni(rng) * (GRID_ROWS - 1));
    used[rr][rc] = used[rr][rc + 1] = used[rr + 1][rc] = used[rr + 1][rc + 1] = true;
    int cells[GRID_ROWS * GRID_COLS];
    // The block takes 4 of the 30 cells; the 26 left are enough for the 24 small markers, so next
    // stays within the filled part of cells.
    benchFreeCells(used, rng, cells);
    int next = 0;
    for (int m = 0; m < MARKER_COUNT; m++) {
        double u, v, angle;
        if (m == MK_RESET) {
            // The block's centre is the corner its four cells share: rc = 0 gives (0 + 1 - 3) * 60
            // = -120 mm, before up to 1 mm of offset.
            u = (rc + 1 - GRID_COLS / 2.0) * CELL_W + (uni(rng) - 0.5) * 2.0;
            v = (rr + 1 - GRID_ROWS / 2.0) * CELL_H + (uni(rng) - 0.5) * 2.0;
            angle = (uni(rng) - 0.5) * RESET_TURN + 90.0 * (int)(uni(rng) * 4);
        } else {
            const int cell = cells[next++];
            u = (cell % GRID_COLS + 0.5 - GRID_COLS / 2.0) * CELL_W + (uni(rng) - 0.5) * JITTER;
            v = (cell / GRID_COLS + 0.5 - GRID_ROWS / 2.0) * CELL_H + (uni(rng) - 0.5) * JITTER;
            angle = uni(rng) * 360.0;
        }
        // Turns grid coordinates into table coordinates along ux and vy, so the grid's long side
        // stays across the view at any azimuth.
        vcamPlaceMarker(m, 1, u * ux[0] + v * vy[0], u * ux[1] + v * vy[1], angle);
    }
    const double eye[3] = {distance * std::sin(tilt) * vy[0], distance * std::sin(tilt) * vy[1],
                           distance * std::cos(tilt)};
    const double target[3] = {0.0, 0.0, 0.0};
    vcamSetCamera(eye, target, (uni(rng) - 0.5) * 20.0);
}

}  // namespace

int benchFreeCells(const bool used[BENCH_GRID_ROWS][BENCH_GRID_COLS], std::mt19937 &rng,
                   int cells[BENCH_GRID_ROWS * BENCH_GRID_COLS])
{
    int free = 0;
    for (int r = 0; r < BENCH_GRID_ROWS; r++)
        for (int c = 0; c < BENCH_GRID_COLS; c++)
            if (!used[r][c]) cells[free++] = r * BENCH_GRID_COLS + c;
    std::shuffle(cells, cells + free, rng);
    return free;
}

void benchFillTruth(long frame, BenchTruth truth[MARKER_COUNT])
{
    int w, h;
    vcamInqSize(&w, &h);
    for (int m = 0; m < MARKER_COUNT; m++) {
        BenchTruth &t = truth[m];
        t.known = vcamMarkerPose(m, frame, t.pose) == 1 && vcamMarkerVertex(m, frame, t.vertex) == 1;
        t.inView = t.known;
        // The loop stops at the first corner out of bounds, so shortestEdge covers all four edges
        // only when inView is 1; with an unknown pose it stays 1e9.
        t.shortestEdge = 1e9;
        for (int k = 0; k < 4 && t.inView; k++) {
            const double *a = t.vertex[k], *b = t.vertex[(k + 1) % 4];
            t.shortestEdge = std::min(t.shortestEdge, std::hypot(a[0] - b[0], a[1] - b[1]));
            if (a[0] < 3.0 || a[1] < 3.0 || a[0] > w - 4.0 || a[1] > h - 4.0) t.inView = 0;
        }
    }
}

bool openBenchCamera(const BenchCondition &condition, bool aruco)
{
    static Scene scene;
    if (!buildScene(aruco, scene)) return false;
    scene.noise = condition.noise;
    scene.blur = condition.blur;
    return vcamOpen(&scene) == 0 && arInitCparam(vcamParam()) == 0;
}

bool makeBenchFrames(const BenchCondition &condition, int count, bool aruco, std::vector<BenchFrame> &frames)
{
    if (!openBenchCamera(condition, aruco)) return false;
    int w, h;
    vcamInqSize(&w, &h);
    frames.resize(count);
    for (int i = 0; i < count; i++) {
        placeFrame(i);
        frames[i].pixels.resize((size_t)w * h * 3);
        if (vcamRender(i, frames[i].pixels.data()) < 0) return false;
        // Has to come before the next placeFrame, which moves the markers and the camera.
        benchFillTruth(i, frames[i].truth);
    }
    vcamClose();
    return true;
}

bool loadBenchPatterns()
{
    arPattReset();
    for (int m = 0; m < MARKER_COUNT; m++)
        if (arLoadPatt(dataPath(gMarkerObjects[m].m_pattName).c_str()) != m) return false;
    return true;
}
