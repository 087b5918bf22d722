#include "app/input.h"

#include "app/diagnostics.h"
#include "app/frame_update.h"
#include "ar/detector_modes.h"
#include "ar/gl.h"
#include "ar/util.h"
#include "ar/video.h"
#include "evaluation/fringe_file.h"
#include "guide/guide_settings.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "render/display_flags.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>

extern ARGL_CONTEXT_SETTINGS_REF gArglSettings;

namespace {

PanelVisibility gPanelVisibility = {nullptr, nullptr};

// F1..F12 in key order.
int *const FUNCTION_KEY_FLAGS[12] = {&flgF1, &flgF2, &flgF3, &flgF4, &flgF5, &flgF6,
                                     &flgF7, &flgF8, &flgF9, &flgF10, &flgF11, &flgF12};

struct ArrowKey {
    int key;
    const char *name;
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

const char *const JOYSTICK_BUTTONS[10] = {"△", "○", "×", "□", "L2", "R2", "L1", "R1", "START", "SELECT"};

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

void keyEvent(unsigned char key, int, int)
{
    switch (key) {
    case 0x1b:
        std::exit(0);
    case 'q':
    case 'Q':
        showMessageBox("exit", "\"Q\" key pressed");
        std::exit(0);
    case ' ':
        arDebug = 1 - arDebug;
        break;
    case '?':
    case '/':
        printHelp();
        break;
    case '1':
        opticalModel = 1;
        std::printf("Load Denyusyuku Hologram\n");
        break;
    case '2':
        opticalModel = 2;
        std::printf("Load Fresnel Hologram\n");
        break;
    case '3':
        opticalModel = 3;
        std::printf("Load Transfer Hologram\n");
        break;
    case 'r':
    case 'R':
        gFirstFrameDone = 0;
        opticalModel = 0;
        break;
    case 'a':
    case 'A':
        m_drawAnnotationFlg = 1 - m_drawAnnotationFlg;
        std::printf("%c key pressed, m_drawAnnotationFlg = %d\n", key, m_drawAnnotationFlg);
        break;
    case 'p':
    case 'P':
        flgDrawString = 1 - flgDrawString;
        std::printf("flgDrawString = %d\n", flgDrawString);
        break;
    case 'o':
    case 'O':
        gShowMascotView = 1 - gShowMascotView;
        break;
    case 'v':
    case 'V':
        gShowPlanView = !gShowPlanView;
        std::printf("plan view %s\n", gShowPlanView ? "on" : "off");
        break;
    case 'g':
    case 'G':
        gShowReferenceBench = !gShowReferenceBench;
        std::printf("reference bench %s\n", gShowReferenceBench ? "on" : "off");
        break;
    case 'j':
    case 'J':
        hologramSetup.reportEnabled = !hologramSetup.reportEnabled;
        break;
    case 'l':
    case 'L':
        readFringeFile();
        break;
    case 'm':
    case 'M':
        nextDrawMode();
        debugReportMode();
        break;
    case 'f':
    case 'F':
        std::printf("*** %d (frame)\n", gFrameCount);
        break;
    case 'd':
    case 'D':
        std::printf("*** %f (frame/sec)\n", gFrameCount / arUtilTimer());
        break;
    case 'T':
        requestThreshold(2, 0);
        std::printf("%c key pressed ---- gFlgCameraParamUpdate=%d, gThreshUpRelative=%d \n", 'T',
                    gFlgCameraParamUpdate, gThreshUpRelative);
        break;
    case 't':
        requestThreshold(-2, 0);
        std::printf("%c key pressed ---- gFlgCameraParamUpdate=%d, gThreshUpRelative=%d \n", 't',
                    gFlgCameraParamUpdate, gThreshUpRelative);
        break;
    case 'H':
        requestThreshold(0, 100);
        break;
    case 'h':
        gThreshPresetIndex = (gThreshPresetIndex + 1) % 3;
        requestThreshold(0, gThreshPresets[gThreshPresetIndex]);
        break;
    case 'x':
        if (gPanelVisibility.hide)
            gPanelVisibility.hide();
        glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        break;
    case 'z':
        if (gPanelVisibility.show)
            gPanelVisibility.show();
        break;
    case '4':
    case 'b':
    case 'B':
    case 'n':
    case 'N':
    case 's':
    case 'S':
        break;
    default:
        std::printf("%c key pressed\n", key);
        break;
    }
}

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
        int number = key - GLUT_KEY_F1 + 1;
        int *flag = FUNCTION_KEY_FLAGS[number - 1];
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

void mouseEvent(int button, int state, int x, int y)
{
    if (state == GLUT_DOWN) {
        if (button == GLUT_LEFT_BUTTON) {
            arVideoCapStop();
            cameraCaptureFlg = 0;
        } else if (button == GLUT_RIGHT_BUTTON) {
            cameraCaptureFlg = 1;
            arVideoCapStart();
        }
        std::printf("mouse %d pressed, cameraCaptureFlg = %d\n", button, cameraCaptureFlg);
    }
    std::printf("Button:%d, State:%d, Coordinates:(x,y)=( %d, %d )\n", button, state, x, y);
}

void joystickEvent(unsigned int buttonMask, int x, int y, int)
{
    if (x > 300)
        std::printf("RIGHT");
    if (x < -300)
        std::printf("LEFT");
    if (y > 300)
        std::printf("DOWN");
    if (y < -300)
        std::printf("UP");
    for (int bit = 0; bit < 10; bit++)
        if (buttonMask & (1u << bit))
            std::printf("%s", JOYSTICK_BUTTONS[bit]);
    glutPostRedisplay();
}
