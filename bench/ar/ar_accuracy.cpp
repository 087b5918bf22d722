// ar-accuracy: detection rate, wrong ids and pose error of the marker detector
// on virtual-camera frames (see bench_frames.h), per noise condition, with
// single-thread median times of our detector + pose, ArUco and the floor;
// then the poses seen from above (top_down.h): single views posed afresh, and
// sequences posed as the trainer tracks them.
//
//   ar-accuracy [FRAMES] [--verbose] [--seed N] [--sequences N]
//     FRAMES       layouts per condition (default 200)
//     --verbose    lists every miss, wrong id and flip
//     --seed N     the top-down sets' first seed (default a fresh one, printed)
//     --sequences  top-down sequences of each kind (default 100)
//
// [SECTION] The conditions' layouts
// [SECTION] Top-down views and sequences
// [SECTION] Main

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/param.h"
#include "harness/bench_detect.h"
#include "harness/bench_frames.h"
#include "harness/pose_error.h"
#include "harness/top_down.h"
#include "vcam/virtual_camera.h"

namespace {

// [SECTION] The conditions' layouts

const double SMALL_EDGE = 20.0;  // px: the split of the detection rate
bool gVerbose = false;

// Nearest-rank percentile for p from 0 to 1, sorted on a copy so the caller's order stays. Ten
// values at p = 0.9 take index floor(0.9 x 9 + 0.5) = 8, the second largest; four values at p =
// 0.5 take index 2, the upper of the middle two. An empty list gives NAN, since there is no last
// element to clamp to.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[(size_t)std::min((double)v.size() - 1, std::floor(p * (v.size() - 1) + 0.5))];
}

template <typename F>
double medianMs(F run, int frames)
{
    // The times of three passes go into one pool, so 200 frames give 600 samples and a few
    // interrupted calls hardly move the median.
    std::vector<double> ms;
    for (int rep = 0; rep < 3; rep++) {
        for (int i = 0; i < frames; i++) {
            const auto t0 = std::chrono::steady_clock::now();
            run(i);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    return percentile(ms, 0.5);
}

// big and small split the markers in view at SMALL_EDGE. The pose lists are filled for the big
// group alone: rot and trans get one entry for each posed marker, corner gets four.
struct Stats {
    long big = 0, bigFound = 0, small = 0, smallFound = 0, wrong = 0, flips = 0;
    std::vector<double> rot, trans, corner;
};

// Adds to s without clearing it, so the caller passes fresh counts. Each read is checked against
// the true place of its id, and then the true markers are gone through to count the found and the
// missed. info, poses and errors share one index.
void measure(const std::vector<BenchFrame> &frames, Stats &s)
{
    static ARMarkerInfo *info;
    static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    for (const BenchFrame &f : frames) {
        // The frames arrive as const, while the detector is handed a writable buffer; the copy
        // keeps the caller's set as it was rendered.
        std::vector<unsigned char> pixels = f.pixels;
        const int count = benchDetectAndPose(pixels.data(), &info, poses, errors);
        bool found[MARKER_COUNT] = {};
        for (int i = 0; i < count; i++) {
            const ARMarkerInfo &m = info[i];
            if (m.id < 0) continue;
            // The id indexes the truth directly, so the loaded patterns must be numbered as the
            // frames number their markers.
            const BenchTruth &t = f.truth[m.id];
            double cx = 0, cy = 0, tx = 0, ty = 0;
            for (int k = 0; k < 4; k++) {
                double ox, oy;
                // Detected corners are in ideal, undistorted coordinates and the truth is in
                // picture coordinates, so they are converted before the centres are compared.
                arParamIdeal2Observ(arParam.dist_factor, m.vertex[k][0], m.vertex[k][1], &ox, &oy);
                cx += ox / 4;
                cy += oy / 4;
                tx += t.vertex[k][0] / 4;
                ty += t.vertex[k][1] / 4;
            }
            // An id at another marker's place (or of a marker not there) is wrong.
            if (!t.known || std::hypot(cx - tx, cy - ty) > std::max(5.0, t.shortestEdge / 2)) {
                // The reach is half the shortest edge but at least 5 px: 20 px for a 40 px marker,
                // 5 px for an 8 px one. A wrong read leaves found unset, so the marker of that id
                // can be counted as missed as well.
                s.wrong++;
                if (gVerbose)
                    std::fprintf(stderr, "wrong: frame %ld id %d cf %.3f at (%.1f, %.1f), marker %d truth (%.1f, %.1f) edge %.1f\n",
                                 (long)(&f - frames.data()), m.id, m.cf, cx, cy, m.id, tx, ty, t.shortestEdge);
                continue;
            }
            // A second read of the same marker in its place adds nothing; the first in detection
            // order gives the pose that is judged.
            if (!t.inView || found[m.id]) continue;
            found[m.id] = true;
            // A read with a negative error still counts as found, but its pose stays out of the
            // error figures.
            if (errors[i] < 0.0) continue;
            const double r = rotationErrorDeg(poses[i], t.pose);
            if (t.shortestEdge >= SMALL_EDGE) {
                s.rot.push_back(r);
                s.trans.push_back(translationError(poses[i], t.pose));
                if (r > 5.0) {
                    s.flips++;
                    if (gVerbose)
                        std::fprintf(stderr, "flip: frame %ld marker %d rotation error %.2f deg, edge %.1f, fit error %.4f\n",
                                     (long)(&f - frames.data()), m.id, r, t.shortestEdge, errors[i]);
                }
                for (int k = 0; k < 4; k++) {
                    double ox, oy;
                    // Undoes the read's rotation so that corner k meets the truth's corner k: with
                    // dir = 1, k = 0 takes vertex 3 and k = 1 takes vertex 0. The added 4 keeps
                    // the index from going negative.
                    const double *v = m.vertex[(4 + k - m.dir) % 4];
                    arParamIdeal2Observ(arParam.dist_factor, v[0], v[1], &ox, &oy);
                    s.corner.push_back(std::hypot(ox - t.vertex[k][0], oy - t.vertex[k][1]));
                }
            }
        }
        for (int m = 0; m < MARKER_COUNT; m++) {
            const BenchTruth &t = f.truth[m];
            if (!t.inView) continue;
            if (!found[m] && gVerbose)
                std::fprintf(stderr, "missed: frame %ld marker %d at (%.1f, %.1f) edge %.1f\n", (long)(&f - frames.data()), m,
                             (t.vertex[0][0] + t.vertex[2][0]) / 2, (t.vertex[0][1] + t.vertex[2][1]) / 2, t.shortestEdge);
            if (t.shortestEdge >= SMALL_EDGE) {
                s.big++;
                s.bigFound += found[m];
            } else {
                s.small++;
                s.smallFound += found[m];
            }
        }
    }
}

// [SECTION] Top-down views and sequences

const double SEQUENCE_SECONDS = 4.0;  // room for three slides after the first second
const double SEQUENCE_RATE = 30.0;  // frames/s, a webcam's
const long FIRST_SECOND = 30;       // frames: the memory's time to learn the table
const long VIEW_STRIDE = 15;        // frames: every so many are also posed afresh, as single views

struct Errors {
    std::vector<double> rot;
    long over = 0;  // > 5 degrees
};

void addError(Errors &e, double r)
{
    e.rot.push_back(r);
    e.over += r > 5.0;
}

// An empty list prints NAN for the median, p90 and maximum, and a share of 0, because the division
// is by at least 1. Three errors over 5 degrees among 240 give 1.25 %.
void printErrors(const char *what, const Errors &e)
{
    const double max = e.rot.empty() ? NAN : *std::max_element(e.rot.begin(), e.rot.end());
    std::printf("%-46s %7zu %6ld %6.2f%% %8.3f° %8.3f° %8.2f°\n", what, e.rot.size(), e.over,
                100.0 * e.over / std::max<size_t>(1, e.rot.size()), percentile(e.rot, 0.5), percentile(e.rot, 0.9),
                max);
}

// One kind's sequences: some frames posed afresh (views), every frame as
// tracked, before and after the first second.
bool measureTopDown(unsigned seed, TopDownKind kind, int sequences, Errors &views, Errors &first, Errors &after)
{
    std::vector<BenchFrame> starts;
    BenchFrame frame;
    const long frames = std::lround(SEQUENCE_SECONDS * SEQUENCE_RATE);
    for (int q = 0; q < sequences; q++) {
        TopDownSequence seq;
        if (!topDownStart(seed + (unsigned)q, kind, SEQUENCE_SECONDS, seq)) return false;
        topDownTrackingStart();
        for (long f = 0; f < frames; f++) {
            if (!topDownFrame(seq, f, SEQUENCE_RATE, frame)) return false;
            // At 120 frames a sequence and a stride of 15 this keeps 8 views. They are posed only
            // after the last sequence; doing it here would put other detector calls between the
            // tracked frames.
            if (f % VIEW_STRIDE == 0) starts.push_back(frame);
            if (!topDownTrack(frame)) return false;
            for (int m = 0; m < MARKER_COUNT; m++) {
                const BenchTruth &t = frame.truth[m];
                // A marker the tracker does not show lowers the count instead of adding an error.
                // There is no edge limit here, whereas the single views come from measure, which
                // takes poses only from SMALL_EDGE up.
                if (!t.inView || !gMarkerObjects[m].m_visible) continue;
                const double r = rotationErrorDeg(gMarkerObjects[m].m_pattTrans, t.pose);
                addError(f < FIRST_SECOND ? first : after, r);
                if (r > 5.0 && gVerbose)
                    std::fprintf(stderr, "top-down flip: seed %u frame %ld marker %d %.2f deg (tilt %.1f, %.0f mm)\n",
                                 seed + (unsigned)q, f, m, r, seq.tilt, seq.distance);
            }
        }
    }
    Stats s;
    measure(starts, s);
    for (double r : s.rot) addError(views, r);
    return true;
}

bool reportTopDown(unsigned seed, int sequences)
{
    if (!openBenchCamera(BENCH_CONDITIONS[BENCH_GOAL_CONDITION], false)) return false;
    std::printf("\nTop-down, seeds %u..%u: the camera 0-10° off straight down at 300-700 mm, noise 3; %d sequences "
                "of %.0f s at %.0f frames/s per kind, one part moved\n",
                seed, seed + (unsigned)sequences - 1, sequences, SEQUENCE_SECONDS, SEQUENCE_RATE);
    std::printf("%-46s %7s %6s %7s %9s %9s %9s\n", "poses", "count", ">5°", "share", "rot med", "rot p90", "rot max");
    // Indexed by the same number that is cast to TopDownKind below, so the names must keep the
    // order of that enum. Both kinds run on the same seeds, one for each sequence.
    const char *names[2] = {"one marker (the laser)", "bench of 2-11 markers"};
    for (int kind = 0; kind < 2; kind++) {
        Errors views, first, after;
        if (!measureTopDown(seed, (TopDownKind)kind, sequences, views, first, after)) return false;
        char what[64];
        std::snprintf(what, sizeof what, "%s: views afresh", names[kind]);
        printErrors(what, views);
        std::snprintf(what, sizeof what, "%s: tracked, first second", names[kind]);
        printErrors(what, first);
        std::snprintf(what, sizeof what, "%s: tracked, after it", names[kind]);
        printErrors(what, after);
    }
    vcamClose();
    return true;
}

}  // namespace

// [SECTION] Main

int main(int argc, char **argv)
{
    int frames = 200, sequences = 100;
    unsigned seed = std::random_device{}();
    // A bare positive number is tried last. A missing value, or a --sequences value that is not
    // positive, ends in the usage message, because atoi gives 0 for the option's own name.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            gVerbose = true;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = (unsigned)std::strtoul(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--sequences") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            sequences = std::atoi(argv[++i]);
        else if (std::atoi(argv[i]) > 0)
            frames = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: ar-accuracy [FRAMES] [--verbose] [--seed N] [--sequences N]\n");
            return 1;
        }
    }
    cv::setNumThreads(1);
    if (!loadBenchPatterns()) {
        std::fprintf(stderr, "ar-accuracy: cannot load the marker patterns\n");
        return 1;
    }
    std::printf("%d layouts per condition, 25 markers each; poses of markers with edges >= %.0f px\n\n", frames,
                SMALL_EDGE);
    std::printf("%-16s %14s %14s %6s %6s %9s %9s %9s %9s %9s %7s\n", "condition", "found >=20px", "found <20px",
                "wrong", "flips", "rot med", "rot p90", "trans med", "trans p90", "corner", "ms");
    for (int c = 0; c < BENCH_CONDITION_COUNT; c++) {
        std::vector<BenchFrame> set;
        if (!makeBenchFrames(BENCH_CONDITIONS[c], frames, false, set)) return 1;
        Stats s;
        measure(set, s);
        static ARMarkerInfo *info;
        static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
        // Timed in passes of its own, so the scoring in measure does not enter the figure.
        const double ms = medianMs([&](int i) { benchDetectAndPose(set[i].pixels.data(), &info, poses, errors); },
                                   (int)set.size());
        std::printf("%-16s %6.2f%% %6ld %6.2f%% %6ld %6ld %6ld %8.3f° %8.3f° %6.3f mm %6.3f mm %6.3f px %7.3f\n",
                    BENCH_CONDITIONS[c].name, 100.0 * s.bigFound / std::max(1L, s.big), s.big,
                    100.0 * s.smallFound / std::max(1L, s.small), s.small, s.wrong, s.flips, percentile(s.rot, 0.5),
                    percentile(s.rot, 0.9), percentile(s.trans, 0.5), percentile(s.trans, 0.9),
                    percentile(s.corner, 0.5), ms);
        if (c != BENCH_GOAL_CONDITION) continue;
        const double floorMs = medianMs([&](int i) { benchFloor(set[i].pixels.data(), 640, 480); }, (int)set.size());
        std::vector<BenchFrame> aruco;
        double arucoMs = NAN;
        long arucoFound = 0, arucoInView = 0;
        // If the ArUco frames cannot be made, the time and the ratio stay NAN and the run goes on.
        // The ids are counted in a further pass that is not timed.
        if (makeBenchFrames(BENCH_CONDITIONS[c], frames, true, aruco)) {
            arucoMs = medianMs([&](int i) { benchAruco(aruco[i].pixels.data(), 640, 480); }, (int)aruco.size());
            for (const BenchFrame &f : aruco) {
                arucoFound += benchAruco(f.pixels.data(), 640, 480);
                for (const BenchTruth &t : f.truth) arucoInView += t.inView;
            }
        }
        std::printf("%-16s floor (grey + threshold + components) %.3f ms; ArUco 4x4 %.3f ms (%ld ids for %ld markers"
                    " in view); ours / ArUco = %.3f\n",
                    "", floorMs, arucoMs, arucoFound, arucoInView, ms / arucoMs);
    }
    // The status tells whether the frames and sequences could be made and posed; no accuracy
    // figure fails the run.
    return reportTopDown(seed, sequences) ? 0 : 1;
}
