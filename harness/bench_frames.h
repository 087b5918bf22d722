#pragma once
// Frames for the marker measurements: the 25 markers of the bench (29.3 mm,
// the reset marker 80 mm) in random layouts on a table, filmed by the virtual
// camera from 450..600 mm at a tilt of 30..50 degrees, with their ground truth.
// The same layouts can carry ArUco markers of the same size instead.

#include <random>
#include <vector>

#include "markers/marker_table.h"

struct BenchCondition {
    const char *name;
    double noise;  // grey levels
    double blur;   // pixels
};
extern const BenchCondition BENCH_CONDITIONS[4];
#define BENCH_CONDITION_COUNT 4
#define BENCH_GOAL_CONDITION 1  // sigma 3

struct BenchTruth {
    int known;              // in front of the camera: pose and corners are set
    int inView;             // and all four corners at least 3 px inside the frame
    double pose[3][4];      // camera-from-marker, mm
    double vertex[4][2];    // observed corners: top-left, top-right, bottom-right, bottom-left
    double shortestEdge;    // px
};

struct BenchFrame {
    std::vector<unsigned char> pixels;  // BGR 640 x 480
    BenchTruth truth[MARKER_COUNT];
};

// The layouts' grid on the table: 6 x 5 cells of 60 mm; a cell holds a small
// marker's paper (36.6 mm square with its margin) at any turn, and a block of
// 2 x 2 the reset marker's (100 mm).
const int BENCH_GRID_COLS = 6, BENCH_GRID_ROWS = 5;
const double BENCH_CELL = 60.0;  // mm

// The cells not used (row * BENCH_GRID_COLS + column), shuffled by rng; their count.
int benchFreeCells(const bool used[BENCH_GRID_ROWS][BENCH_GRID_COLS], std::mt19937 &rng,
                   int cells[BENCH_GRID_ROWS * BENCH_GRID_COLS]);

// Renders count frames of the condition; layout i is the same for every
// condition and for both kinds of marker (seeded by i). Also makes the
// virtual camera's parameters current for detection (arInitCparam). With
// aruco, marker i carries DICT_4X4_50 id i. False when the virtual camera or
// ArUco is unavailable (printed).
bool makeBenchFrames(const BenchCondition &condition, int count, bool aruco, std::vector<BenchFrame> &frames);

// Opens the virtual camera on the bench's 25 markers (all at the table's
// origin until placed) with the condition's noise and blur, its parameters
// current for detection. False when it cannot (printed).
bool openBenchCamera(const BenchCondition &condition, bool aruco);

// Ground truth of the open virtual camera's first MARKER_COUNT markers in frame.
void benchFillTruth(long frame, BenchTruth truth[MARKER_COUNT]);

// Loads the 25 patterns in marker-index order (ids = marker index).
bool loadBenchPatterns();
