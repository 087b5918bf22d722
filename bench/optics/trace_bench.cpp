// Trace of both beams per frame (goal: median <= 0.2 ms on one core).
// Run: optics_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "optics/beam_trace.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"

namespace {

void place(ElementType type, double x, double y, double angle)
{
    elementTable[type].x = x;
    elementTable[type].y = y;
    elementTable[type].angle = angle;
}

// A Fresnel bench: the splitter sends beam 1 through a mirror and an
// objective lens onto the object, beam 0 through a second lens onto the plate.
void fresnelBench()
{
    initOpticalTables();
    place(MK_PBS, 0.5, 80, 0);
    place(MK_MIRROR_1, 150, 80, 315);
    place(MK_OBJECT_LENS_1, 150, 160, 0);
    place(MK_OBJECT, 150, 300, 180);
    place(MK_OBJECT_LENS_2, 0.5, 160, 0);
    place(MK_COLLIMATE_LENS_1, 0.5, 240, 0);
    place(MK_MIRROR_2, 0.5, 330, 45);
    place(MK_HOLOGRAM_1, -150, 330, 270);
    place(MK_POWER_METER, 60, 300, 270);
    place(MK_WAVE_PLATE_1, 0.5, 40, 0);
    place(MK_SHIELDING_SLAB, -300, 330, 0);
}

void BM_TraceBothBeams(benchmark::State &state)
{
    fresnelBench();
    for (auto _ : state) {
        resetBeams();
        traceBeams();
        updateDialAngles();
        benchmark::DoNotOptimize(beamPaths[1].state.position[0]);
        benchmark::DoNotOptimize(opticalPower);
    }
    state.counters["steps"] = beamPaths[0].state.stepCount + beamPaths[1].state.stepCount;
}
BENCHMARK(BM_TraceBothBeams)->Unit(benchmark::kMicrosecond);

// The worst case: nothing on the table, both beams run their 5000 steps.
void BM_TraceEmptyTable(benchmark::State &state)
{
    initOpticalTables();
    for (auto _ : state) {
        resetBeams();
        traceBeams();
        benchmark::DoNotOptimize(beamPaths[1].state.position[1]);
    }
}
BENCHMARK(BM_TraceEmptyTable)->Unit(benchmark::kMicrosecond);

}  // namespace
