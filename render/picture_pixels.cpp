/*
 * Scales linearly between window and camera pixels, reading camera size, viewport and flip anew on
 * each call, so the two directions undo each other only while these stay unchanged.
 */
#include "render/picture_pixels.h"

#include <GL/freeglut.h>

#include "video/video.h"
#include "markers/marker_table.h"
#include "render/scene_viewport.h"

namespace {

// The viewport's top row in window pixels.
int viewportTop(const SceneViewport &vp)
{
    // The viewport's y counts from the bottom: window height 600, y 50 and height 400 give top row
    // 150.
    return glutGet(GLUT_WINDOW_HEIGHT) - (vp.y + vp.height);
}

}  // namespace

bool windowToPicture(int x, int y, double *u, double *v)
{
    const int width = gCameraParam.m_cparam.xsize, height = gCameraParam.m_cparam.ysize;
    const SceneViewport vp = currentSceneViewport();
    // Here u and v stay unwritten, unlike on the false for a point outside.
    if (width <= 0 || height <= 0 || vp.width <= 0 || vp.height <= 0)
        return false;
    const int top = viewportTop(vp);
    // Pixel centres to pixel centres.
    *u = (x - vp.x + 0.5) * width / vp.width - 0.5;
    *v = (y - top + 0.5) * height / vp.height - 0.5;
    if (arVideoFlipV())
        *v = height - 1 - *v;
    // Tests the window pixel, not u: at double size the first column gives u = -0.25 yet lies
    // inside.
    return x >= vp.x && x < vp.x + vp.width && y >= top && y < top + vp.height;
}

void pictureToWindow(double u, double v, float *x, float *y)
{
    // An unknown size counts as 1, so the divisions below never divide by zero.
    const int width = gCameraParam.m_cparam.xsize > 0 ? gCameraParam.m_cparam.xsize : 1;
    const int height = gCameraParam.m_cparam.ysize > 0 ? gCameraParam.m_cparam.ysize : 1;
    const SceneViewport vp = currentSceneViewport();
    if (arVideoFlipV())
        v = height - 1 - v;
    *x = static_cast<float>(vp.x + (u + 0.5) * vp.width / width - 0.5);
    *y = static_cast<float>(viewportTop(vp) + (v + 0.5) * vp.height / height - 0.5);
}
