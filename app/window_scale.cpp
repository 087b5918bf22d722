#include "app/window_scale.h"

#include "app/startup.h"
#include "app/window_size.h"
#include "guide/guide_config.h"
#include "panel/control_panel.h"
#include "platform/ui_scale.h"
#include "render/main_window.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstdio>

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
    const int oldPanel = controlPanelWidth();
    gUiScale = wanted;
    if (key == '0' || changed)
        keepUiScale(guideConfigPath, percent);
    if (!changed)
        return true;
    std::printf("UI scale %d %%\n", gUiScale);
    rescaleControlPanel();
    // A window (not full screen) grows by what the panel grew, as far as the screen allows.
    if (gScreenMode == 1 && gMainWindow > 0) {
        const int window = glutGetWindow();
        glutSetWindow(gMainWindow);
        int workWidth = 0, workHeight = 0;
        screenWorkArea(&workWidth, &workHeight);
        int width = glutGet(GLUT_WINDOW_WIDTH) + controlPanelWidth() - oldPanel;
        if (workWidth > 0)
            width = std::min(width, workWidth);
        glutReshapeWindow(std::max(width, controlPanelWidth()), glutGet(GLUT_WINDOW_HEIGHT));
        if (window > 0)
            glutSetWindow(window);
    }
    return true;
}
