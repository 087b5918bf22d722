// The whole per-frame update with a reference layout selected (the layout
// file kept parsed, checked every frame), and the same frame in live mode
// with no layout, for comparison; and the layout reading alone. Standard output is sent to /dev/null: the report is on.
// Run from the source tree: evaluation_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

#include "optics/beam_path.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "state/frame_update.h"

namespace {

void BM_PerFrameUpdate(benchmark::State &state)
{
    resetFrameUpdate();
    opticalModel = static_cast<int>(state.range(0));
    hologramMethod = opticalModel > 0 ? opticalModel - 1 : 0;
    hologramSetup.reportEnabled = true;
    for (auto _ : state) {
        perFrameUpdate();
        benchmark::DoNotOptimize(hologramSetup.readyToExpose);
    }
    state.counters["steps"] = beamPaths[0].state.stepCount + beamPaths[1].state.stepCount;
    state.counters["ready"] = hologramSetup.readyToExpose ? 1 : 0;
}
// 0: no layout (live markers, none in view); 1-3: Denisyuk, Fresnel, Transfer layout.
BENCHMARK(BM_PerFrameUpdate)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// One frame's reading of the Fresnel layout into the element table.
void BM_LoadReferenceLayout(benchmark::State &state)
{
    for (auto _ : state)
        loadReferenceLayout(1);
}
BENCHMARK(BM_LoadReferenceLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    benchmark::Initialize(&argc, argv);
    // The console carries the report; the results go to standard error.
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
