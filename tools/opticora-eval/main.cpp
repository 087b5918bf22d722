// opticora-eval: runs the trainer's frame update on a reference layout with
// no marker in view and prints the set-up report of the last frame, the
// results of an optional exposure, or the final state as JSON.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/frame_update.h"
#include "app/state_json.h"
#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "evaluation/fringe_file.h"
#include "evaluation/fringes.h"
#include "guide/plan_svg.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "platform/paths.h"

namespace {

const char USAGE[] =
    "usage: opticora-eval [--layout PATH] [--method 0|1|2] [--model 1|2|3] [--color 0|1|2]\n"
    "                     [--na1 N] [--na2 N] [--cl1 N] [--cl2 N] [--cl3 N] [--frames N]\n"
    "                     [--master-fringes LEFT,RIGHT,IMAGEANGLE,REPRODUCTIONANGLE] [--fringes PATH]\n"
    "                     [--exposure SECONDS] [--fringes-out PATH] [--json] [--plan-out FILE.svg]\n";

const char HELP[] =
    "\n"
    "Runs the frame update --frames times on a reference layout with no marker in view\n"
    "and prints the set-up report of the last frame.\n"
    "\n"
    "  --layout PATH         layout file (default: G:\\HolographyData.ini mapped, %s)\n"
    "  --method 0|1|2        hologram method checked: Denisyuk, Fresnel, Transfer (default 0)\n"
    "  --model 1|2|3         layout section read: Denisyuk, Fresnel, Transfer (default method + 1)\n"
    "  --color 0|1|2         laser colour: red, green, blue (default 0)\n"
    "  --na1 N, --na2 N      objective apertures as the panel gives them, NA = N/100 (default 25)\n"
    "  --cl1 N ... --cl3 N   collimator focal lengths in mm (default 80, 110, 90)\n"
    "  --frames N            frames run, at least 1 (default 2)\n"
    "  --master-fringes L,R,IMAGE,REPRODUCTION\n"
    "                        master hologram fringes, stored after frame 1\n"
    "  --fringes PATH        fringe file read after frame 1 (as key l does)\n"
    "  --exposure SECONDS    one more frame that ends an exposure of that length; its\n"
    "                        results text follows the report\n"
    "  --fringes-out PATH    where a Fresnel exposure writes its fringe file (default: nowhere)\n"
    "  --json                the final state as one JSON object instead of the texts\n"
    "  --plan-out FILE.svg   also write the plan view of the last frame (bench, beams, checks)\n";

struct Options {
    const char *layout = nullptr;
    int method = 0;
    int model = -1;  // method + 1 unless given
    int color = 0;
    int na[2] = {25, 25};
    int focal[3] = {80, 110, 90};
    int frames = 2;
    bool hasMasterFringes = false;
    double masterFringes[4] = {0, 0, 0, 0};
    const char *fringes = nullptr;
    double exposure = 0;  // 0: no exposure frame
    const char *fringesOut = nullptr;
    bool json = false;
    const char *planOut = nullptr;
};

bool parseInt(const char *text, int &value)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parseDouble(const char *text, double &value, char stop = '\0', const char **rest = nullptr)
{
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != stop)
        return false;
    value = v;
    if (rest)
        *rest = end;
    return true;
}

bool parseFringes(const char *text, double values[4])
{
    const char *p = text;
    for (int i = 0; i < 4; i++) {
        const char *rest = nullptr;
        if (!parseDouble(p, values[i], i < 3 ? ',' : '\0', &rest))
            return false;
        p = rest + 1;
    }
    return true;
}

int usageError(const char *problem, const char *option, const char *value)
{
    if (value)
        std::fprintf(stderr, "opticora-eval: %s %s, not \"%s\"\n", option, problem, value);
    else
        std::fprintf(stderr, "opticora-eval: %s %s\n", option, problem);
    std::fputs(USAGE, stderr);
    return 2;
}

// Returns -1 when the options are good, else the exit status (2 after the
// usage message, 0 after the help).
int parseOptions(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; i++) {
        const char *name = argv[i];
        if (std::strcmp(name, "--json") == 0) {
            o.json = true;
            continue;
        }
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            std::fputs(USAGE, stdout);
            std::printf(HELP, mapPath(referenceLayoutPath).c_str());
            return 0;
        }
        if (std::strncmp(name, "--", 2) != 0)
            return usageError("is not an option", name, nullptr);
        if (i + 1 >= argc)
            return usageError("needs a value", name, nullptr);
        const char *value = argv[++i];
        int n = 0;
        if (std::strcmp(name, "--layout") == 0) {
            o.layout = value;
        } else if (std::strcmp(name, "--method") == 0) {
            if (!parseInt(value, n) || n < 0 || n > 2)
                return usageError("needs 0, 1 or 2", name, value);
            o.method = n;
        } else if (std::strcmp(name, "--model") == 0) {
            if (!parseInt(value, n) || n < 1 || n > 3)
                return usageError("needs 1, 2 or 3", name, value);
            o.model = n;
        } else if (std::strcmp(name, "--color") == 0) {
            if (!parseInt(value, n) || n < 0 || n > 2)
                return usageError("needs 0, 1 or 2", name, value);
            o.color = n;
        } else if (std::strcmp(name, "--na1") == 0 || std::strcmp(name, "--na2") == 0) {
            if (!parseInt(value, n))
                return usageError("needs a whole number", name, value);
            o.na[name[4] - '1'] = n;
        } else if (std::strcmp(name, "--cl1") == 0 || std::strcmp(name, "--cl2") == 0 ||
                   std::strcmp(name, "--cl3") == 0) {
            if (!parseInt(value, n))
                return usageError("needs a whole number of millimetres", name, value);
            o.focal[name[4] - '1'] = n;
        } else if (std::strcmp(name, "--frames") == 0) {
            if (!parseInt(value, n) || n < 1)
                return usageError("needs a whole number of at least 1", name, value);
            o.frames = n;
        } else if (std::strcmp(name, "--master-fringes") == 0) {
            if (!parseFringes(value, o.masterFringes))
                return usageError("needs four numbers separated by commas", name, value);
            o.hasMasterFringes = true;
        } else if (std::strcmp(name, "--fringes") == 0) {
            o.fringes = value;
        } else if (std::strcmp(name, "--exposure") == 0) {
            double t = 0;
            if (!parseDouble(value, t) || !(t > 0) || !std::isfinite(t))
                return usageError("needs a positive number of seconds", name, value);
            o.exposure = t;
        } else if (std::strcmp(name, "--fringes-out") == 0) {
            o.fringesOut = value;
        } else if (std::strcmp(name, "--plan-out") == 0) {
            o.planOut = value;
        } else {
            return usageError("is not an option", name, nullptr);
        }
    }
    if (o.model < 0)
        o.model = o.method + 1;
    return -1;
}

// Standard output (printf and std::cout alike) goes to fd until restored:
// only the last frame's report and the results belong on it.
int redirectStdout(int fd)
{
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    return saved;
}

void restoreStdout(int saved)
{
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

bool fileReadable(const char *path)
{
    FILE *fp = openFile(path, "r");
    if (!fp)
        return false;
    std::fclose(fp);
    return true;
}

void applyOptions(const Options &o)
{
    if (o.layout)
        referenceLayoutPath = o.layout;
    opticalModel = o.model;
    hologramMethod = o.method;
    laserColor = o.color;
    objectiveNA[0] = o.na[0] / 100.0;
    objectiveNA[1] = o.na[1] / 100.0;
    for (int i = 0; i < 3; i++)
        collimatorFocalLength[i] = o.focal[i];
    hologramSetup.reportEnabled = true;
    gFringeFileOut = o.fringesOut;
}

// What frame 1's one-time initialisation would otherwise clear.
void loadFringes(const Options &o)
{
    if (o.hasMasterFringes) {
        masterFringes.leftDiffractionAngle = o.masterFringes[0];
        masterFringes.rightDiffractionAngle = o.masterFringes[1];
        masterFringes.imageAngle = o.masterFringes[2];
        masterFringes.reproductionAngle = o.masterFringes[3];
    }
    if (o.fringes)
        readFringeFile(o.fringes);
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    const int status = parseOptions(argc, argv, o);
    if (status >= 0)
        return status;
    applyOptions(o);
    if (!fileReadable(referenceLayoutPath))
        std::fprintf(stderr, "opticora-eval: warning: layout file %s cannot be read; every element reads as 0\n",
                     mapPath(referenceLayoutPath).c_str());

    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet < 0) {
        std::perror("opticora-eval: /dev/null");
        return 1;
    }
    for (int frame = 1; frame <= o.frames; frame++) {
        const bool shown = frame == o.frames && !o.json;
        const int saved = shown ? -1 : redirectStdout(quiet);
        perFrameUpdate();
        if (!shown)
            restoreStdout(saved);
        if (frame == 1) {
            // The fringe file's echo and messages are not part of the report.
            const int savedForFringes = redirectStdout(STDERR_FILENO);
            loadFringes(o);
            restoreStdout(savedForFringes);
        }
    }

    bool fringesWritten = true;
    if (o.exposure > 0) {
        const int saved = redirectStdout(STDERR_FILENO);
        exposing = true;
        exposureTime = o.exposure;
        exposureStart = exposureClock() - o.exposure;
        updateFrameState();
        fringesWritten = finishExposure();
        restoreStdout(saved);
        if (!o.json)
            std::printf("%s\n", gResultsText.c_str());
    }
    if (o.json)
        writeStateJson(stdout);
    close(quiet);
    const bool planWritten = !o.planOut || writePlanSvg(o.planOut, nullptr);
    return fringesWritten && planWritten ? 0 : 1;
}
