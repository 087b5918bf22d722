// Drawing of one frame over the video under Mesa's llvmpipe: the Denisyuk
// reference bench with the shipped models and both beams, and the beams alone.
// Run from the repository root under a virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" render_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

#include "render/display_flags.h"
#include "ar/gl.h"
#include "ar/param.h"
#include "assets/mqo_model.h"
#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "render/beam_drawing.h"
#include "render/main_window.h"
#include "render/pose_matrix.h"
#include "render/scene.h"
#include "support/gl_harness.h"

// The key handling and the start-up own these; the drawing only reads them.

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;

// The laser marker seen 800 mm away, 30 degrees from the vertical, aimed at
// the table point (0, 200).
const double LASER_POSE[3][4] = {
    {1, 0, 0, 0},
    {0, -0.8660254037844386, -0.5, 173.20508075688772},
    {0, 0.5, -0.8660254037844386, 700},
};

bool setUp()
{
    gMainWindow = glHarnessCreateWindow(WIDTH, HEIGHT, "render-bench");
    if (gMainWindow <= 0)
        return false;
    ARParam file;
    if (arParamLoad(gCameraParam.m_cparamName, 1, &file) < 0)
        return false;
    arParamChangeSize(&file, WIDTH, HEIGHT, &gCameraParam.m_cparam);
    for (CObject &m : gMarkerObjects)
        if (m.m_hasModel && !(m.m_model = mqoCreateModel(m.m_mqoName, m.m_modelScale)))
            return false;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            gMarkerObjects[MK_LASER].m_pattTrans[r][c] = LASER_POSE[r][c];
    gMarkerObjects[MK_LASER].m_visible = 1;
    laserMarkerVisible = 1;
    opticalModel = 1;
    updateElementPositions();
    resetBeams();
    traceBeams();
    return true;
}

bool ready()
{
    static const bool ok = setUp();
    return ok;
}

void displayStep()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadCameraProjection();
    glLoadIdentity();
}

// Argument: laserOn (0: models and outlines only, 1: with both beams).
void BM_DrawSceneDenisyukBench(benchmark::State &state)
{
    if (!ready()) {
        state.SkipWithError("no window, camera parameters or models (run from the repository root)");
        return;
    }
    laserOn = state.range(0) != 0;
    for (auto _ : state) {
        displayStep();
        drawScene();
        glFinish();
    }
}
BENCHMARK(BM_DrawSceneDenisyukBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawBothBeams(benchmark::State &state)
{
    if (!ready()) {
        state.SkipWithError("no window, camera parameters or models (run from the repository root)");
        return;
    }
    for (auto _ : state) {
        displayStep();
        glPushMatrix();
        loadPoseMatrix(LASER_POSE);
        drawBeam(0);
        drawBeam(1);
        glPopMatrix();
        glFinish();
    }
}
BENCHMARK(BM_DrawBothBeams)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
