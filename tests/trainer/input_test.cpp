/*
 * Calls the keyboard, special-key, joystick and mouse handlers directly, with the arguments GLUT
 * would pass, and checks the text they print and the globals they leave behind. The handlers share
 * global state, so the fixture resets much of it before each test, while one GL window serves the
 * whole suite. Some requests only take effect later: threshold keys are applied by a call to
 * m_printThresh, and the pause flag shows its effect in trackFrame. The tests make those calls
 * themselves instead of running a main loop.
 */
#include "app/diagnostics.h"
#include "app/input.h"
#include "render/display_flags.h"
#include "ar/detector_modes.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "markers/tracking.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/debug_output.h"
#include "harness/gl_harness.h"
#include "state/frame_update.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class TrainerInput : public testing::Test {
protected:
    static void SetUpTestSuite() { window = glHarnessCreateWindow(640, 530, "input-test"); }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no handler runs without a
        // window.
        ASSERT_GT(window, 0);
        resetDisplayFlags();
        resetMarkerTable();
        resetReportFlags();
        resetLiveVariables();
        resetFrameUpdate();
        arDetectorModesReset();
        clearHologramSetup();
    }
    // The capture spans just the handler call. gtest allows one stdout capturer at a time, so a
    // caller must not have its own capture open when it calls this or special().
    static std::string press(unsigned char key)
    {
        testing::internal::CaptureStdout();
        keyEvent(key, 0, 0);
        return testing::internal::GetCapturedStdout();
    }
    static std::string special(int key)
    {
        testing::internal::CaptureStdout();
        specialKeyEvent(key, 0, 0);
        return testing::internal::GetCapturedStdout();
    }
    static int window;
};
int TrainerInput::window = 0;

TEST_F(TrainerInput, KeysChangeStateAndPrintTheirText)
{
    struct KeyCase {
        unsigned char key;
        std::string printed;
    };
    // Order matters: the keys run one after another with no reset between them. 'T' then 't'
    // reports 2 and then -2, not 0, so a second step replaces the pending one instead of adding to
    // it.
    const KeyCase cases[] = {
        {'1', "Load Denyusyuku Hologram\n"},
        {'2', "Load Fresnel Hologram\n"},
        {'3', "Load Transfer Hologram\n"},
        {'a', "a key pressed, m_drawAnnotationFlg = 0\n"},
        {'A', "A key pressed, m_drawAnnotationFlg = 1\n"},
        {'p', "flgDrawString = 0\n"},
        {'T', "T key pressed ---- gFlgCameraParamUpdate=1, gThreshUpRelative=2 \n"},
        {'t', "t key pressed ---- gFlgCameraParamUpdate=1, gThreshUpRelative=-2 \n"},
        {'4', ""}, {'b', ""}, {'B', ""}, {'n', ""}, {'N', ""}, {'s', ""}, {'S', ""},
        {'o', ""}, {'j', ""}, {'H', ""}, {'h', ""}, {'r', ""}, {' ', ""},
        {'k', "k key pressed\n"},
        {'\t', "\t key pressed\n"},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(press(c.key), c.printed) << "key '" << c.key << "'";

    // The net effect of the table above.
    EXPECT_EQ(opticalModel, 0);               // r came after 3
    EXPECT_EQ(gFirstFrameDone, 0);
    EXPECT_EQ(m_drawAnnotationFlg, 1);
    EXPECT_EQ(flgDrawString, 0);
    EXPECT_EQ(gShowMascotView, 1);
    EXPECT_TRUE(hologramSetup.reportEnabled);
    EXPECT_EQ(arDebug, 1);
}

TEST_F(TrainerInput, FrameAndRateLines)
{
    gFrameCount = 42;
    EXPECT_EQ(press('f'), "*** 42 (frame)\n");
    // The rate depends on timing, so only its surroundings are checked. rfind with position 0 can
    // match only at the start of the text, which makes it a prefix test.
    std::string rate = press('d');
    EXPECT_EQ(rate.rfind("*** ", 0), 0u);
    EXPECT_NE(rate.find(" (frame/sec)\n"), std::string::npos);
}

TEST_F(TrainerInput, ThresholdPresetsApplyOnePerTrackingTurn)
{
    // Three presets and a fourth press that wraps round to the first. Each value is checked after
    // its own m_printThresh call, which also puts the update flag back to -1.
    const int expected[] = {100, 150, 50, 100};
    for (int want : expected) {
        press('h');
        testing::internal::CaptureStdout();
        gCameraParam.m_printThresh();
        std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gCameraParam.m_thresh, want);
        EXPECT_NE(text.find("    ---- this->m_thresh = " + std::to_string(want) + " \n"), std::string::npos);
        EXPECT_EQ(gFlgCameraParamUpdate, -1);
    }
}

TEST_F(TrainerInput, StepThenAbsoluteBeforeATurn)
{
    // Starting at 120 makes the order visible: 120 + 2 = 122, then 100 replaces it. Applied the
    // other way round the result would be 102. Both requests must also be back at their idle
    // values, 0 and -1, or they would act again on the next turn.
    gCameraParam.m_thresh = 120;
    press('T');
    press('H');
    gCameraParam.m_printThresh();
    EXPECT_EQ(gCameraParam.m_thresh, 100);   // +2 applied first, then the absolute request wins
    EXPECT_EQ(gThreshUpRelative, 0);
    EXPECT_EQ(gThreshAbsolute, -1);
}

TEST_F(TrainerInput, FunctionKeysToggleTheirFlag)
{
    // Index n - 1 holds the flag for key Fn. GLUT numbers its function keys consecutively, so
    // GLUT_KEY_F1 + n - 1 gives the matching key code.
    int *const flags[12] = {&flgF1, &flgF2, &flgF3, &flgF4, &flgF5, &flgF6,
                            &flgF7, &flgF8, &flgF9, &flgF10, &flgF11, &flgF12};
    for (int n = 1; n <= 12; n++) {
        std::string want = "F" + std::to_string(n) + " key pressed ... show info, flgF" + std::to_string(n) + " = 1\n";
        if (n == 4)
            want += "default ... now m_infoSwitch : 0\n";
        EXPECT_EQ(special(GLUT_KEY_F1 + n - 1), want);
        EXPECT_EQ(*flags[n - 1], 1);
    }
    m_infoSwitch = 1000;   // a marker was matched since
    // This second press turns the flag back to 0, and the "default" line seen on the first press
    // must not follow.
    EXPECT_EQ(special(GLUT_KEY_F4), "F4 key pressed ... show info, flgF4 = 0\n");
}

TEST_F(TrainerInput, ArrowKeysAndReleasesGoToTheDebuggerOutput)
{
    std::string log = testing::TempDir() + "/input_debug.log";
    // The whole file is compared below, so text left by an earlier run must not be in it.
    std::remove(log.c_str());
    setenv("OPTICORA_DEBUG_LOG", log.c_str(), 1);
    debugOutputReset();
    EXPECT_EQ(special(GLUT_KEY_UP), "");
    specialKeyUpEvent(GLUT_KEY_UP, 0, 0);
    specialKeyEvent(GLUT_KEY_RIGHT, 0, 0);
    keyUpEvent('z', 0, 0);
    keyUpEvent('x', 0, 0);
    keyUpEvent('c', 0, 0);
    // Releasing q has no line in the expected text: it must log nothing.
    keyUpEvent('q', 0, 0);
    // The variable belongs to the whole process, so it is cleared before later tests run.
    unsetenv("OPTICORA_DEBUG_LOG");
    debugOutputReset();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "press GLUT_KEY_UP key... for Mimora controller : forward \n"
              "release GLUT_KEY_UP key... for Mimora controller : forward \n"
              "press GLUT_KEY_RIGHT key... for Mimora controller : right \n"
              "release z key... for Mimora controller : initialize \n"
              "release x key... for Mimora controller : shade on... \n"
              "release c key... for Mimora controller : shade off... \n");
}

TEST_F(TrainerInput, JoystickLine)
{
    testing::internal::CaptureStdout();
    // Bit 0 prints the triangle and bit 8 START, after the direction taken from the axes.
    joystickEvent((1u << 0) | (1u << 8), 1000, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RIGHT△START");
    testing::internal::CaptureStdout();
    // 0x3FF sets bits 0 to 9, giving all ten button names in bit order. -301 is the first whole
    // value past the limit on each axis.
    joystickEvent(0x3FF, -301, -301, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LEFTUP△○×□L2R2L1R1STARTSELECT");
    testing::internal::CaptureStdout();
    joystickEvent(0, 300, 300, 0);   // bounds are strict
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TrainerInput, MouseButtonsPauseAndResumeTracking)
{
    testing::internal::CaptureStdout();
    mouseEvent(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "mouse 0 pressed, cameraCaptureFlg = 0\nButton:0, State:0, Coordinates:(x,y)=( 10, 20 )\n");
    EXPECT_EQ(cameraCaptureFlg, 0);

    // Paused: the tracking step takes no frame and counts no turn.
    int turns = gCameraParam.m_count;
    trackFrame();
    EXPECT_EQ(gCameraParam.m_count, turns);

    testing::internal::CaptureStdout();
    // A release prints only the coordinates line. The middle press leaves capture at 0, and the
    // right press sets it to 1 again.
    mouseEvent(GLUT_LEFT_BUTTON, GLUT_UP, 10, 20);
    mouseEvent(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 1, 2);
    mouseEvent(GLUT_RIGHT_BUTTON, GLUT_DOWN, 3, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Button:0, State:1, Coordinates:(x,y)=( 10, 20 )\n"
              "mouse 1 pressed, cameraCaptureFlg = 0\nButton:1, State:0, Coordinates:(x,y)=( 1, 2 )\n"
              "mouse 2 pressed, cameraCaptureFlg = 1\nButton:2, State:0, Coordinates:(x,y)=( 3, 4 )\n");
    EXPECT_EQ(cameraCaptureFlg, 1);
}

TEST_F(TrainerInput, DetectedMarkerList)
{
    testing::internal::CaptureStdout();
    printDetectedMarkers();
    // With no marker visible the output stops after the dots, without a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "///////------------- 検出マーカを表示 -------------///////\n"
              "////// visible/max=0/25 ... ");
    gMarkerObjects[3].m_visible = 1;
    gMarkerObjects[13].m_visible = 1;
    testing::internal::CaptureStdout();
    printDetectedMarkers();
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("////// visible/max=2/25 ... 3, 13 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("//     (マーカ3 :  "), std::string::npos);
    EXPECT_NE(text.find("//     (マーカ13 :  "), std::string::npos);
}

TEST_F(TrainerInput, ModeReportShowsTheDetectorDefaults)
{
    testing::internal::CaptureStdout();
    // The report is split: its banner goes to stdout and the mode lines to stderr, so both are
    // captured.
    testing::internal::CaptureStderr();
    debugReportMode();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "//-----------------------------------\n**** in debugReportMode ****\n");
    EXPECT_NE(err.find("FittingMode (Z): INPUT IMAGE\n"), std::string::npos);
    EXPECT_NE(err.find("ProcMode (X)   : FULL IMAGE\n"), std::string::npos);
    EXPECT_NE(err.find("TemplateMatchingMode (M)   : Color Template\n"), std::string::npos);
    EXPECT_NE(err.find("MatchingPCAMode (P)   : Without PCA\n"), std::string::npos);
}

TEST_F(TrainerInput, HelpEndsWithTheVideoOptions)
{
    testing::internal::CaptureStdout();
    printHelp();
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text.rfind("//----------------------------------------- \nKeys:\n q or [esc]    exit\n", 0), 0u);
    EXPECT_NE(text.find(" f,s,d         Number of frames，Elapsed time[msec]，Frame rate[fps]\n"), std::string::npos);
    size_t tail = text.find("Additionally, the ARVideo library supplied the following help text:\n");
    // Must be fatal: npos + 80 would wrap round to 79 and the size check below could pass without
    // the heading.
    ASSERT_NE(tail, std::string::npos);
    // The heading itself is 68 characters with its newline, so passing needs at least 13 more
    // after it.
    EXPECT_GT(text.size(), tail + 80);   // our video configuration's help follows
}

}  // namespace
