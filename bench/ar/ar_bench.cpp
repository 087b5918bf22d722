// Single-thread time per 640 x 480 frame with 25 markers (virtual camera, see
// bench_frames.h): our detection + pose of every marker per noise condition,
// OpenCV's ArUco detector on the same layouts with ArUco markers, and the
// floor of any such detector (grey + threshold + connected components).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>

#include "harness/bench_detect.h"
#include "harness/bench_frames.h"

namespace {

const int FRAMES = 40;

// Renders a set on first request and keeps it for the life of the process, so rendering stays out
// of the timed loops. A failure leaves the slot empty: callers must test for that, and the next
// request tries again.
const std::vector<BenchFrame> &frames(int condition, bool aruco)
{
    static std::vector<BenchFrame> cache[BENCH_CONDITION_COUNT][2];
    std::vector<BenchFrame> &set = cache[condition][aruco];
    if (set.empty()) {
        cv::setNumThreads(1);
        if (!loadBenchPatterns() || !makeBenchFrames(BENCH_CONDITIONS[condition], FRAMES, aruco, set)) set.clear();
    }
    return set;
}

void BM_DetectAndPose(benchmark::State &state)
{
    const int condition = (int)state.range(0);
    // A copy, unlike in the other two benchmarks, because the detector is handed writable pixels
    // and the cache is given out as const.
    std::vector<BenchFrame> set = frames(condition, false);
    if (set.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    state.SetLabel(BENCH_CONDITIONS[condition].name);
    static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    ARMarkerInfo *info;
    size_t i = 0;
    long markers = 0;
    for (auto _ : state) {
        markers += benchDetectAndPose(set[i].pixels.data(), &info, poses, errors);
        // Iterations cycle through the set, the 41st reading frame 0 again. An empty set would
        // divide by zero here, hence the early return above.
        i = (i + 1) % set.size();
    }
    // kAvgIterations divides the total by the iterations, which gives detections per frame.
    state.counters["detections"] = benchmark::Counter((double)markers, benchmark::Counter::kAvgIterations);
}
// DenseRange includes both ends, hence the minus one.
BENCHMARK(BM_DetectAndPose)->DenseRange(0, BENCH_CONDITION_COUNT - 1)->Unit(benchmark::kMillisecond);

void BM_Aruco(benchmark::State &state)
{
    const std::vector<BenchFrame> &set = frames(BENCH_GOAL_CONDITION, true);
    if (set.empty()) {
        state.SkipWithError("no ArUco frames");
        return;
    }
    state.SetLabel(BENCH_CONDITIONS[BENCH_GOAL_CONDITION].name);
    size_t i = 0;
    long markers = 0;
    for (auto _ : state) {
        markers += benchAruco(set[i].pixels.data(), 640, 480);
        i = (i + 1) % set.size();
    }
    state.counters["detections"] = benchmark::Counter((double)markers, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Aruco)->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State &state)
{
    const std::vector<BenchFrame> &set = frames(BENCH_GOAL_CONDITION, false);
    if (set.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        // Keeps the otherwise unused result alive, so that the compiler cannot drop the work being
        // timed.
        benchmark::DoNotOptimize(benchFloor(set[i].pixels.data(), 640, 480));
        i = (i + 1) % set.size();
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
