#include "app/window_dialogs.h"

#include "app/input.h"
#include "app/table_input.h"
#include "app/window_scale.h"
#include "panel/exposure_prompt.h"
#include "panel/help_overlay.h"
#include "panel/message_box_window.h"
#include "panel/scene_overlay.h"
#include "platform/message_box.h"
#include "render/main_window.h"
#include "render/scene.h"

#include <GL/freeglut.h>

namespace {
const int MAX_HELP_LINES = 48;
HelpLine gHelpLines[MAX_HELP_LINES];
}

void startOwnWindowBoxes()
{
    setMessageBoxHandler(runMessageBox);
}

void startWindowDialogs()
{
    installExposurePrompt();
    makeMainWindowCurrent();
    initSceneOverlay();
    gDrawOverScene = drawSceneOverlay;
}

void windowKeyEvent(unsigned char key, int x, int y)
{
    if (isHelpOverlayOpen()) {
        closeHelpOverlay();
        return;
    }
    if (windowScaleKey(key, glutGetModifiers()))
        return;
    if (tableKey(key, glutGetModifiers()))
        return;
    keyEvent(key, x, y);
    if (isHelpKey(key))
        openHelpOverlay(gHelpLines, keyHelpLines(gHelpLines, MAX_HELP_LINES));
}

void windowSpecialKeyEvent(int key, int x, int y)
{
    if (isHelpOverlayOpen()) {
        closeHelpOverlay();
        return;
    }
    specialKeyEvent(key, x, y);
}
