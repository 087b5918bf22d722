#include "app/diagnostics.h"
#include "app/exposure_outcome.h"
#include "app/input.h"
#include "app/live_view.h"
#include "app/scripted_run.h"
#include "app/shutdown_signal.h"
#include "app/startup.h"
#include "app/table_input.h"
#include "app/trainer_options.h"
#include "app/training_run.h"
#include "app/window_dialogs.h"
#include "app/window_scale.h"
#include "evaluation/exposure.h"
#include "guide/guide_config.h"
#include "markers/pose_filter.h"
#include "markers/tracking.h"
#include "panel/control_panel.h"
#include "platform/app_clock.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "render/main_window.h"
#include "render/scene_viewport.h"
#include "voice/voice_advice.h"
#include "vtable/table_edit.h"

#include <GL/freeglut.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

// A file grown past `ulimit -f` (a recording, the console, the debug output,
// the sound system's 64 MB shared memory) ends that write with EFBIG, which
// its writer handles, instead of the whole run. Before the static
// initialisers, which open the sound system.
__attribute__((constructor(101))) void ignoreFileSizeSignal()
{
    signal(SIGXFSZ, SIG_IGN);
}

void ignoreMotion(int, int)
{
}

void pollJoystick()
{
    glutForceJoystickFunc();
}

// Key z: the panel back, and the scene in the area it leaves.
void showPanel()
{
    showControlPanel();
    autoSetViewport();
}

void redisplayMainWindow()
{
    if (gMainWindow > 0)
        glutPostWindowRedisplay(gMainWindow);
    else
        glutPostRedisplay();
}

// Each processed frame: the drawn poses follow the tracked ones, then a redisplay.
void frameTracked()
{
    updateSteadyPoses(platform::clock() / 1000.0);
    vtableUpdate();
    redisplayMainWindow();
}

}  // namespace

int main(int argc, char **argv)
{
    // The console is the instructor's channel: lines appear as they are
    // written, also when it is piped into a log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Mesa's software renderer mallocs and frees a buffer of some hundred
    // kilobytes per draw; heap kept above the top spares a brk and fresh
    // zeroed pages for each of them, every frame.
    mallopt(M_TOP_PAD, 64 << 20);
    // Our own options first, so that --help works without a display.
    const int status = parseTrainerOptions(argc, argv);
    if (status >= 0)
        return status;
    // Before any window: the boxes of the start-up speak the language too.
    startTranslation(chooseLanguage(gLanguageOption.c_str(), languageSetting(guideConfigPath).c_str(),
                                    [](const char *name) -> const char * { return std::getenv(name); }),
                     catalogueDir());
    gColourBlindSafe = colourBlindSetting(guideConfigPath);
    startWindowScale();

    initVoice();
    glutInit(&argc, argv);
    startShutdownSignals();
    // Closing the window ends the process through exit, like every other way out.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    startOwnWindowBoxes();

    resetExposureState();
    loadGuideConfig(guideConfigPath);
    startExposureOutcome();
    std::atexit(cleanup);
    setTrackingHooks({pollJoystick, frameTracked, printDetectedMarkers, cleanup});
    setPanelVisibility({hideControlPanel, showPanel});

    if (appInit(argc, argv) < 0)
        std::exit(0);
    if (!startLiveView())
        std::exit(1);
    startTrainingRun();

    std::printf("===================================================================\n");
    std::printf("Operation by a keyboard\n");
    std::printf("Press S key to change the shutter On / Off \n");
    std::printf("Press J Key to On / Off advice of the exposure result\n");
    std::printf("===================================================================\n");

    glutKeyboardFunc(windowKeyEvent);
    glutKeyboardUpFunc(keyUpEvent);
    glutSpecialFunc(windowSpecialKeyEvent);
    glutSpecialUpFunc(specialKeyUpEvent);
    glutJoystickFunc(joystickEvent, 10);
    glutMouseFunc(windowMouseEvent);
    glutMotionFunc(tableMotion);
    glutPassiveMotionFunc(ignoreMotion);
    glutDisplayFunc(displayFrame);
    glutVisibilityFunc(visibilityChanged);
    glutReshapeFunc(reshapeWindow);

    buildControlPanel(gMainWindow, {displayFrame, reshapeWindow, windowKeyEvent, windowSpecialKeyEvent, windowMouseEvent, trackingTurn,
                                    setSceneViewport, keyUpEvent, specialKeyUpEvent});
    applyStartSwitches();
    startWindowDialogs();

    glutMainLoop();
    return 0;
}
