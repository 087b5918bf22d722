// Any bytes must give 0 with a consistent scene, or -1 with a message.
#include "vcam/scene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// A failed check calls abort, which the fuzzer reports as a crash along with the input that led to
// it. Returning 0 only means the input was handled, whether the parser took it or refused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scene scene;
    char error[600];
    int result = sceneParse(reinterpret_cast<const char *>(data), size, "fuzz.scene", &scene, error, sizeof(error));
    if (result != 0) {
        if (result != -1 || error[0] == '\0' || std::strlen(error) >= sizeof(error)) std::abort();
        return 0;
    }
    if (scene.markerNum < 0 || scene.markerNum > SCENE_MARKER_MAX || scene.keyNum < 0 || scene.keyNum > SCENE_KEY_MAX)
        std::abort();
    // With no markers the upper bound is 0, so a scene that still holds a key fails here.
    for (int i = 0; i < scene.keyNum; i++)
        if (scene.key[i].marker < 0 || scene.key[i].marker >= scene.markerNum) std::abort();
    for (int m = 0; m < scene.markerNum; m++)
        for (double t : {0.0, 0.5, 3.0, 1e5}) {
            // These start unset and are read only when sceneMarkerPlace returns 1; on 0 their
            // content is left unchecked.
            double x, y, a;
            int on = sceneMarkerPlace(&scene, m, t, &x, &y, &a);
            if (on < 0 || on > 1) std::abort();
            if (on && !(std::isfinite(x) && std::isfinite(y) && std::isfinite(a))) std::abort();
        }
    return 0;
}
