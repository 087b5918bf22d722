// Start-up model loading and one draw of every model, on llvmpipe under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/assets/bench_assets
// (working directory: the source tree). Goal: all models loaded in under 100 ms.

#include "assets/mqo_draw.h"
#include "assets/mqo_model.h"
#include "assets/texture_pool.h"
#include "markers/marker_table.h"
#include "harness/gl_harness.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The static is initialised on the first call only, so both benchmarks draw in one window; a
// failed creation is remembered too and not tried again.
bool ensureWindow()
{
    static int window = glHarnessCreateWindow(640, 480, "bench-assets");
    return window > 0;
}

// The start-up create sequence for every marker entry that names a model.
int createAll(MqoModel **models)
{
    int loaded = 0;
    for (int i = 0; i < MARKER_COUNT; i++) {
        // Written for entries without a model as well, because deleteAll walks the whole array and
        // the callers leave it uninitialised.
        models[i] = nullptr;
        const CObject &entry = gMarkerObjects[i];
        if (entry.m_hasModel && (models[i] = mqoCreateModel(entry.m_mqoName, entry.m_modelScale)))
            loaded++;
    }
    return loaded;
}

void deleteAll(MqoModel **models)
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        // Must come before the free of the same pointer, which releases the model's own block.
        mqoDeleteModel(models[i]);
        std::free(models[i]);
    }
    mqoClearTexturePool();
}

void BM_LoadAllModels(benchmark::State &state)
{
    if (!ensureWindow()) {
        state.SkipWithError("no X display");
        return;
    }
    MqoModel *models[MARKER_COUNT];
    for (auto _ : state) {
        mqoInitLoader();
        int loaded = createAll(models);
        glFinish();
        // Freeing stays out of the measured time, but it also empties the texture pool before the
        // next pass loads again.
        state.PauseTiming();
        // SkipWithError does not leave the loop body, so the models of a failed pass are still
        // freed below.
        if (loaded != 20)
            state.SkipWithError("a model did not load");
        deleteAll(models);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

void BM_DrawAllModelsOnce(benchmark::State &state)
{
    if (!ensureWindow()) {
        state.SkipWithError("no X display");
        return;
    }
    MqoModel *models[MARKER_COUNT];
    mqoInitLoader();
    createAll(models);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 640.0 / 480.0, 10.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < MARKER_COUNT; i++) {
            glLoadIdentity();
            gluLookAt(0, -500, 300, 0, 0, 40, 0, 0, 1);
            // Six models to a row, 80 apart: i = 8 is column 2, row 1, so it stands at (-40, -20).
            // The rotation, issued last, acts on the vertices first and turns the model's y axis
            // to z, the view's up direction.
            glTranslated(-200 + 80.0 * (i % 6), -100 + 80.0 * (i / 6), 0);
            glRotated(90, 1, 0, 0);
            mqoDrawModel(models[i]);
        }
        // Waits for the drawing to complete, so each pass is charged for its own rasterisation.
        glFinish();
    }
    deleteAll(models);
}
BENCHMARK(BM_DrawAllModelsOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
