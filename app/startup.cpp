/*
 * Opens the camera, the window and the models, draws each displayed frame and releases everything
 * at exit. appInit fixes the order: video first, because the window's size and the drawing depend
 * on the camera parameters, then the patterns, the window with its GL context, and last the models
 * and the font. From then on trackingTurn works as the idle callback and displayFrame draws. Flags
 * and pointers record what was acquired, so that cleanup also suits a start that failed halfway.
 */
#include "app/startup.h"

#include "app/live_view.h"
#include "app/scripted_run.h"
#include "app/window_size.h"
#include "panel/recording.h"
#include "app/window_scale.h"
#include "app/training_run.h"
#include "ar/detector_modes.h"
#include "ar/gl.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "state/frame_update.h"
#include "video/video.h"
#include "ar/video_problem.h"
#include "video/video_record.h"
#include "assets/mqo_model.h"
#include "assets/texture_font.h"
#include "assets/texture_pool.h"
#include "guide/guide_frame.h"
#include "markers/marker_table.h"
#include "markers/tracking.h"
#include "panel/control_panel.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"
#include "platform/format_text.h"
#include "platform/message_box.h"
#include "platform/translate.h"
#include "render/main_window.h"
#include "render/scene.h"
#include "render/scene_viewport.h"
#include "training/training_stream.h"
#include "vtable/layout_capture.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int gScreenMode = 0;
ARGL_CONTEXT_SETTINGS_REF gArglSettings = nullptr;

namespace {

// What start-up acquired, so that shutdown releases only that.
bool gVideoOpened = false;
bool gVideoStarted = false;
bool gCleanupDone = false;

const char *const FULL_SCREEN_WORDS[] = {"full", "FULL", "-full", "-FULL"};

void startupError(const char *text)
{
    std::printf("%s\n", text);
    showMessageBox(text, N_("Error!"));
}

// Under the Part's caption, for a trainee who cannot see the console: what
// failed (the source's own reason, as printed) and what to do.
const char *const NO_VIDEO_REASON = N_("The video source could not be opened.");
const char *const VIDEO_WHAT_TO_DO =
    N_("Connect the camera (or correct the video file's path), or start on the virtual camera:");
// Not marked for translation: it is a command to type, the same in every language.
const char *const VIRTUAL_CAMERA_LINE = "OPTICORA_VIDEO=synthetic:Data/Scenes/denisyuk.scene opticora";

void videoDeviceError()
{
    const char *caption = N_("Video Device Error");
    std::printf("%s\n", caption);
    const char *problem = arVideoLastProblem();
    // The message is built twice with one layout, in English and in the chosen language. The
    // source's own reason goes into both as it is; only when it is empty does the general
    // sentence, which has a translation, take its place.
    const std::string english = formatText("%s\n\n%s\n%s\n%s", caption, problem[0] ? problem : NO_VIDEO_REASON,
                                           VIDEO_WHAT_TO_DO, VIRTUAL_CAMERA_LINE);
    const std::string shown = formatText("%s\n\n%s\n%s\n%s", _(caption), problem[0] ? problem : _(NO_VIDEO_REASON),
                                         _(VIDEO_WHAT_TO_DO), VIRTUAL_CAMERA_LINE);
    showMessageBox(english.c_str(), N_("Error!"), shown.c_str());
}

}  // namespace

// Returns 0 for full screen and 1 for a window, the value gScreenMode keeps. The words must match
// exactly: "Full" does not count.
int parseScreenMode(int argc, char **argv)
{
    if (argc == 1)
        return 1;
    for (int i = 0; i < argc; i++)
        for (const char *word : FULL_SCREEN_WORDS)
            if (std::strcmp(argv[i], word) == 0) {
                std::printf("...引数にフルスクリーン指定を確認\n");
                return 0;
            }
    return 1;
}

int setupVideo(const char *vconfName, const char *cparamName, ARParam *cparam)
{
    if (arVideoOpen(vconfName) < 0) {
        videoDeviceError();
        return 0;
    }
    // Set as soon as the source is open, so that a failure in any later step still has it closed
    // by cleanup.
    gVideoOpened = true;
    if (arVideoInqSize(&gCameraParam.m_xsize, &gCameraParam.m_ysize) < 0) {
        startupError(N_("Image size was not able to be acquired."));
        return 0;
    }
    std::printf("Image size (x,y) = (%d,%d)\n", gCameraParam.m_xsize, gCameraParam.m_ysize);

    ARParam wparam;
    if (arParamLoad(cparamName, 1, &wparam) < 0) {
        startupError(N_("Error: Load of Camera Parameter was wrong."));
        return 0;
    }
    // A camera file of another size is scaled and cropped to the frames, or
    // refused; the console says which.
    if (arParamFit(&wparam, gCameraParam.m_xsize, gCameraParam.m_ysize).kind != AR_FIT_AS_IS)
        std::printf("%s\n", arParamFitText(&wparam, gCameraParam.m_xsize, gCameraParam.m_ysize).c_str());
    if (arParamChangeSize(&wparam, gCameraParam.m_xsize, gCameraParam.m_ysize, cparam) < 0) {
        startupError(N_("Error: Load of Camera Parameter was wrong."));
        return 0;
    }
    // ARToolKit keeps these parameters as arParam, whose xsize and ysize openMainWindow reads, so
    // setupVideo has to run before setupScreen.
    arInitCparam(cparam);
    std::printf("*** Camera Parameter ***\n");
    arParamDisp(cparam);

    // This failure is told on the console only, without a box. gVideoStarted stays false, so
    // cleanup closes the source but does not stop a capture.
    if (arVideoCapStart() != 0) {
        std::printf("Video capture error\n");
        return 0;
    }
    gVideoStarted = true;
    return 1;
}

namespace {

// Until the display turn is registered, a box shown by a start-up failure
// may need the main window repainted: it shows its clear colour.
void drawBlankWindow()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

}  // namespace

int openMainWindow()
{
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    int workWidth = 0, workHeight = 0, width = 0, height = 0;
    screenWorkArea(&workWidth, &workHeight);
    mainWindowSize(arParam.xsize, arParam.ysize, controlPanelWidth(), workWidth, workHeight, &width, &height);
    glutInitWindowSize(width, height);
    gMainWindow = glutCreateWindow("Opticora");
    glutDisplayFunc(drawBlankWindow);
    gArglSettings = arglSetupForCurrentContext();
    return gArglSettings ? 1 : 0;
}

int setupScreen()
{
    if (gScreenMode == 1)
        return openMainWindow();

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    char modeString[32];
    // Gives "800x600:32@30": width, height, bits per pixel and refresh rate.
    std::snprintf(modeString, sizeof modeString, "%ix%i:%i@%i", 800, 600, 32, 30);
    glutGameModeString(modeString);
    if (glutEnterGameMode() == 0) {
        // X servers without mode switching (Xvfb among them) refuse game mode.
        std::printf("Full-screen mode %s is not available; using a full-screen window instead.\n", modeString);
        glutInitWindowPosition(0, 0);
        glutInitWindowSize(800, 600);
        gMainWindow = glutCreateWindow("Opticora");
        glutFullScreen();
    }
    // Game mode and the substitute window both leave their window current, so the callback and the
    // GL settings apply to whichever was opened. Only the substitute sets gMainWindow here.
    glutDisplayFunc(drawBlankWindow);
    gArglSettings = arglSetupForCurrentContext();
    return gArglSettings ? 1 : 0;
}

// Returns 0 when everything is up, or -1 at the first failure without undoing the earlier steps:
// main then calls exit, and the registered cleanup releases them.
int appInit(int argc, char **argv)
{
    gScreenMode = parseScreenMode(argc, argv);
    if (!setupVideo(gCameraParam.m_vconfName, gCameraParam.m_cparamName, &gCameraParam.m_cparam))
        return -1;
    if (!gRecordVideoPath.empty() &&
        arVideoRecordStart(gRecordVideoPath.c_str(), gCameraParam.m_xsize, gCameraParam.m_ysize, 30.0) < 0) {
        startupError(N_("Video recording error"));
        return -1;
    }

    for (CObject &entry : gMarkerObjects) {
        entry.m_pattId = arLoadPatt(entry.m_pattName);
        if (entry.m_pattId < 0) {
            std::printf("Pattern File load error : %s\n", entry.m_pattName);
            return -1;
        }
    }

    if (!setupScreen())
        return -1;

    mqoInitLoader();
    for (CObject &entry : gMarkerObjects) {
        if (entry.m_hasModel == 0)
            continue;
        entry.m_model = mqoCreateModel(entry.m_mqoName, static_cast<double>(entry.m_modelScale));
        if (!entry.m_model) {
            showMessageBox(N_("3D Model load error"), N_("Error!"));
            return -1;
        }
    }

    fontInitVideo();

    glShadeModel(GL_SMOOTH);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    fontLoadTexture();
    return 0;
}

void displayFrame()
{
    glDrawBuffer(GL_BACK);
    glClear(GL_DEPTH_BUFFER_BIT);
    clearSceneBands();

    // With arDebug on, ARToolKit's debug image replaces the camera's picture. With neither at hand
    // the background is left out for this turn.
    ARUint8 *picture = (arDebug && arImage) ? arImage : gCurrentImage;
    if (picture)
        arglDispImage(picture, &gCameraParam.m_cparam, 1.0, gArglSettings);
    // The renderer's threads fill in the video while the models are set up.
    glFlush();
    // Gives the frame back to the video source, so it must follow the drawing of the picture. The
    // pointer is cleared because the source may refill that buffer, and a redisplay before the
    // next frame must not read it.
    arVideoCapNext();
    gCurrentImage = nullptr;

    loadCameraProjection();

    trainingFrameBegin();
    long long start = scriptedRunNow();
    perFrameUpdate();
    trainingFrameEnd();
    observeTrainingBench();
    layoutCaptureFrame(platform::clock() / 1000.0);
    updateGuide();
    watchRecording();
    refreshPanelAfterFrame();
    long long updated = scriptedRunNow();
    drawScene();
    // The update phase runs from trainingFrameBegin to refreshPanelAfterFrame, the drawing phase
    // is drawScene alone. The camera picture drawn earlier counts in neither.
    scriptedRunAddTime(PHASE_UPDATE, updated - start);
    scriptedRunAddTime(PHASE_DRAWING, scriptedRunNow() - updated);
    liveViewFrameDone();
    // May end the process at the last wanted frame, so the live view gets that frame first.
    scriptedRunFrameDone();
    windowScaleFrameDone();
}

void reshapeWindow(int, int)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    autoSetViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void trackingTurn()
{
    long long start = scriptedRunNow();
    trackFrame();
    scriptedRunAddTime(PHASE_TRACKING, scriptedRunNow() - start);
}

// Without the idle callback a hidden window tracks no frames, and the redisplays that follow each
// tracked frame stop with it.
void visibilityChanged(int state)
{
    glutIdleFunc(state == GLUT_VISIBLE ? trackingTurn : nullptr);
}

// Reached through atexit and through the tracking hook, both set in main. The flag is set before
// any work, so a second call returns at once, even during the first.
void cleanup()
{
    if (gCleanupDone)
        return;
    gCleanupDone = true;
    std::printf("cleanup start...");
    debugOutput("cleanup!");
    // Comes first, while the video, the models and the training run are still in place for the
    // state and the plan.
    scriptedRunFinish();
    arVideoRecordStop();
    // Ending the run can still raise training events; stopLiveView sends those that wait before it
    // stops the server.
    finishTrainingRun();
    stopLiveView();
    if (gVideoStarted)
        arVideoCapStop();
    if (gVideoOpened)
        arVideoClose();
    gVideoStarted = gVideoOpened = false;
    if (gArglSettings) {
        arglCleanup(gArglSettings);
        gArglSettings = nullptr;
    }
    for (CObject &entry : gMarkerObjects) {
        // mqoDeleteModel releases what the model holds, free the block itself.
        mqoDeleteModel(entry.m_model);
        std::free(entry.m_model);
        entry.m_model = nullptr;
    }
    mqoClearTexturePool();
    std::printf(" - cleanup end...");
    std::fflush(stdout);
}
