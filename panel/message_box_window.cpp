// The modal message box and dialogs: inside the main window, or in one of their own.
//
// [SECTION] Timing and state
// [SECTION] The box's size and content
// [SECTION] The box's GLUT callbacks
// [SECTION] Running a box - inside the main window or in one of its own
// [SECTION] Entry points

#include "panel/message_box_window.h"

#include "panel/gui_context.h"
#include "panel/input_queue.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/translate.h"
#include "platform/ui_scale.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <imgui.h>
#include <imgui_impl_glut.h>
#include <imgui_impl_opengl2.h>
#include <unistd.h>

//-----------------------------------------------------------------------------
// [SECTION] Timing and state
//-----------------------------------------------------------------------------

namespace {

const unsigned char KEY_ENTER = 13;
const unsigned char KEY_ESCAPE = 27;
const float OK_BUTTON_WIDTH = 80.0f;   // px at 100 %, as the prompt's buttons
const float WINDOW_MARGIN = 16.0f;     // the box keeps this far inside the main window
const int IDLE_WAIT_US = 10000;        // between event checks while nothing changes
const int OWN_WINDOW_MAX_WIDTH = 520;  // a box of its own wraps its text there
const int OWN_WINDOW_MIN_WIDTH = 240;  // and is no narrower than a desktop's dialog
// The GL drawable takes a new size only with a later buffer swap, ImGui lays
// a new window out over two frames, and frames drawn before the X server has
// mapped the window are lost: after opening, a resize or a change of the
// window's visibility the box keeps drawing unasked for a while.
const long SETTLE_MS = 300;
// After that, a slow redraw all the same: a window server that maps the box
// late or loses an expose still gets a painted box.
const long REDRAW_MS = 100;

int gMainWindow = 0;
int gBoxWindow = 0;                  // a sub-window of its own, above the panel
ImGuiContext *gBoxContext = nullptr;
ImGuiGlutInput gBoxInput = {};
bool gOpen = false;
bool gDismissed = false;
bool gNeedsFrame = false;
long gSettleUntil = 0;               // ms: draw unasked until then
long gLastFrameAt = 0;               // ms
int gFramesDrawn = 0;
int gBoxX = 0, gBoxY = 0;            // place in the main window
const char *gText = "";
const char *gCaption = "";
const ModalDialog *gDialog = nullptr;  // what the open box holds
const BoxAddition *gAddition = nullptr;  // for the next box of its caption
const BoxAddition *gShownAddition = nullptr;

// The addition armed for the box of this caption, taken for it.
const BoxAddition *takeAddition(const char *caption)
{
    if (!gAddition || std::strcmp(gAddition->caption, caption) != 0)
        return nullptr;
    const BoxAddition *taken = gAddition;
    gAddition = nullptr;
    return taken;
}

//-----------------------------------------------------------------------------
// [SECTION] The box's size and content
//-----------------------------------------------------------------------------

float wrapWidth(float mainWidth)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    return std::max(scaledPixels(OK_BUTTON_WIDTH), mainWidth - 2.0f * (scaledPixels(WINDOW_MARGIN) + style.WindowPadding.x));
}

// The message box's own content: the text, a gap, the OK button.
void messageSize(float wrap, float *width, float *height)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    const float frame = font->FontSize + style.FramePadding.y * 2.0f;
    ImVec2 text = font->CalcTextSizeA(font->FontSize, 1e9f, wrap, _(gText));
    // A pixel or two more than the text, so that the box wraps it exactly so.
    *width = std::max(text.x + 2.0f, scaledPixels(OK_BUTTON_WIDTH));
    *height = text.y + style.ItemSpacing.y * 2.0f + frame;
    if (gShownAddition) {
        float addedWidth = 0.0f, addedHeight = 0.0f;
        gShownAddition->contentSize(wrap, &addedWidth, &addedHeight);
        *width = std::max(*width, addedWidth);
        *height += addedHeight + style.ItemSpacing.y;
    }
}

bool drawMessage(bool)
{
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(_(gText));
    ImGui::PopTextWrapPos();
    if (gShownAddition)
        gShownAddition->draw();
    ImGui::Spacing();
    centreNextItem(scaledPixels(OK_BUTTON_WIDTH));
    return ImGui::Button(_("OK"), ImVec2(scaledPixels(OK_BUTTON_WIDTH), 0.0f));
}

const ModalDialog MESSAGE_DIALOG = {messageSize, drawMessage, nullptr, false, "OK"};

// Title bar and the dialog's content, within the padding.
ImVec2 boxSize(float mainWidth)
{
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImFont *font = ImGui::GetIO().Fonts->Fonts[0];
    const float frame = font->FontSize + style.FramePadding.y * 2.0f;
    ImVec2 title = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, _(gCaption));
    float width = 0.0f, height = 0.0f;
    gDialog->contentSize(wrapWidth(mainWidth), &width, &height);
    width = std::max(width, title.x + style.FramePadding.x * 2.0f);
    height += frame;
    return ImVec2(std::ceil(width + style.WindowPadding.x * 2.0f), std::ceil(height + style.WindowPadding.y * 2.0f));
}

void drawBox()
{
    ImGuiIO &io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowFocus();   // drawn as the active window it is
    char title[256];
    std::snprintf(title, sizeof title, "%s###messageBox", _(gCaption));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin(title, nullptr, flags);
    if (gDialog->draw(gFramesDrawn == 0))
        gDismissed = true;
    if (gFramesDrawn == 0) {
        // Tell scripts where the box and its OK are, in pixels of the main window.
        ImVec2 min = ImGui::GetItemRectMin();
        ImVec2 max = ImGui::GetItemRectMax();
        debugPrint("message box \"%s\" %s at (%d, %d) size (%d, %d)\n", gCaption, gDialog->lastItem,
                   static_cast<int>(min.x) + gBoxX, static_cast<int>(min.y) + gBoxY,
                   static_cast<int>(max.x - min.x), static_cast<int>(max.y - min.y));
        debugPrint("message box window \"%s\" at (%d, %d) size (%d, %d)\n", gCaption, gBoxX, gBoxY,
                   static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    }
    ImGui::End();
}

//-----------------------------------------------------------------------------
// [SECTION] The box's GLUT callbacks
//-----------------------------------------------------------------------------

// The box that closed on a key or a click went before its release arrived:
// the next box starts with nothing held.
void forgetHeldInput()
{
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gBoxContext);
    ImGuiIO &io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    io.ClearInputCharacters();
    ImGui::SetCurrentContext(previous);
}

void boxDisplay()
{
    if (!gOpen)
        return;
    ImGuiContext *previous = nullptr;
    bool more = beginGuiFrame(gBoxContext, gBoxInput, &previous);
    drawBox();
    finishGuiFrame();
    ++gFramesDrawn;
    gLastFrameAt = platform::clock();
    gNeedsFrame = more || ImGui::GetIO().MouseDown[0] || gLastFrameAt < gSettleUntil;
    ImGui::SetCurrentContext(previous);
}

// Box events end with the main window current, as the panel's do.
void settle()
{
    gSettleUntil = platform::clock() + SETTLE_MS;
    gNeedsFrame = true;
    if (gMainWindow > 0)
        glutSetWindow(gMainWindow);
}

void boxStatus(int)
{
    settle();
}

void boxReshape(int, int)
{
    settle();
}

void boxKeyboard(unsigned char key, int, int)
{
    messageBoxKeyboard(key);
}

void boxKeyboardUp(unsigned char key, int, int)
{
    if (gDialog && gDialog->takesText) {
        inputKey(gBoxInput, key, false, glutGetModifiers());
        gNeedsFrame = true;
    }
}

void boxMouse(int button, int state, int x, int y)
{
    inputMouseButton(gBoxInput, button, state, x, y, glutGetModifiers());
    gNeedsFrame = true;
}

void boxMotion(int x, int y)
{
    inputMouseMove(gBoxInput, x, y);
    gNeedsFrame = true;
}

// A text taller than the window scrolls.
void boxWheel(int, int direction, int x, int y)
{
    inputWheel(gBoxInput, direction, x, y);
    gNeedsFrame = true;
}

void registerBoxCallbacks()
{
    glutDisplayFunc(boxDisplay);
    glutReshapeFunc(boxReshape);
    glutWindowStatusFunc(boxStatus);
    glutKeyboardFunc(boxKeyboard);
    glutKeyboardUpFunc(boxKeyboardUp);
    glutMouseFunc(boxMouse);
    glutMotionFunc(boxMotion);
    glutPassiveMotionFunc(boxMotion);
    glutMouseWheelFunc(boxWheel);
}

//-----------------------------------------------------------------------------
// [SECTION] Running a box
//-----------------------------------------------------------------------------

// The nested event loop of an open box, until it is finished.
void runBoxLoop(const ModalDialog &dialog, int window)
{
    gOpen = true;
    gDismissed = false;
    gFramesDrawn = 0;
    inputClear(gBoxInput);
    forgetHeldInput();
    settle();
    while (!gDismissed) {
        if (gNeedsFrame || platform::clock() - gLastFrameAt >= REDRAW_MS)
            glutPostWindowRedisplay(window);
        glutMainLoopEvent();
        if (dialog.poll && dialog.poll())
            break;
        if (!gNeedsFrame)
            usleep(IDLE_WAIT_US);
    }
    gOpen = false;
    gDialog = nullptr;
}

// Before the main window has its panel (start-up failures, before or just
// after the window opens): a top-level window of the box's size in the
// middle of the screen, titled with the caption, made for this box only.
void runInOwnWindow(const ModalDialog &dialog)
{
    const int previousWindow = glutGetWindow();
    ImGuiContext *previous = ImGui::GetCurrentContext();
    gBoxContext = createImGuiContext(FONT_JAPANESE);
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const int maxWidth = static_cast<int>(scaledPixels(OWN_WINDOW_MAX_WIDTH));
    const int minWidth = static_cast<int>(scaledPixels(OWN_WINDOW_MIN_WIDTH));
    const ImVec2 size = boxSize(static_cast<float>(std::min(screenWidth, maxWidth)));
    const int width = std::min(std::max(static_cast<int>(size.x), minWidth), screenWidth);
    const int height = std::min(static_cast<int>(size.y), screenHeight);
    gBoxX = gBoxY = 0;
    glutInitWindowPosition(std::max(0, (screenWidth - width) / 2), std::max(0, (screenHeight - height) / 2));
    glutInitWindowSize(width, height);
    gBoxWindow = glutCreateWindow(gCaption);
    registerBoxCallbacks();
    runBoxLoop(dialog, gBoxWindow);

    glutSetWindow(gBoxWindow);
    ImGui::SetCurrentContext(gBoxContext);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGLUT_Shutdown();
    ImGui::DestroyContext(gBoxContext);
    gBoxContext = nullptr;
    glutDestroyWindow(gBoxWindow);
    gBoxWindow = 0;
    glutMainLoopEvent();   // lets the window go at once
    ImGui::SetCurrentContext(previous);
    if (previousWindow > 0)
        glutSetWindow(previousWindow);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Entry points
//-----------------------------------------------------------------------------

void initMessageBoxWindow(int mainWindow)
{
    gMainWindow = mainWindow;
    const int previousWindow = glutGetWindow();
    ImGuiContext *previous = ImGui::GetCurrentContext();
    gBoxWindow = glutCreateSubWindow(mainWindow, 0, 0, 1, 1);
    registerBoxCallbacks();
    gBoxContext = createImGuiContext(FONT_JAPANESE);
    glutHideWindow();
    ImGui::SetCurrentContext(previous);
    glutSetWindow(previousWindow);
}

bool isMessageBoxOpen()
{
    return gOpen;
}

void centreNextItem(float width)
{
    const float contentWidth = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, contentWidth - width) * 0.5f);
}

bool canRunModalDialog()
{
    return !gOpen && gBoxWindow > 0;
}

void runMessageBox(const char *text, const char *caption)
{
    if (gOpen) {
        std::fflush(stdout);
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        return;
    }
    gText = text;
    gCaption = caption;
    gShownAddition = takeAddition(caption);
    if (gBoxWindow > 0) {
        runModalDialog(MESSAGE_DIALOG, caption);
        gShownAddition = nullptr;
        return;
    }
    gDialog = &MESSAGE_DIALOG;
    gShownAddition = nullptr;   // drawn only in the main window's box
    runInOwnWindow(MESSAGE_DIALOG);
}

void setNextBoxAddition(const BoxAddition *addition)
{
    gAddition = addition;
}

void noteBoxItem(const char *kind)
{
    if (gFramesDrawn != 0)
        return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    debugPrint("message box %s \"%s\" at (%d, %d) size (%d, %d)\n", kind, gCaption, static_cast<int>(min.x) + gBoxX,
               static_cast<int>(min.y) + gBoxY, static_cast<int>(max.x - min.x), static_cast<int>(max.y - min.y));
}

void runModalDialog(const ModalDialog &dialog, const char *caption)
{
    if (!canRunModalDialog())
        return;
    const int previousWindow = glutGetWindow();
    gDialog = &dialog;
    gCaption = caption;

    glutSetWindow(gMainWindow);
    const int mainWidth = glutGet(GLUT_WINDOW_WIDTH);
    const int mainHeight = glutGet(GLUT_WINDOW_HEIGHT);
    ImGuiContext *previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gBoxContext);
    scaleGuiContext();   // sized in the fonts it is drawn in
    ImVec2 size = boxSize(static_cast<float>(mainWidth));
    ImGui::SetCurrentContext(previous);
    const int width = std::min(static_cast<int>(size.x), mainWidth);
    const int height = std::min(static_cast<int>(size.y), mainHeight);

    gBoxX = (mainWidth - width) / 2;
    gBoxY = (mainHeight - height) / 2;
    glutSetWindow(gBoxWindow);
    glutPositionWindow(gBoxX, gBoxY);
    glutReshapeWindow(width, height);
    glutShowWindow();
    glutPopWindow();   // above the panel
    glutPostRedisplay();
    runBoxLoop(dialog, gBoxWindow);
    glutSetWindow(gBoxWindow);
    glutHideWindow();
    // The scene was not drawn while the box was up.
    glutPostWindowRedisplay(gMainWindow);
    if (previousWindow > 0)
        glutSetWindow(previousWindow);
}

void messageBoxKeyboard(unsigned char key)
{
    if (gDialog && gDialog->takesText) {
        // Typed with the pointer anywhere: the key goes to the dialog's
        // field, pressed and let go (the queue spreads them over frames).
        const int modifiers = glutGetModifiers();
        inputKey(gBoxInput, key, true, modifiers);
        inputKey(gBoxInput, key, false, modifiers);
        gNeedsFrame = true;
        return;
    }
    if (key == KEY_ENTER || key == KEY_ESCAPE)
        gDismissed = true;
}
