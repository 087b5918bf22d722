// The panel's GLUT sub-window and the event dispatch of the main window.
//
// The panel is a sub-window docked on the right, so the X server already
// routes the pointer by position: clicks on the panel reach only the panel,
// clicks on the scene only the application. Its frames are drawn when
// something happens (input, a change), not every frame of the scene.
//
// [SECTION] State
// [SECTION] Panel frames
// [SECTION] Panel window events
// [SECTION] Main window dispatch
// [SECTION] Building, hiding, showing

#include "panel/control_panel.h"

#include "panel/checks_section.h"
#include "panel/exposure_prompt.h"
#include "panel/guide_section.h"
#include "panel/gui_context.h"
#include "panel/input_queue.h"
#include "panel/message_box_window.h"
#include "panel/panel_layout.h"
#include "panel/table_section.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_internal.h>   // ClosePopupToLevel: Escape closes an open list
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>

//-----------------------------------------------------------------------------
// [SECTION] State
//-----------------------------------------------------------------------------

namespace {

ControlPanelCallbacks gApp = {};
int gMainWindow = 0;
int gPanelWindow = 0;        // the panel's GLUT sub-window
int gPanelWidth = 0;
int gPanelLeft = 0;          // x of the panel in the main window
bool gPanelShown = false;
ImGuiContext *gPanelContext = nullptr;
ImGuiGlutInput gPanelInput = {};
int gSettleFrames = 0;       // frames still to draw after the last change
bool gClosePopups = false;   // Escape came while a list was open: close it on the next frame
bool gReshapePending = false;
int gPendingWidth = 0, gPendingHeight = 0;

// ImGui lays a window out once more after it changed (an opened rollout,
// a new label), so draw one frame beyond the one that saw the change.
const int SETTLE_FRAMES = 2;

// Live poses move the checks' figures on nearly every scene frame, and each
// panel frame (an ImGui frame and a buffer swap) costs the scene's software
// renderer milliseconds; no one reads figures faster than ten times a second.
const long CHECKS_REDRAW_MS = 100;
bool gChecksPending = false;      // figures changed since the panel last showed them
long gChecksShownAt = -CHECKS_REDRAW_MS;

int panelLeft(int mainWidth)
{
    return std::max(0, mainWidth - gPanelWidth);
}

// Every callback the panel passes on runs with the main window current, and
// every panel event ends with it current again, so that a redisplay request
// from the application (the tracking step's) always reaches the scene.
void makeMainCurrent()
{
    if (gMainWindow > 0 && glutGetWindow() != gMainWindow)
        glutSetWindow(gMainWindow);
}

void requestPanelFrame()
{
    if (gPanelWindow > 0)
        glutPostWindowRedisplay(gPanelWindow);
}

//-----------------------------------------------------------------------------
// [SECTION] Panel frames
//-----------------------------------------------------------------------------

void runPanelCalls()
{
    PanelCall calls[MAX_PANEL_CALLS];
    int count = takePanelCalls(calls);
    makeMainCurrent();
    for (int i = 0; i < count; ++i)
        calls[i].callback(calls[i].id);
}

// One frame of the panel; leaves the main window current.
void drawPanelFrame()
{
    glutSetWindow(gPanelWindow);
    ImGuiContext *previous = nullptr;
    bool inputWaits = beginGuiFrame(gPanelContext, gPanelInput, &previous);
    ImGuiIO &io = ImGui::GetIO();
    if (gClosePopups) {
        ImGui::ClosePopupToLevel(0, true);
        gClosePopups = false;
        debugPrint("panel: Escape closed the open list\n");
    }
    bool changed = drawPanelWindow(io.DisplaySize.x, io.DisplaySize.y);
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glClearColor(background.x, background.y, background.z, 1.0f);
    finishGuiFrame();
    logPanelItemPlaces(gPanelLeft);

    // Keep drawing while input waits, a button is held (spinner arrows
    // repeat) or a change still has to settle.
    bool held = io.MouseDown[0] || io.MouseDown[1] || io.MouseDown[2];
    if (changed || inputWaits || held)
        gSettleFrames = SETTLE_FRAMES;
    if (gSettleFrames > 0) {
        --gSettleFrames;
        glutPostRedisplay();
    }
    ImGui::SetCurrentContext(previous);

    runPanelCalls();
    // A change in the panel redraws the scene.
    if (changed)
        glutPostWindowRedisplay(gMainWindow);
}

// Draw the frames that queued input still waits for, so that whether a text
// field is being edited is known before a key is routed.
void catchUpPanel()
{
    for (int i = 0; i < INPUT_QUEUE_SIZE && inputPending(gPanelInput) && gPanelShown; ++i)
        drawPanelFrame();
}

bool panelTakesKeys()
{
    if (!gPanelShown)
        return false;
    catchUpPanel();
    return panelTextFieldActive();
}

// Escape closes what is open first: a list dropped down in the panel takes
// it (on the next panel frame), and the trainer does not end.
bool escapeClosesPanelList(unsigned char key)
{
    if (key != 27 || !gPanelShown)
        return false;
    catchUpPanel();
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gPanelContext);
    const bool open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
    ImGui::SetCurrentContext(previous);
    if (!open)
        return false;
    gClosePopups = true;
    requestPanelFrame();
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Panel window events
//-----------------------------------------------------------------------------

void panelDisplay()
{
    drawPanelFrame();
}

// A resize asked for by the main window's reshape (full screen's first
// layout) reaches the panel's callback before the X server has the new size,
// so its first frame can land in the old drawable: draw until it settles.
void panelReshape(int, int)
{
    gSettleFrames = SETTLE_FRAMES;
    requestPanelFrame();
    makeMainCurrent();
}

// A key on the panel is the panel's while a text field is edited; any
// other key goes on to the application, as if typed on the scene.
void panelKeyboard(unsigned char key, int x, int y)
{
    if (isMessageBoxOpen()) {
        messageBoxKeyboard(key);
        makeMainCurrent();
        return;
    }
    if (escapeClosesPanelList(key)) {
        makeMainCurrent();
        return;
    }
    int modifiers = glutGetModifiers();
    bool forPanel = panelTakesKeys();
    inputKey(gPanelInput, key, true, modifiers);
    requestPanelFrame();
    makeMainCurrent();
    if (!forPanel && gApp.keyboard)
        gApp.keyboard(key, x + gPanelLeft, y);
}

void panelKeyboardUp(unsigned char key, int x, int y)
{
    // The release always reaches the panel, so that no key stays held there.
    bool forPanel = isMessageBoxOpen() || panelTakesKeys();
    inputKey(gPanelInput, key, false, glutGetModifiers());
    requestPanelFrame();
    makeMainCurrent();
    if (!forPanel && gApp.keyboardUp)
        gApp.keyboardUp(key, x + gPanelLeft, y);
}

void panelSpecial(int key, int x, int y)
{
    if (isMessageBoxOpen()) {
        makeMainCurrent();
        return;
    }
    int modifiers = glutGetModifiers();
    bool forPanel = panelTakesKeys();
    inputSpecialKey(gPanelInput, key, true, modifiers);
    requestPanelFrame();
    makeMainCurrent();
    if (!forPanel && gApp.special)
        gApp.special(key, x + gPanelLeft, y);
}

void panelSpecialUp(int key, int x, int y)
{
    // The release always reaches the panel, so that no key stays held there.
    bool forPanel = isMessageBoxOpen() || panelTakesKeys();
    inputSpecialKey(gPanelInput, key, false, glutGetModifiers());
    requestPanelFrame();
    makeMainCurrent();
    if (!forPanel && gApp.specialUp)
        gApp.specialUp(key, x + gPanelLeft, y);
}

// The box is modal: a press on the panel is dropped, a release still goes
// in so that no button stays held.
void panelMouse(int button, int state, int x, int y)
{
    if (!isMessageBoxOpen() || state == GLUT_UP)
        inputMouseButton(gPanelInput, button, state, x, y, glutGetModifiers());
    requestPanelFrame();
    makeMainCurrent();
}

void panelMotion(int x, int y)
{
    inputMouseMove(gPanelInput, x, y);
    requestPanelFrame();
    makeMainCurrent();
}

void panelWheel(int, int direction, int x, int y)
{
    if (!isMessageBoxOpen())
        inputWheel(gPanelInput, direction, x, y);
    requestPanelFrame();
    makeMainCurrent();
}

// Hover ends when the pointer leaves the panel.
void panelEntry(int state)
{
    if (state == GLUT_LEFT) {
        inputMouseMove(gPanelInput, -100000, -100000);
        requestPanelFrame();
    }
    makeMainCurrent();
}

//-----------------------------------------------------------------------------
// [SECTION] Main window dispatch
//-----------------------------------------------------------------------------

// While a text field of the panel is edited, keys typed on the scene go to
// that field (pressed and released at once: their release reaches only the
// application's key-up handler).
void tapKeyIntoPanel(bool special, int key, int modifiers)
{
    if (special) {
        inputSpecialKey(gPanelInput, key, true, modifiers);
        inputSpecialKey(gPanelInput, key, false, modifiers);
    } else {
        inputKey(gPanelInput, static_cast<unsigned char>(key), true, modifiers);
        inputKey(gPanelInput, static_cast<unsigned char>(key), false, modifiers);
    }
    requestPanelFrame();
}

// The scene stays frozen under a message box.
void dispatchDisplay()
{
    if (!isMessageBoxOpen() && gApp.display)
        gApp.display();
}

void applyReshape(int width, int height)
{
    if (gPanelWindow > 0) {
        gPanelLeft = panelLeft(width);
        glutSetWindow(gPanelWindow);
        glutPositionWindow(gPanelLeft, 0);
        glutReshapeWindow(gPanelWidth, height);
        makeMainCurrent();
    }
    if (gApp.reshape)
        gApp.reshape(width, height);
    else
        autoSetViewport();
}

// A resize during a message box waits for the box: the frame it interrupted
// keeps its matrices and viewport.
void dispatchReshape(int width, int height)
{
    if (isMessageBoxOpen()) {
        gReshapePending = true;
        gPendingWidth = width;
        gPendingHeight = height;
        return;
    }
    applyReshape(width, height);
}

void dispatchKeyboard(unsigned char key, int x, int y)
{
    if (isMessageBoxOpen()) {
        messageBoxKeyboard(key);
        return;
    }
    if (escapeClosesPanelList(key)) {
        makeMainCurrent();
        return;
    }
    int modifiers = glutGetModifiers();
    if (panelTakesKeys()) {
        tapKeyIntoPanel(false, key, modifiers);
        makeMainCurrent();
        return;
    }
    makeMainCurrent();
    if (gApp.keyboard)
        gApp.keyboard(key, x, y);
    requestPanelFrame();   // keys change what the panel shows (key 1: "Optical Model")
}

void dispatchSpecial(int key, int x, int y)
{
    if (isMessageBoxOpen())
        return;
    int modifiers = glutGetModifiers();
    if (panelTakesKeys()) {
        tapKeyIntoPanel(true, key, modifiers);
        makeMainCurrent();
        return;
    }
    makeMainCurrent();
    if (gApp.special)
        gApp.special(key, x, y);
    requestPanelFrame();
}

// A click on the scene also ends editing in the panel, as a click anywhere
// outside a text field does.
void dispatchMouse(int button, int state, int x, int y)
{
    if (isMessageBoxOpen())
        return;
    if (state == GLUT_DOWN && gPanelShown && panelTextFieldActive()) {
        inputClickOutside(gPanelInput);
        requestPanelFrame();
    }
    makeMainCurrent();
    if (gApp.mouse)
        gApp.mouse(button, state, x, y);
}

void dispatchIdle()
{
    makeMainCurrent();
    if (gApp.idle)
        gApp.idle();
}

void showBoxInWindow(const char *text, const char *caption)
{
    runMessageBox(text, caption);
    if (gReshapePending) {
        gReshapePending = false;
        const int window = glutGetWindow();
        makeMainCurrent();
        applyReshape(gPendingWidth, gPendingHeight);
        if (window > 0)
            glutSetWindow(window);
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Building, hiding, showing
//-----------------------------------------------------------------------------

void buildControlPanel(int mainWindow, const ControlPanelCallbacks &callbacks)
{
    if (gPanelWindow > 0)
        return;
    gApp = callbacks;
    gMainWindow = mainWindow > 0 ? mainWindow : glutGetWindow();
    glutSetWindow(gMainWindow);
    resetControlPanel();

    const int panelWidth = controlPanelWidth();
    ImGuiContext *previous = ImGui::GetCurrentContext();
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    // The panel's GL context is its own: the font texture is made there on
    // the first frame.
    gPanelLeft = panelLeft(width);
    gPanelWindow = glutCreateSubWindow(gMainWindow, gPanelLeft, 0, panelWidth, height);
    gPanelShown = true;
    glutDisplayFunc(panelDisplay);
    glutReshapeFunc(panelReshape);
    glutKeyboardFunc(panelKeyboard);
    glutKeyboardUpFunc(panelKeyboardUp);
    glutSpecialFunc(panelSpecial);
    glutSpecialUpFunc(panelSpecialUp);
    glutMouseFunc(panelMouse);
    glutMotionFunc(panelMotion);
    glutPassiveMotionFunc(panelMotion);
    glutMouseWheelFunc(panelWheel);
    glutEntryFunc(panelEntry);

    glutSetWindow(gMainWindow);
    glutDisplayFunc(dispatchDisplay);
    glutReshapeFunc(dispatchReshape);
    glutKeyboardFunc(dispatchKeyboard);
    glutSpecialFunc(dispatchSpecial);
    glutMouseFunc(dispatchMouse);
    if (gApp.idle)
        glutIdleFunc(dispatchIdle);

    initMessageBoxWindow(gMainWindow);
    setMessageBoxHandler(showBoxInWindow);
    ImGui::SetCurrentContext(previous);
}

void hideControlPanel()
{
    if (gPanelWindow <= 0 || !gPanelShown)
        return;
    const int window = glutGetWindow();
    glutSetWindow(gPanelWindow);
    glutHideWindow();
    gPanelShown = false;
    if (window > 0)
        glutSetWindow(window);
}

void showControlPanel()
{
    if (gPanelWindow <= 0 || gPanelShown)
        return;
    const int window = glutGetWindow();
    glutSetWindow(gPanelWindow);
    glutShowWindow();
    glutPostRedisplay();
    gPanelShown = true;
    if (window > 0)
        glutSetWindow(window);
}

bool isControlPanelShown()
{
    return gPanelShown;
}

bool isControlPanelHidden()
{
    return gPanelWindow > 0 && !gPanelShown;
}

void autoSetViewport()
{
    const int window = glutGetWindow();
    makeMainCurrent();
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    const int taken = gPanelShown ? std::min(gPanelWidth, width) : 0;
    if (gApp.viewport)
        gApp.viewport(width - taken, height);
    else
        glViewport(0, 0, width - taken, height);
    if (window > 0 && window != glutGetWindow())
        glutSetWindow(window);
}

void refreshPanelAfterFrame()
{
    gChecksPending = updateChecksSection() || gChecksPending;
    const bool guideChanged = updateGuideSection() | updateTableSection();
    const bool laserChanged = updateExposureStatus();
    const long now = platform::clock();
    const bool checksDue = gChecksPending && now - gChecksShownAt >= CHECKS_REDRAW_MS;
    if ((checksDue || guideChanged || laserChanged) && gPanelShown) {
        requestPanelFrame();
        gChecksPending = false;
        gChecksShownAt = now;
    }
}

// The panel's ImGui context is made here, before any window: fonts and
// style need no GL context (the font texture is made on the first frame, in
// the panel's window).
int controlPanelWidth()
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    bool measure = !gPanelContext;
    if (measure) {
        gPanelContext = createPanelContext();
    } else {
        ImGui::SetCurrentContext(gPanelContext);
        measure = scaleGuiContext();
    }
    if (measure)
        gPanelWidth = static_cast<int>(panelContentWidth(ImGui::GetIO().Fonts->Fonts[0]));
    ImGui::SetCurrentContext(previous);
    return gPanelWidth;
}

void rescaleControlPanel()
{
    controlPanelWidth();
    if (gPanelWindow <= 0)
        return;
    const int window = glutGetWindow();
    makeMainCurrent();
    applyReshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    requestPanelFrame();
    glutPostWindowRedisplay(gMainWindow);
    if (window > 0)
        glutSetWindow(window);
}
