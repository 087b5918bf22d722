/*
 * Fits the camera picture into the window area and blackens what is left over. setSceneViewport
 * stores the area and the fitted rectangle, and the other calls read them, so it must run first
 * and again after each resize. Until then all sizes are zero and clearSceneBands returns at once.
 */
#include "render/scene_viewport.h"

#include <GL/gl.h>

#include "markers/marker_table.h"

namespace {
int gAreaWidth = 0, gAreaHeight = 0;
SceneViewport gViewport = {0, 0, 0, 0};

void clearRect(int x, int y, int width, int height)
{
    // A side without a band gives a size of zero and is skipped.
    if (width > 0 && height > 0) {
        glScissor(x, y, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
}  // namespace

SceneViewport fitSceneViewport(int areaWidth, int areaHeight, int cameraWidth, int cameraHeight)
{
    if (cameraWidth <= 0 || cameraHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {0, 0, areaWidth > 0 ? areaWidth : 0, areaHeight > 0 ? areaHeight : 0};
    // Compare areaWidth / areaHeight with cameraWidth / cameraHeight in integers.
    const long long wide = static_cast<long long>(areaWidth) * cameraHeight;
    const long long tall = static_cast<long long>(areaHeight) * cameraWidth;
    int width = areaWidth, height = areaHeight;
    // The area is wider than the picture, so height limits it. Area 1000 x 600 with camera 640 x
    // 480 compares 480000 with 384000, giving width 800 and x 100. Adding half the divisor rounds
    // to the nearest pixel.
    if (wide > tall)
        width = static_cast<int>((tall + cameraHeight / 2) / cameraHeight);
    else
        height = static_cast<int>((wide + cameraWidth / 2) / cameraWidth);
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void setSceneViewport(int areaWidth, int areaHeight)
{
    gAreaWidth = areaWidth;
    gAreaHeight = areaHeight;
    gViewport = fitSceneViewport(areaWidth, areaHeight, gCameraParam.m_cparam.xsize, gCameraParam.m_cparam.ysize);
    glViewport(gViewport.x, gViewport.y, gViewport.width, gViewport.height);
}

SceneViewport currentSceneViewport()
{
    return gViewport;
}

void clearSceneBands()
{
    const SceneViewport &v = gViewport;
    if (v.width == gAreaWidth && v.height == gAreaHeight)
        return;
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear ignores the viewport but obeys the scissor box, so the scissor keeps the picture
    // itself from being cleared.
    glEnable(GL_SCISSOR_TEST);
    clearRect(0, 0, v.x, gAreaHeight);                                          // left
    clearRect(v.x + v.width, 0, gAreaWidth - v.x - v.width, gAreaHeight);       // right
    clearRect(v.x, 0, v.width, v.y);                                            // below
    clearRect(v.x, v.y + v.height, v.width, gAreaHeight - v.y - v.height);      // above
    glDisable(GL_SCISSOR_TEST);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
}
