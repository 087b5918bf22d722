/*
 * Turns GLUT keyboard, mouse and joystick callbacks into changes of shared global flags, modes and
 * requests. A character key is looked up by findBinding in KEY_BINDINGS, reported to the training
 * log if it does more than print, and then handed to its action; the window's help is built from
 * the same table, so a key and its help line stay together. Function keys, arrows, mouse and
 * joystick have handlers of their own. The threshold keys only leave a request in globals, and the
 * panel is reached through callbacks given to setPanelVisibility.
 */
#include "app/input.h"
#include "app/startup.h"

#include "app/diagnostics.h"
#include "app/table_input.h"
#include "ar/detector_modes.h"
#include "ar/gl.h"
#include "ar/util.h"
#include "state/frame_update.h"
#include "video/video.h"
#include "evaluation/fringe_file.h"
#include "guide/guide_settings.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/translate.h"
#include "render/display_flags.h"
#include "render/scene_viewport.h"
#include "training/training_stream.h"
#include "vtable/table_edit.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Both callbacks are null until setPanelVisibility is called, so hidePanel and showPanel test them
// before use.
PanelVisibility gPanelVisibility = {nullptr, nullptr};

// F1..F12 in key order.
int *const FUNCTION_KEY_FLAGS[12] = {&flgF1, &flgF2, &flgF3, &flgF4, &flgF5, &flgF6,
                                     &flgF7, &flgF8, &flgF9, &flgF10, &flgF11, &flgF12};

struct ArrowKey {
    int key;
    const char *name;
    // Used as a format string: it must hold exactly one %s, which receives name. The same goes for
    // releaseText.
    const char *pressText;
    const char *releaseText;
};
const ArrowKey ARROW_KEYS[] = {
    {GLUT_KEY_UP, "GLUT_KEY_UP", "press %s key... for Mimora controller : forward \n",
     "release %s key... for Mimora controller : forward \n"},
    {GLUT_KEY_DOWN, "GLUT_KEY_DOWN", "press %s key... for Mimora controller : back \n",
     "release %s key... for Mimora controller : back \n"},
    {GLUT_KEY_LEFT, "GLUT_KEY_LEFT", "press %s key... for Mimora controller : left \n",
     "release %s key... for Mimora controller : left \n"},
    {GLUT_KEY_RIGHT, "GLUT_KEY_RIGHT", "press %s key... for Mimora controller : right \n",
     "release %s key... for Mimora controller : right \n"},
};

// Indexed by the bit number of the joystick's button mask, bit 0 being △ and bit 9 SELECT, so the
// order matters.
const char *const JOYSTICK_BUTTONS[10] = {"△", "○", "×", "□", "L2", "R2", "L1", "R1", "START", "SELECT"};

// A zero argument means no request of that kind and leaves the stored value as it was: T calls
// with (2, 0) and touches only the relative step, H with (0, 100) only the absolute level. The
// update flag is raised in both cases.
void requestThreshold(int relative, int absolute)
{
    if (relative != 0)
        gThreshUpRelative = relative;
    if (absolute > 0)
        gThreshAbsolute = absolute;
    gFlgCameraParamUpdate = 1;
}

// Pixels -> full-image texture -> half-image texture -> pixels.
void nextDrawMode()
{
    if (!gArglSettings)
        return;
    if (arglDrawModeGet(gArglSettings) == AR_DRAW_BY_GL_DRAW_PIXELS) {
        arglDrawModeSet(gArglSettings, AR_DRAW_BY_TEXTURE_MAPPING);
        // The full image is set explicitly because the half-image setting of the previous round is
        // still in place when pixel drawing ends.
        arglTexmapModeSet(gArglSettings, AR_DRAW_TEXTURE_FULL_IMAGE);
    } else if (arglTexmapModeGet(gArglSettings) == AR_DRAW_TEXTURE_FULL_IMAGE) {
        arglTexmapModeSet(gArglSettings, AR_DRAW_TEXTURE_HALF_IMAGE);
    } else {
        arglDrawModeSet(gArglSettings, AR_DRAW_BY_GL_DRAW_PIXELS);
    }
}

}  // namespace

void setPanelVisibility(const PanelVisibility &visibility)
{
    gPanelVisibility = visibility;
}

void printHelp()
{
    std::printf("//----------------------------------------- \n");
    std::printf("Keys:\n");
    std::printf(" q or [esc]    exit\n");
    std::printf(" m             Change arglDrawMode and arglTexmapMode\n");
    std::printf(" [space]       Activate / deactivate debug mode\n");
    std::printf(" f,s,d         Number of frames，Elapsed time[msec]，Frame rate[fps]\n");
    std::printf(" a             Annotation on/off\n");
    std::printf(" p             Change flgDrawString\n");
    std::printf(" z             Return Mimora back to the original position\n");
    std::printf(" ? or /        Show this help.\n");
    std::printf("\n");
    std::printf("Additionally, the ARVideo library supplied the following help text:\n");
    arVideoDispOption();
}

namespace {

// [SECTION] what each key does

void quitAtOnce(unsigned char)
{
    std::exit(0);
}

void quitWithBox(unsigned char)
{
    showMessageBox(N_("exit"), N_("\"Q\" key pressed"));
    std::exit(0);
}

void toggleDebug(unsigned char)
{
    // Subtracting from 1 flips the flag only while it holds 0 or 1; the other integer switches
    // here rely on the same rule.
    arDebug = 1 - arDebug;
}

void showHelp(unsigned char)
{
    printHelp();
}

void loadLayout(unsigned char key)
{
    const char *const LOADED[3] = {"Load Denyusyuku Hologram", "Load Fresnel Hologram", "Load Transfer Hologram"};
    // The digit character becomes the layout number: '2' gives 2, and LOADED[1] is the Fresnel
    // text. The key table binds only 1, 2 and 3 to this action; another digit would index outside
    // LOADED.
    opticalModel = key - '0';
    std::printf("%s\n", LOADED[opticalModel - 1]);
}

void restartTracking(unsigned char)
{
    gFirstFrameDone = 0;
    // loadLayout sets 1 to 3, so 0 selects none of its layouts.
    opticalModel = 0;
}

void toggleAnnotation(unsigned char key)
{
    m_drawAnnotationFlg = 1 - m_drawAnnotationFlg;
    std::printf("%c key pressed, m_drawAnnotationFlg = %d\n", key, m_drawAnnotationFlg);
}

void toggleDrawString(unsigned char)
{
    flgDrawString = 1 - flgDrawString;
    std::printf("flgDrawString = %d\n", flgDrawString);
}

void toggleMascotView(unsigned char)
{
    gShowMascotView = 1 - gShowMascotView;
}

void togglePlanView(unsigned char)
{
    gShowPlanView = !gShowPlanView;
    std::printf("plan view %s\n", gShowPlanView ? "on" : "off");
}

void toggleReferenceBench(unsigned char)
{
    gShowReferenceBench = !gShowReferenceBench;
    std::printf("reference bench %s\n", gShowReferenceBench ? "on" : "off");
}

void toggleReport(unsigned char)
{
    hologramSetup.reportEnabled = !hologramSetup.reportEnabled;
}

void loadFringes(unsigned char)
{
    // The file is read while the arguments are evaluated, so the training stream is called with
    // the result of a finished read.
    trainingFringeFile(false, FRINGE_FILE, readFringeFile());
}

void changeDrawMode(unsigned char)
{
    nextDrawMode();
    // Reported after the switch, so the console shows the mode now in force.
    debugReportMode();
}

void printFrameCount(unsigned char)
{
    std::printf("*** %d (frame)\n", gFrameCount);
}

void printFrameRate(unsigned char)
{
    // An average, not the rate of the latest frame: a count of 300 with 10 s on the ARToolKit
    // timer prints 30.
    std::printf("*** %f (frame/sec)\n", gFrameCount / arUtilTimer());
}

void stepThreshold(unsigned char key)
{
    // T and t are separate bindings to this action, and the case of the key picks the sign of the
    // step.
    requestThreshold(key == 'T' ? 2 : -2, 0);
    std::printf("%c key pressed ---- gFlgCameraParamUpdate=%d, gThreshUpRelative=%d \n", key,
                gFlgCameraParamUpdate, gThreshUpRelative);
}

void highThreshold(unsigned char)
{
    requestThreshold(0, 100);
}

void nextThresholdPreset(unsigned char)
{
    // Steps before use and wraps after the third preset: index 2 becomes (2 + 1) % 3 = 0.
    gThreshPresetIndex = (gThreshPresetIndex + 1) % 3;
    requestThreshold(0, gThreshPresets[gThreshPresetIndex]);
}

void hidePanel(unsigned char)
{
    if (gPanelVisibility.hide)
        gPanelVisibility.hide();
    // The viewport takes the whole window, at the size GLUT reports at this moment.
    setSceneViewport(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
}

void showPanel(unsigned char)
{
    if (gPanelVisibility.show)
        gPanelVisibility.show();
}

// [SECTION] the key table: the dispatch and the window's help read it

struct KeyBinding {
    // Searched with strchr, so case matters and a letter that works both ways lists both, as in
    // "qQ". The first matching entry wins, so a character repeated in a later entry would never
    // reach that entry's action.
    const char *keys;               // every character that fires it
    // Gets the character that was pressed, so one action can serve several keys, as loadLayout
    // does.
    void (*action)(unsigned char key);
    HelpLine help;                   // the help overlay's line; null keys: none
};

// Keys with no action are taken and do nothing (no "key pressed" line).
const KeyBinding KEY_BINDINGS[] = {
    {"\x1b", quitAtOnce, {"Esc", N_("end the trainer")}},
    {"qQ", quitWithBox, {"q", N_("end the trainer (after a box)")}},
    {" ", toggleDebug, {N_("space"), N_("marker debug view on / off")}},
    {"?/", showHelp, {N_("? or /"), N_("this help (also on the console)")}},
    {"123", loadLayout, {"1 / 2 / 3", N_("lay out the Denisyuk / Fresnel / Transfer bench")}},
    {"rR", restartTracking, {"r", N_("back to the tracked markers (clears the fringes)")}},
    {"aA", toggleAnnotation, {"a", N_("models and beams on / off")}},
    {"pP", toggleDrawString, {"p", N_("power text on / off")}},
    {"oO", toggleMascotView, {"o", N_("mascot view from hologram plate 1 on / off")}},
    {"vV", togglePlanView, {"v", N_("plan view of the bench on / off")}},
    {"gG", toggleReferenceBench, {"g", N_("reference bench ghosts on / off")}},
    {"jJ", toggleReport, {"j", N_("set-up report on the console on / off")}},
    {"lL", loadFringes, {"l", N_("load the fringe file (master hologram)")}},
    {"mM", changeDrawMode, {"m", N_("next video drawing mode")}},
    {"fF", printFrameCount, {"f", N_("frame count on the console")}},
    {"dD", printFrameRate, {"d", N_("frame rate on the console")}},
    {"T", stepThreshold, {"T / t", N_("marker threshold up / down by 2")}},
    {"t", stepThreshold, {nullptr, nullptr}},
    {"H", highThreshold, {"H", N_("marker threshold 100")}},
    {"h", nextThresholdPreset, {"h", N_("next marker threshold preset")}},
    {"x", hidePanel, {"x", N_("hide the panel (scene fills the window)")}},
    {"z", showPanel, {"z", N_("show the panel")}},
    {"4bBnN", nullptr, {nullptr, nullptr}},
    // The start-up lines name key S for the shutter; it is the panel's button.
    {"sS", nullptr, {"s", N_("nothing: the shutter opens with the panel's \"Shatter On\" button")}},
};

// Keys whose action only prints: no line of the training log.
const char PRINT_ONLY_KEYS[] = "?/fFdD";

// Lines of the other inputs, after the keys.
const HelpLine OTHER_HELP[] = {
    {"F1 ... F12", N_("information switches flgF1 ... flgF12 on / off")},
    {N_("Ctrl + plus / minus"), N_("larger / smaller texts and controls (kept)")},
    {N_("Ctrl + 0"), N_("texts and controls at the display's own size")},
    {N_("left click on the scene"), N_("pause the video")},
    {N_("right click on the scene"), N_("resume the video")},
    {N_("left drag on a part"), N_("virtual camera: move it; off the table it goes to the tray")},
    {N_("wheel / right drag on a part"), N_("virtual camera: turn it (5\xC2\xB0 a notch, 1\xC2\xB0 with Shift)")},
    {N_("Delete while holding a part"), N_("virtual camera: put it in the tray")},
    {N_("Ctrl + Z / Ctrl + Shift + Z, Ctrl + Y"), N_("virtual camera: undo / redo a move, turn or bench")},
    {N_("any key"), N_("closes this help")},
};

const KeyBinding *findBinding(unsigned char key)
{
    // strchr also finds the terminating zero of a string, so key 0 would match the first entry,
    // Esc, and end the program.
    if (key == '\0')
        return nullptr;
    for (const KeyBinding &binding : KEY_BINDINGS)
        if (std::strchr(binding.keys, key))
            return &binding;
    return nullptr;
}

}  // namespace

void keyEvent(unsigned char key, int, int)
{
    const KeyBinding *binding = findBinding(key);
    if (!binding) {
        // Only characters absent from the table land here; a key bound to a null action passes
        // through the rest of the function without a word.
        std::printf("%c key pressed\n", key);
        return;
    }
    // The training log hears of every key that changes something, before it acts.
    if (binding->action && !std::strchr(PRINT_ONLY_KEYS, key))
        trainingKey(key, binding->help.text ? binding->help.text : "");
    // The log entry has to come first because an action may not return: both quit keys call
    // std::exit.
    if (binding->action)
        binding->action(key);
}

bool isHelpKey(unsigned char key)
{
    const KeyBinding *binding = findBinding(key);
    // Comparing the action covers each character bound to the help, ? and / alike, without a
    // second list of keys.
    return binding && binding->action == showHelp;
}

// Fills at most capacity entries and returns how many were written; lines beyond that are dropped.
// Bindings with null help keys are skipped, such as t, whose line is shared with T. A capacity of
// 5 gives the lines for Esc, q, space, ? or /, and 1 / 2 / 3, and none of OTHER_HELP.
int keyHelpLines(HelpLine *lines, int capacity)
{
    int count = 0;
    for (const KeyBinding &binding : KEY_BINDINGS)
        if (binding.help.keys && count < capacity)
            lines[count++] = binding.help;
    for (const HelpLine &line : OTHER_HELP)
        if (count < capacity)
            lines[count++] = line;
    return count;
}

// Releases do not go through the key table and only write to the debugger output; capital letters
// are ignored.
void keyUpEvent(unsigned char key, int, int)
{
    switch (key) {
    case 'z':
        debugPrint("release %c key... for Mimora controller : initialize \n", key);
        break;
    case 'x':
        debugPrint("release %c key... for Mimora controller : shade on... \n", key);
        break;
    case 'c':
        debugPrint("release %c key... for Mimora controller : shade off... \n", key);
        break;
    default:
        break;
    }
}

void specialKeyEvent(int key, int, int)
{
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
        // GLUT numbers F1 to F12 consecutively, so F5 gives number 5 and the flag at index 4.
        int number = key - GLUT_KEY_F1 + 1;
        int *flag = FUNCTION_KEY_FLAGS[number - 1];
        // Logged before the flag flips, in the same order as keyEvent.
        trainingFunctionKey(number);
        *flag = 1 - *flag;
        std::printf("F%d key pressed ... show info, flgF%d = %d\n", number, number, *flag);
        if (key == GLUT_KEY_F4 && m_infoSwitch != 1000)
            std::printf("default ... now m_infoSwitch : %d\n", m_infoSwitch);
        return;
    }
    for (const ArrowKey &arrow : ARROW_KEYS)
        if (arrow.key == key)
            debugPrint(arrow.pressText, arrow.name);
}

void specialKeyUpEvent(int key, int, int)
{
    for (const ArrowKey &arrow : ARROW_KEYS)
        if (arrow.key == key)
            debugPrint(arrow.releaseText, arrow.name);
}

// Runs for presses and releases alike, and tableMouse sees each event before the video does. GLUT
// allows the modifiers to be asked for only inside an input callback such as this one; while the
// virtual table is inactive 0 is passed instead.
void mouseEvent(int button, int state, int x, int y)
{
    // A left press that takes a part of the virtual table leaves the video running.
    const bool taken = tableMouse(button, state, x, y, vtableActive() ? glutGetModifiers() : 0);
    if (state == GLUT_DOWN) {
        if (button == GLUT_LEFT_BUTTON && !taken) {
            arVideoCapStop();
            cameraCaptureFlg = 0;
        } else if (button == GLUT_RIGHT_BUTTON) {
            // Resuming does not look at taken, so a right press starts the capture even when
            // tableMouse has used it. Pausing with the left button does.
            cameraCaptureFlg = 1;
            arVideoCapStart();
        }
        std::printf("mouse %d pressed, cameraCaptureFlg = %d\n", button, cameraCaptureFlg);
    }
    std::printf("Button:%d, State:%d, Coordinates:(x,y)=( %d, %d )\n", button, state, x, y);
}

void joystickEvent(unsigned int buttonMask, int x, int y, int)
{
    // The axes have a dead zone: nothing is printed from -300 to 300. They are tested separately,
    // so x = 500 with y = -500 prints RIGHT and then UP.
    if (x > 300)
        std::printf("RIGHT");
    if (x < -300)
        std::printf("LEFT");
    if (y > 300)
        std::printf("DOWN");
    if (y < -300)
        std::printf("UP");
    // Buttons held together are all printed: mask 5 has bits 0 and 2 set and gives △ and ×. Bits
    // from 10 up are ignored, as JOYSTICK_BUTTONS has no name for them.
    for (int bit = 0; bit < 10; bit++)
        if (buttonMask & (1u << bit))
            std::printf("%s", JOYSTICK_BUTTONS[bit]);
    glutPostRedisplay();
}
