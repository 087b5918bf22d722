// Drawing of one frame over the video under Mesa's llvmpipe: the Denisyuk
// reference bench with the shipped models and both beams, and the beams alone;
// and where a laser-on frame's drawing goes, stage by stage (each ended by
// glFinish, so a stage's time includes its rasterisation).
// Run from the repository root under a virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" render_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/display_flags.h"
#include "ar/gl.h"
#include "ar/param.h"
#include "assets/mqo_model.h"
#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "render/beam_drawing.h"
#include "optics/power_polarisation.h"
#include "render/main_window.h"
#include "render/overlays.h"
#include "render/pose_matrix.h"
#include "render/scene.h"
#include "harness/gl_harness.h"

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

enum FrameStage { STAGE_VIDEO_UPLOAD, STAGE_VIDEO, STAGE_MODELS, STAGE_BEAMS, STAGE_OVERLAYS, STAGE_SWAP };

// Arguments: the stage, the reference layout (1 Denisyuk, 2 Fresnel).
void BM_FrameStage(benchmark::State &state)
{
    if (!ready()) {
        state.SkipWithError("no window, camera parameters or models (run from the repository root)");
        return;
    }
    static ARGL_CONTEXT_SETTINGS_REF argl = arglSetupForCurrentContext();
    static std::vector<ARUint8> video(static_cast<size_t>(WIDTH) * HEIGHT * 4, 128);
    static GLuint texture = 0;
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    opticalModel = static_cast<int>(state.range(1));
    updateElementPositions();
    resetBeams();
    traceBeams();
    laserOn = true;
    opticalPower = 12.5;
    const int stage = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        displayStep();
        glFinish();
        state.ResumeTiming();
        switch (stage) {
        case STAGE_VIDEO_UPLOAD:   // the frame's pixels into a texture, no drawing
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_BYTE, video.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            break;
        case STAGE_VIDEO:   // upload and draw, as the display step does
            arglDispImage(video.data(), &gCameraParam.m_cparam, 1.0, argl);
            break;
        case STAGE_MODELS:
            setupCameraAndLights();
            glPushMatrix();
            loadPoseMatrix(LASER_POSE);
            drawBench();
            glPopMatrix();
            break;
        case STAGE_BEAMS:
            glPushMatrix();
            loadPoseMatrix(LASER_POSE);
            drawBeam(0);
            drawBeam(1);
            glPopMatrix();
            break;
        case STAGE_OVERLAYS:
            drawMarkerOutlines();
            drawPowerText();
            break;
        case STAGE_SWAP:
            glutSwapBuffers();
            break;
        }
        glFinish();
    }
}
BENCHMARK(BM_FrameStage)
    ->ArgsProduct({{STAGE_VIDEO_UPLOAD, STAGE_VIDEO, STAGE_MODELS, STAGE_BEAMS, STAGE_OVERLAYS, STAGE_SWAP}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
