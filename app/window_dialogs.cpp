/*
 * Stands between GLUT's callbacks and the trainer's ordinary input handlers. Each event is offered
 * to the window's own users first, such as the open help, the scale keys, the table or the stop
 * button, and the first to take it ends its journey. What nobody takes reaches keyEvent,
 * specialKeyEvent or mouseEvent.
 */
#include "app/window_dialogs.h"

#include "app/input.h"
#include "app/table_input.h"
#include "app/window_scale.h"
#include "evaluation/exposure.h"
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
bool gStopPressed = false;   // the release of that press is the button's too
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
    // Set last, so the overlay is initialised before a frame can call it.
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

void windowMouseEvent(int button, int state, int x, int y)
{
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN && exposureStopButtonAt(x, y)) {
        gStopPressed = true;
        requestExposureStop();
        return;
    }
    // The flag decides, not the position: the pointer may have left the button before the release.
    if (button == GLUT_LEFT_BUTTON && state == GLUT_UP && gStopPressed) {
        gStopPressed = false;
        return;
    }
    mouseEvent(button, state, x, y);
}
