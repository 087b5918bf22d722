// Cost per frame of each guide feature when on, on the shipped Fresnel bench
// (goal: all four together <= 1 ms on one core). The plan inset's drawing is
// timed by the trainer's own frame report (bench/trainer/frame_rates.sh).
// Run: guide_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "evaluation/setup_evaluation.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/plan_svg.h"
#include "guide/plan_view.h"
#include "guide/reference_bench.h"
#include "guide/stray_beams.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

// The Fresnel layout traced and judged, its markers seen where they lie.
void fresnelFrame()
{
    initOpticalTables();
    resetMarkerTable();
    opticalModel = 2;
    hologramMethod = 1;
    resetBeams();
    updateElementPositions();
    traceBeams();
    evaluateSetup();
    opticalModel = 0;
    gMarkerObjects[MK_LASER].m_visible = 1;
    for (int i = 4; i < ELEMENT_COUNT; i++)
        if (isElementPlaced(i)) {
            gMarkerObjects[i].m_visible = 1;
            gMarkerObjects[i].m_laserRel = LaserRelation{elementTable[i].angle + 2, 0, 0, elementTable[i].x + 3,
                                                         elementTable[i].y, 0};
        }
}

void BM_PlanView(benchmark::State &state)
{
    fresnelFrame();
    static PlanView plan;
    for (auto _ : state) {
        buildPlanView(nullptr, plan);
        benchmark::DoNotOptimize(plan.symbolCount);
    }
}
BENCHMARK(BM_PlanView);

// Not per frame: at exit and when a page asks for it.
void BM_PlanSvg(benchmark::State &state)
{
    fresnelFrame();
    static PlanView plan;
    buildPlanView(nullptr, plan);
    for (auto _ : state)
        benchmark::DoNotOptimize(planSvg(plan));
}
BENCHMARK(BM_PlanSvg);

void BM_ReferenceBench(benchmark::State &state)
{
    fresnelFrame();
    resetReferenceBench();
    GhostList list;
    for (auto _ : state) {
        compareWithReferenceBench(1, list);
        benchmark::DoNotOptimize(list.count);
    }
}
BENCHMARK(BM_ReferenceBench);

void BM_StrayBeams(benchmark::State &state)
{
    fresnelFrame();
    char warnings[BEAM_COUNT][STRAY_WARNING_SIZE];
    for (auto _ : state)
        benchmark::DoNotOptimize(findStrayBeams(gTableArea, warnings));
}
BENCHMARK(BM_StrayBeams);

void BM_SteadyPoses(benchmark::State &state)
{
    fresnelFrame();
    resetPoseFilter();
    double t = 0;
    for (auto _ : state) {
        updateSteadyPoses(t);
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_SteadyPoses);

// Everything the guide adds to a frame with all four on (the plan built for
// the inset, the ghosts, the stray beams, the filter).
void BM_AllFourPerFrame(benchmark::State &state)
{
    fresnelFrame();
    resetReferenceBench();
    resetPoseFilter();
    gShowReferenceBench = gShowPlanView = gWarnStrayBeams = true;
    static PlanView plan;
    double t = 0;
    for (auto _ : state) {
        updateSteadyPoses(t);
        updateGuide();
        buildPlanView(frameGhosts(), plan);
        t += 1.0 / 30;
    }
    resetGuideSettings();
}
BENCHMARK(BM_AllFourPerFrame);

}  // namespace
