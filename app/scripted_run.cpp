/*
 * Applies the command line's start switches, counts and times the displayed frames, and writes the
 * requested files at the end. Each display turn ends in scriptedRunFrameDone, which keeps a copy
 * of the pixels when a snapshot is wanted and calls exit once framesWanted is reached. The exit
 * runs cleanup, and that calls scriptedRunFinish, so a run the user ends writes its files by the
 * same path.
 */
#include "app/scripted_run.h"

#include "guide/guide_frame.h"
#include "guide/plan_svg.h"
#include "optics/live_variables.h"
#include "panel/panel_callbacks.h"
#include "render/main_window.h"
#include "platform/app_clock.h"
#include "state/state_json.h"

#include <GL/freeglut.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace {

long gFramesDisplayed = 0;
long gFirstFrameClock = -1;   // ms, when the first frame was displayed
long gLastFrameClock = 0;
long long gPhaseTime[PHASE_COUNT] = {0, 0, 0};   // microseconds

const int LASER_BUTTON_ID = 3;   // the panel's laser button

std::vector<unsigned char> gSnapshot;   // last displayed frame, bottom row first
int gSnapshotWidth = 0, gSnapshotHeight = 0;

// The frame just swapped. Mesa's software drivers keep no readable front
// buffer, but the back buffer still holds the frame until the next one.
void keepDisplayedFrame()
{
    if (gMainWindow > 0)
        glutSetWindow(gMainWindow);
    gSnapshotWidth = glutGet(GLUT_WINDOW_WIDTH);
    gSnapshotHeight = glutGet(GLUT_WINDOW_HEIGHT);
    gSnapshot.resize(static_cast<size_t>(gSnapshotWidth) * gSnapshotHeight * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the buffer's size assumes. At a width of 801 a row has
    // 2403 bytes; GL's default alignment of 4 would make it 2404 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gSnapshotWidth, gSnapshotHeight, GL_RGB, GL_UNSIGNED_BYTE, gSnapshot.data());
}

void writeSnapshot()
{
    if (gSnapshot.empty()) {
        std::fprintf(stderr, "--snapshot: no frame was displayed\n");
        return;
    }
    // GL delivers the bottom row first, a PNG starts with the top one.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(gScriptedRun.snapshotPath.c_str(), gSnapshotWidth, gSnapshotHeight, 3, gSnapshot.data(),
                        gSnapshotWidth * 3))
        std::fprintf(stderr, "--snapshot: cannot write %s\n", gScriptedRun.snapshotPath.c_str());
}

void writeState()
{
    FILE *out = std::fopen(gScriptedRun.statePath.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "--state-out: cannot write %s\n", gScriptedRun.statePath.c_str());
        return;
    }
    writeStateJson(out, trainerStateJson());
    std::fclose(out);
}

}  // namespace

ScriptedRun gScriptedRun;

void applyStartSwitches()
{
    // The button is pressed only while the laser is off, so one that is already on stays on.
    if (gScriptedRun.laserOn && !laserOn)
        onPanelControl(LASER_BUTTON_ID);
    if (gScriptedRun.method >= 0)
        hologramMethod = gScriptedRun.method;
    if (gScriptedRun.layoutModel >= 0)
        opticalModel = gScriptedRun.layoutModel;
}

void scriptedRunFrameDone()
{
    long now = platform::clock();
    if (gFirstFrameClock < 0)
        gFirstFrameClock = now;
    gLastFrameClock = now;
    gFramesDisplayed++;
    if (!gScriptedRun.snapshotPath.empty())
        keepDisplayedFrame();
    if (gScriptedRun.framesWanted > 0 && gFramesDisplayed >= gScriptedRun.framesWanted) {
        double seconds = (gLastFrameClock - gFirstFrameClock) / 1000.0;
        // n frames span n - 1 intervals: 601 frames in 20 s are 600 / 20 = 30 frames/s. A single
        // frame, or no measurable time, gives 0.0 instead of a division by zero.
        double rate = (seconds > 0.0 && gFramesDisplayed > 1) ? (gFramesDisplayed - 1) / seconds : 0.0;
        std::printf("%ld frames displayed, %.1f frames/s, first frame %ld ms after start\n", gFramesDisplayed,
                    rate, gFirstFrameClock);
        std::printf("per displayed frame: tracking %.2f ms, update %.2f ms, drawing %.2f ms\n",
                    gPhaseTime[PHASE_TRACKING] / 1000.0 / gFramesDisplayed,
                    gPhaseTime[PHASE_UPDATE] / 1000.0 / gFramesDisplayed,
                    gPhaseTime[PHASE_DRAWING] / 1000.0 / gFramesDisplayed);
        std::exit(0);
    }
}

long long scriptedRunNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void scriptedRunAddTime(RunPhase phase, long long microseconds)
{
    // phase indexes the array unchecked, so it must be one of the values before PHASE_COUNT.
    gPhaseTime[phase] += microseconds;
}

// The snapshot comes from the pixels kept earlier, so nothing is read from the window here. A file
// that fails is reported and the next one is still tried.
void scriptedRunFinish()
{
    if (!gScriptedRun.snapshotPath.empty())
        writeSnapshot();
    if (!gScriptedRun.statePath.empty())
        writeState();
    if (!gScriptedRun.planPath.empty())
        writePlanSvg(gScriptedRun.planPath.c_str(), frameGhosts());
}
