// Top-down sequences.
//
// [SECTION] The bench and the moved part's path
// [SECTION] Sequences and their frames
// [SECTION] The trainer's tracking on them

#include "harness/top_down.h"

#include <algorithm>
#include <cmath>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/table_memory.h"
#include "markers/tracking.h"
#include "vcam/virtual_camera.h"

namespace {

// [SECTION] The bench and the moved part's path

// A rig's camera: nearly straight down, from as near as a 640x480 webcam
// still sees a few parts to as far as it still reads a 29.3 mm marker.
const double TILT_MAX = 10.0;                             // degrees
const double DISTANCE_MIN = 300.0, DISTANCE_MAX = 700.0;  // mm
const double CELL = BENCH_CELL;
const int GRID_COLS = BENCH_GRID_COLS, GRID_ROWS = BENCH_GRID_ROWS;
// Markers on a bench: from a lesson's first steps (the laser and a mirror)
// to a full Denisyuk or Fresnel bench.
const int BENCH_MIN = 2, BENCH_MAX = 11;
// Centre distance the moved paper keeps from another marker's: the two
// papers' half diagonals (26 mm each; the reset marker's 71 mm), and a little.
const double CLEAR_SMALL = 55.0, CLEAR_RESET = 100.0;  // mm
// The moved part's waypoints stay this share of the frame inside it, so the
// paper never leaves the picture on its way.
const double INSET = 0.12;
// A trainee's hand: a slide of half a second to one and a half, a pause of
// up to 0.6 s after it, a turn of up to 120 degrees on the way.
const double MOVE_MIN = 0.5, MOVE_MAX = 1.5;  // s
const double HOLD_MAX = 0.6;                  // s
const double TURN_MAX = 120.0;                // degrees

double clearance(int marker)
{
    return marker == MK_RESET ? CLEAR_RESET : CLEAR_SMALL;
}

// Whether the moved part can slide from a to b without its paper reaching another marker's.
bool pathIsClear(const TopDownSequence &seq, const double a[2], const double b[2])
{
    for (int m = 0; m < MARKER_COUNT; m++) {
        if (!seq.onTable[m] || m == seq.moved) continue;
        for (int k = 0; k <= 20; k++) {
            const double s = k / 20.0;
            const double x = a[0] + s * (b[0] - a[0]), y = a[1] + s * (b[1] - a[1]);
            if (std::hypot(x - seq.place[m][0], y - seq.place[m][1]) < clearance(m)) return false;
        }
    }
    return true;
}

// A table point seen well inside the frame, or false.
bool pointInView(std::mt19937 &rng, double p[2])
{
    std::uniform_real_distribution<double> uni(INSET, 1.0 - INSET);
    int w, h;
    vcamInqSize(&w, &h);
    return vcamObservedToTable(uni(rng) * w, uni(rng) * h, &p[0], &p[1]) == 1;
}

// The bench's markers on grid cells about target, the laser always among them
// and the reset marker on a block of 2 x 2 cells.
void layBench(std::mt19937 &rng, const double target[2], TopDownSequence &seq)
{
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    int order[MARKER_COUNT];
    for (int m = 0; m < MARKER_COUNT; m++) order[m] = m;
    std::shuffle(order, order + MARKER_COUNT, rng);
    const int count = BENCH_MIN + (int)(uni(rng) * (BENCH_MAX - BENCH_MIN + 1));
    seq.onTable[MK_LASER] = 1;
    for (int k = 0, n = 1; k < MARKER_COUNT && n < count; k++)
        if (order[k] != MK_LASER) seq.onTable[order[k]] = 1, n++;
    bool used[GRID_ROWS][GRID_COLS] = {};
    if (seq.onTable[MK_RESET]) {
        const int c = (int)(uni(rng) * (GRID_COLS - 1)), r = (int)(uni(rng) * (GRID_ROWS - 1));
        used[r][c] = used[r][c + 1] = used[r + 1][c] = used[r + 1][c + 1] = true;
        seq.place[MK_RESET][0] = target[0] + (c + 1 - GRID_COLS / 2.0) * CELL;
        seq.place[MK_RESET][1] = target[1] + (r + 1 - GRID_ROWS / 2.0) * CELL;
        seq.place[MK_RESET][2] = uni(rng) * 360.0;
    }
    int cells[GRID_ROWS * GRID_COLS];
    benchFreeCells(used, rng, cells);
    int next = 0;
    for (int m = 0; m < MARKER_COUNT; m++) {
        if (!seq.onTable[m] || m == MK_RESET) continue;
        const int cell = cells[next++];
        seq.place[m][0] = target[0] + (cell % GRID_COLS + 0.5 - GRID_COLS / 2.0) * CELL;
        seq.place[m][1] = target[1] + (cell / GRID_COLS + 0.5 - GRID_ROWS / 2.0) * CELL;
        seq.place[m][2] = uni(rng) * 360.0;
    }
}

}  // namespace

// [SECTION] Sequences and their frames

bool topDownStart(unsigned seed, TopDownKind kind, double seconds, TopDownSequence &seq)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    seq = TopDownSequence{};
    seq.kind = kind;
    seq.tilt = TILT_MAX * uni(rng);
    seq.distance = DISTANCE_MIN + (DISTANCE_MAX - DISTANCE_MIN) * uni(rng);
    const double azimuth = uni(rng) * 2.0 * M_PI, tilt = seq.tilt * M_PI / 180.0;
    const double target[3] = {(uni(rng) - 0.5) * 80.0, (uni(rng) - 0.5) * 80.0, 0.0};
    const double eye[3] = {target[0] + seq.distance * std::sin(tilt) * std::cos(azimuth),
                           target[1] + seq.distance * std::sin(tilt) * std::sin(azimuth),
                           seq.distance * std::cos(tilt)};
    if (vcamSetCamera(eye, target, uni(rng) * 360.0) < 0) return false;

    if (kind == TOP_DOWN_BENCH) {
        layBench(rng, target, seq);
        do seq.moved = (int)(uni(rng) * MARKER_COUNT);
        while (!seq.onTable[seq.moved] || seq.moved == MK_RESET);
    } else {
        seq.onTable[MK_LASER] = 1;
        seq.moved = MK_LASER;
        double p[2];
        if (!pointInView(rng, p)) return false;
        seq.place[MK_LASER][0] = p[0];
        seq.place[MK_LASER][1] = p[1];
        seq.place[MK_LASER][2] = uni(rng) * 360.0;
    }
    // The path: slides to points in view that keep clear of the other
    // papers, each perhaps followed by a pause.
    for (int k = 0; k < 3; k++) seq.way[0][k] = seq.place[seq.moved][k];
    seq.wayTime[0] = 0.0;
    seq.waypoints = 1;
    while (seq.waypoints < TOP_DOWN_WAYPOINTS && seq.wayTime[seq.waypoints - 1] < seconds) {
        const double *from = seq.way[seq.waypoints - 1];
        double *to = seq.way[seq.waypoints];
        to[0] = from[0], to[1] = from[1];
        for (int attempt = 0; attempt < 30; attempt++) {
            double p[2];
            if (pointInView(rng, p) && pathIsClear(seq, from, p)) {
                to[0] = p[0], to[1] = p[1];
                break;
            }
        }
        to[2] = from[2] + (uni(rng) - 0.5) * 2.0 * TURN_MAX;
        seq.wayTime[seq.waypoints] = seq.wayTime[seq.waypoints - 1] + MOVE_MIN + (MOVE_MAX - MOVE_MIN) * uni(rng);
        seq.waypoints++;
        const double hold = HOLD_MAX * (uni(rng) - 0.5) * 2.0;
        if (hold > 0.0 && seq.waypoints < TOP_DOWN_WAYPOINTS) {
            for (int k = 0; k < 3; k++) seq.way[seq.waypoints][k] = to[k];
            seq.wayTime[seq.waypoints] = seq.wayTime[seq.waypoints - 1] + hold;
            seq.waypoints++;
        }
    }
    return true;
}

bool topDownFrame(const TopDownSequence &seq, long frame, double rate, BenchFrame &out)
{
    const double t = frame / rate;
    for (int m = 0; m < MARKER_COUNT; m++) {
        double x = seq.place[m][0], y = seq.place[m][1], angle = seq.place[m][2];
        if (m == seq.moved) {
            int k = 0;
            while (k + 1 < seq.waypoints && seq.wayTime[k + 1] <= t) k++;
            const double *a = seq.way[k], *b = seq.way[std::min(k + 1, seq.waypoints - 1)];
            const double span = seq.wayTime[std::min(k + 1, seq.waypoints - 1)] - seq.wayTime[k];
            const double s = span > 0.0 ? std::min(1.0, (t - seq.wayTime[k]) / span) : 0.0;
            x = a[0] + s * (b[0] - a[0]);
            y = a[1] + s * (b[1] - a[1]);
            angle = a[2] + s * (b[2] - a[2]);
        }
        if (vcamPlaceMarker(m, seq.onTable[m], x, y, angle) < 0) return false;
    }
    int w, h;
    vcamInqSize(&w, &h);
    out.pixels.resize((size_t)w * h * 3);
    if (vcamRender(frame, out.pixels.data()) < 0) return false;
    benchFillTruth(frame, out.truth);
    return true;
}

// [SECTION] The trainer's tracking on them

void topDownTrackingStart()
{
    resetMarkerTable();
    for (int m = 0; m < MARKER_COUNT; m++) gMarkerObjects[m].m_pattId = m;
    arDetectMarkerReset();
    arAcceptMarkersReset();
    arTableMemoryForget();
}

bool topDownTrack(BenchFrame &frame)
{
    ARMarkerInfo *info = nullptr;
    int count = 0;
    if (arDetectMarker(frame.pixels.data(), 100, &info, &count) < 0) return false;
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    arAcceptMarkers(frame.pixels.data(), info, count, checks);
    for (int i = 0; i < count; i++) arUseRefinedCorners(checks[i], &info[i]);
    trackDetections(info, count);
    return true;
}
