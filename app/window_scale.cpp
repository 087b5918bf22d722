#include "app/window_scale.h"

#include "app/startup.h"
#include "app/window_size.h"
#include "guide/guide_config.h"
#include "markers/marker_table.h"
#include "platform/debug_output.h"
#include "panel/control_panel.h"
#include "panel/panel_layout.h"
#include "platform/ui_scale.h"
#include "render/main_window.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstdio>

namespace {

// The column's first layouts settle over a few frames (tables size their
// columns on their second): the window follows them for a while after start.
const int SETTLING_FRAMES = 60;
int gFramesDone = 0;
int gFittedNeed = 0;   // the Checks' need the window was last fitted to

// A window (not full screen) of the camera image beside the panel, as
// mainWindowSize makes it for the panel's width now, and as tall as the
// panel's column needs to show the Checks whole where that is more; within
// the screen's work area, the video keeping its shape.
void fitWindow()
{
    int workWidth = 0, workHeight = 0;
    screenWorkArea(&workWidth, &workHeight);
    int width = 0, height = 0;
    mainWindowSize(gCameraParam.m_xsize, gCameraParam.m_ysize, controlPanelWidth(), workWidth, workHeight, &width,
                   &height);
    height = std::max(height, panelChecksBottom());
    if (workHeight > 0)
        height = std::min(height, workHeight);
    debugPrint("window fitted to %dx%d (the Checks need %d px)\n", width, height, panelChecksBottom());
    glutReshapeWindow(width, height);
    // Where even the work area is too low, the column shows the Checks.
    if (height < panelChecksBottom())
        bringChecksIntoView();
}

}  // namespace

void startWindowScale()
{
    const int setting = uiScaleSetting(guideConfigPath);
    gUiScale = setting ? setting : dpiUiScale(displayDpi());
}

bool windowScaleKey(unsigned char key, int modifiers)
{
    if (!(modifiers & GLUT_ACTIVE_CTRL))
        return false;
    int percent = 0;   // kept: 0, the display decides
    int wanted = 0;
    switch (key) {
    case '+':
    case '=':
        wanted = percent = nextUiScale(gUiScale, 1);
        break;
    case '-':
        wanted = percent = nextUiScale(gUiScale, -1);
        break;
    case '0':
        wanted = dpiUiScale(displayDpi());
        break;
    default:
        return false;
    }
    const bool changed = wanted != gUiScale;
    gUiScale = wanted;
    if (key == '0' || changed)
        keepUiScale(guideConfigPath, percent);
    if (!changed)
        return true;
    std::printf("UI scale %d %%\n", gUiScale);
    rescaleControlPanel();
    // A window (not full screen) grows with the panel, as far as the screen
    // allows, and in height as the column needs; back to the start's size at
    // the start's scale (growing by what the panel grew, a window held at the
    // screen's width ended narrower than it started).
    if (gScreenMode == 1 && gMainWindow > 0) {
        const int window = glutGetWindow();
        glutSetWindow(gMainWindow);
        fitWindow();
        if (window > 0)
            glutSetWindow(window);
    }
    return true;
}

void windowScaleFrameDone()
{
    if (gFramesDone > SETTLING_FRAMES || gScreenMode != 1 || gMainWindow <= 0)
        return;
    gFramesDone++;
    const int need = panelChecksBottom();
    if (need == 0 || need == gFittedNeed)
        return;
    const int window = glutGetWindow();
    glutSetWindow(gMainWindow);
    // A column that fits (100 %) leaves the window as it opened.
    if (need > glutGet(GLUT_WINDOW_HEIGHT) || gFittedNeed > 0) {
        fitWindow();
        gFittedNeed = need;
    }
    if (window > 0)
        glutSetWindow(window);
}
