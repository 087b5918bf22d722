// Time per frame of the virtual camera on the default Denisyuk scene (run from
// the source tree, or with OPTICORA_SOURCE_DIR set): the trainer wants 120
// frames a second overall, so rendering must take a small part of 8 ms.
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool openDefaultScene(double noise, double blur)
{
    static Scene scene;
    std::string path = sourceDir() + "/" + mapPath("Data\\Scenes\\denisyuk.scene");
    if (sceneLoad(path.c_str(), &scene) < 0) return false;
    std::string cparam = sourceDir() + "/" + mapPath(scene.cparamName);
    std::snprintf(scene.cparamName, sizeof(scene.cparamName), "%s", cparam.c_str());
    for (int m = 0; m < scene.markerNum; m++) {
        std::string patt = sourceDir() + "/" + mapPath(scene.marker[m].pattName);
        std::snprintf(scene.marker[m].pattName, sizeof(scene.marker[m].pattName), "%s", patt.c_str());
    }
    scene.noise = noise;
    scene.blur = blur;
    return vcamOpen(&scene) == 0;
}

// Arguments: noise (grey levels), blur (tenths of a pixel).
void BM_RenderDefaultScene(benchmark::State &state)
{
    if (!openDefaultScene(state.range(0), state.range(1) / 10.0)) {
        state.SkipWithError("default scene does not open");
        return;
    }
    int w, h;
    vcamInqSize(&w, &h);
    std::vector<unsigned char> image(static_cast<size_t>(w) * h * 3);
    long frame = 0;
    for (auto _ : state) {
        vcamRender(frame++, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    vcamClose();
}
BENCHMARK(BM_RenderDefaultScene)
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({3, 10})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond);

// Moving the camera remakes the pixel-to-table map and the lit table.
void BM_MoveCamera(benchmark::State &state)
{
    if (!openDefaultScene(3, 0)) {
        state.SkipWithError("default scene does not open");
        return;
    }
    double eye[3] = {240.0, -120.0, 430.0}, target[3] = {75.0, 170.0, 0.0};
    for (auto _ : state) {
        eye[0] = eye[0] > 250.0 ? 230.0 : eye[0] + 1.0;
        vcamSetCamera(eye, target, 0.0);
    }
    vcamClose();
}
BENCHMARK(BM_MoveCamera)->Unit(benchmark::kMillisecond);

}  // namespace
