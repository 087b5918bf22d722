#include "app/scripted_run.h"

#include "app/state_json.h"
#include "markers/marker_table.h"
#include "render/scene.h"
#include "platform/app_clock.h"

#include <GL/freeglut.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace {

long gFramesWanted = 0;       // 0: run until the user ends it
long gFramesDisplayed = 0;
long gFirstFrameClock = -1;   // ms, when the first frame was displayed
long gLastFrameClock = 0;
long long gPhaseTime[PHASE_COUNT] = {0, 0, 0};   // microseconds
std::string gSnapshotPath;
std::string gStatePath;

bool parseCount(const char *text, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0;
}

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
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gSnapshotWidth, gSnapshotHeight, GL_RGB, GL_UNSIGNED_BYTE, gSnapshot.data());
}

void writeSnapshot()
{
    if (gSnapshot.empty()) {
        std::fprintf(stderr, "--snapshot: no frame was displayed\n");
        return;
    }
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(gSnapshotPath.c_str(), gSnapshotWidth, gSnapshotHeight, 3, gSnapshot.data(),
                        gSnapshotWidth * 3))
        std::fprintf(stderr, "--snapshot: cannot write %s\n", gSnapshotPath.c_str());
}

void writeMarkerArray(FILE *out)
{
    std::fprintf(out, "\"markers\":[");
    for (int i = 0; i < MARKER_COUNT; i++) {
        const CObject &entry = gMarkerObjects[i];
        std::fprintf(out, "%s{\"index\":%d,\"visible\":%d,\"pattTrans\":[", i ? "," : "", i, entry.m_visible);
        for (int r = 0; r < 3; r++) {
            std::fprintf(out, "%s[", r ? "," : "");
            for (int c = 0; c < 4; c++) {
                if (c)
                    std::fputc(',', out);
                writeJsonNumber(out, entry.m_pattTrans[r][c]);
            }
            std::fputc(']', out);
        }
        const LaserRelation &rel = entry.m_laserRel;
        const double laserRel[6] = {rel.meanAngle, rel.foldedAngle, rel.distance, rel.x, rel.y, rel.z};
        std::fprintf(out, "],\"laserRel\":[");
        for (int k = 0; k < 6; k++) {
            if (k)
                std::fputc(',', out);
            writeJsonNumber(out, laserRel[k]);
        }
        std::fprintf(out, "]}");
    }
    std::fprintf(out, "]");
}

void writeState()
{
    FILE *out = std::fopen(gStatePath.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "--state-out: cannot write %s\n", gStatePath.c_str());
        return;
    }
    std::fputc('{', out);
    writeStateJsonMembers(out);
    std::fputc(',', out);
    writeMarkerArray(out);
    std::fprintf(out, "}\n");
    std::fclose(out);
}

}  // namespace

void printUsage(const char *program)
{
    std::printf("usage: %s [full|FULL|-full|-FULL] [--frames N] [--snapshot FILE] [--state-out FILE]\n"
                "  full, FULL, -full, -FULL  full screen 800x600 (a full-screen window where the X server\n"
                "                            cannot switch modes)\n"
                "  --frames N        end after N displayed frames and print the frame rate\n"
                "  --snapshot FILE   at exit, write the last displayed frame as PNG\n"
                "  --state-out FILE  at exit, write the simulation state of the last frame as JSON\n"
                "  --help            this text\n"
                "environment:\n"
                "  OPTICORA_VIDEO=camera:N|file:PATH|synthetic:SCENE  video source instead of the configuration\n"
                "  OPTICORA_G_DRIVE=DIR     directory that G:\\ paths map to (default Data/)\n"
                "  OPTICORA_DEBUG_LOG=FILE  file that receives the debugger output\n"
                "  OPTICORA_BATCH=1         message boxes print to standard error and never wait\n"
                "  SDL_AUDIODRIVER=dummy    run without a sound card\n",
                program);
}

int parseScriptedRun(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        bool takesValue = !std::strcmp(arg, "--frames") || !std::strcmp(arg, "--snapshot") ||
                          !std::strcmp(arg, "--state-out");
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            printUsage(argv[0]);
            return 1;
        }
        if (!takesValue) {
            if (std::strncmp(arg, "--", 2) == 0) {
                std::fprintf(stderr, "unknown option %s (see --help)\n", arg);
                return -1;
            }
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value (see --help)\n", arg);
            return -1;
        }
        const char *value = argv[++i];
        if (!std::strcmp(arg, "--frames")) {
            if (!parseCount(value, gFramesWanted)) {
                std::fprintf(stderr, "--frames needs a positive number, not \"%s\"\n", value);
                return -1;
            }
        } else if (!std::strcmp(arg, "--snapshot")) {
            gSnapshotPath = value;
        } else {
            gStatePath = value;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return 0;
}

void scriptedRunFrameDone()
{
    long now = platform::clock();
    if (gFirstFrameClock < 0)
        gFirstFrameClock = now;
    gLastFrameClock = now;
    gFramesDisplayed++;
    if (!gSnapshotPath.empty())
        keepDisplayedFrame();
    if (gFramesWanted > 0 && gFramesDisplayed >= gFramesWanted) {
        double seconds = (gLastFrameClock - gFirstFrameClock) / 1000.0;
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
    gPhaseTime[phase] += microseconds;
}

void scriptedRunFinish()
{
    if (!gSnapshotPath.empty())
        writeSnapshot();
    if (!gStatePath.empty())
        writeState();
}
