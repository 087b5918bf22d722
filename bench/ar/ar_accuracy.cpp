// ar-accuracy: detection rate, wrong ids and pose error of the marker detector
// on virtual-camera frames (see bench_frames.h), per noise condition, with
// single-thread median times of our detector + pose, ArUco and the floor.
//
//   ar-accuracy [FRAMES] [--verbose]   (default 200 layouts per condition;
//                                      --verbose lists every miss, wrong id and flip)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/param.h"
#include "harness/bench_detect.h"
#include "harness/bench_frames.h"
#include "harness/pose_error.h"

namespace {

const double SMALL_EDGE = 20.0;  // px: the split of the detection rate
bool gVerbose = false;

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[(size_t)std::min((double)v.size() - 1, std::floor(p * (v.size() - 1) + 0.5))];
}

template <typename F>
double medianMs(F run, int frames)
{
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

struct Stats {
    long big = 0, bigFound = 0, small = 0, smallFound = 0, wrong = 0, flips = 0;
    std::vector<double> rot, trans, corner;
};

void measure(const std::vector<BenchFrame> &frames, Stats &s)
{
    static ARMarkerInfo *info;
    static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    for (const BenchFrame &f : frames) {
        std::vector<unsigned char> pixels = f.pixels;
        const int count = benchDetectAndPose(pixels.data(), &info, poses, errors);
        bool found[MARKER_COUNT] = {};
        for (int i = 0; i < count; i++) {
            const ARMarkerInfo &m = info[i];
            if (m.id < 0) continue;
            const BenchTruth &t = f.truth[m.id];
            double cx = 0, cy = 0, tx = 0, ty = 0;
            for (int k = 0; k < 4; k++) {
                double ox, oy;
                arParamIdeal2Observ(arParam.dist_factor, m.vertex[k][0], m.vertex[k][1], &ox, &oy);
                cx += ox / 4;
                cy += oy / 4;
                tx += t.vertex[k][0] / 4;
                ty += t.vertex[k][1] / 4;
            }
            // An id at another marker's place (or of a marker not there) is wrong.
            if (!t.known || std::hypot(cx - tx, cy - ty) > std::max(5.0, t.shortestEdge / 2)) {
                s.wrong++;
                if (gVerbose)
                    std::fprintf(stderr, "wrong: frame %ld id %d cf %.3f at (%.1f, %.1f), marker %d truth (%.1f, %.1f) edge %.1f\n",
                                 (long)(&f - frames.data()), m.id, m.cf, cx, cy, m.id, tx, ty, t.shortestEdge);
                continue;
            }
            if (!t.inView || found[m.id]) continue;
            found[m.id] = true;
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

}  // namespace

int main(int argc, char **argv)
{
    int frames = 200;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            gVerbose = true;
        else if (std::atoi(argv[i]) > 0)
            frames = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: ar-accuracy [FRAMES] [--verbose]\n");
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
    return 0;
}
