// opticora-eval: runs the trainer's frame update on a reference layout with
// no marker in view and prints the set-up report of the last frame, the
// results of an optional exposure, or the final state as JSON.
//
// [SECTION] Layout and options
// [SECTION] Command line

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "evaluation/fringe_file.h"
#include "evaluation/fringes.h"
#include "guide/guide_config.h"
#include "guide/plan_svg.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "platform/console_redirect.h"
#include "platform/palette.h"
#include "platform/paths.h"
#include "state/frame_update.h"
#include "state/state_json.h"
#include "tools/opticora-eval/eval_options.h"

//-----------------------------------------------------------------------------
// [SECTION] Layout and options
//-----------------------------------------------------------------------------

namespace {

bool fileReadable(const char *path)
{
    FILE *fp = openFile(path, "r");
    if (!fp)
        return false;
    std::fclose(fp);
    return true;
}

void applyOptions(const EvalOptions &o)
{
    if (!o.layout.empty())
        referenceLayoutPath = o.layout.c_str();
    opticalModel = o.model;
    hologramMethod = o.method;
    laserColor = o.color;
    objectiveNA[0] = o.na[0] / 100.0;
    objectiveNA[1] = o.na[1] / 100.0;
    for (int i = 0; i < 3; i++)
        collimatorFocalLength[i] = o.focal[i];
    hologramSetup.reportEnabled = true;
    gFringeFileOut = o.fringesOut.empty() ? nullptr : o.fringesOut.c_str();
}

// What frame 1's one-time initialisation would otherwise clear.
void loadFringes(const EvalOptions &o)
{
    if (o.hasMasterFringes) {
        masterFringes.leftDiffractionAngle = o.masterFringes[0];
        masterFringes.rightDiffractionAngle = o.masterFringes[1];
        masterFringes.imageAngle = o.masterFringes[2];
        masterFringes.reproductionAngle = o.masterFringes[3];
    }
    if (!o.fringes.empty())
        readFringeFile(o.fringes.c_str());
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    EvalOptions o;
    const int status = parseEvalOptions(argc, argv, o);
    if (status >= 0)
        return status;
    applyOptions(o);
    loadGuideConfig(guideConfigPath);
    gColourBlindSafe = colourBlindSetting(guideConfigPath);   // the colours of --plan-out
    int expected = 0;
    const char *section = "";
    const int found = referenceLayoutKeysFound(o.method, &expected, &section);
    if (!fileReadable(referenceLayoutPath))
        std::fprintf(stderr, "opticora-eval: warning: layout file %s cannot be read; every element reads as 0\n",
                     mapPath(referenceLayoutPath).c_str());
    else if (found == 0 && section[0])
        // A layout places only the elements its method uses: only none at all is named.
        std::fprintf(stderr,
                     "opticora-eval: warning: layout file %s holds none of the %d numbers of section [%s]; "
                     "every element reads as 0\n",
                     mapPath(referenceLayoutPath).c_str(), expected, section);

    // Only the last frame's report and the results belong on standard output.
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
    const bool planWritten = o.planOut.empty() || writePlanSvg(o.planOut.c_str(), nullptr);
    return fringesWritten && planWritten ? 0 : 1;
}
