/*
 * Turns the end of an exposure into a recorded outcome, a rendered replay picture and its PNG
 * bytes. startExposureOutcome installs exposureEnded as the hook; from there the results go to the
 * training stream and the results display, while lastReplayPng hands out the same bytes.
 */
#include "app/exposure_outcome.h"

#include <string>
#include <vector>

#include "evaluation/exposure.h"
#include "evaluation/outcome.h"
#include "evaluation/outcome_config.h"
#include "guide/guide_config.h"
#include "panel/control_panel.h"
#include "panel/outcome_box.h"
#include "platform/debug_output.h"
#include "render/replay_picture.h"
#include "training/training_stream.h"

#include <stb_image_write.h>

namespace {

std::string gReplayPng;

void appendBytes(void *context, void *data, int size)
{
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size);
}

void exposureEnded(double seconds, bool stopped)
{
    const ExposureOutcome outcome = computeExposureOutcome(seconds, recommendedExposure(), stopped);
    recordExposureOutcome(outcome);
    // An invalid outcome is still recorded, but the picture and PNG of the earlier exposure stay.
    if (!outcome.valid)
        return;
    renderReplayPicture(outcome, gReplayPicture);
    debugPrint("exposure outcome: %s%s\n", doseVerdictLine(outcome).c_str(), stopped ? " (stopped)" : "");
    for (const std::string &line : outcomeFactorLines(outcome))
        debugPrint("exposure outcome: %s\n", line.c_str());
    debugPrint("exposure outcome: replay picture mean brightness %.4f\n", gReplayPicture.meanBrightness);
    // appendBytes only adds to the string, so the old PNG must go first or the new one would
    // follow it.
    gReplayPng.clear();
    if (stbi_write_png_to_func(appendBytes, &gReplayPng, gReplayPicture.width, gReplayPicture.height, 3,
                               gReplayPicture.rgb.data(), gReplayPicture.width * 3))
        trainingReplayPicture(gReplayPng);
    showOutcomeInNextResults(outcome, &gReplayPicture);
}

}  // namespace

const std::string &lastReplayPng()
{
    return gReplayPng;
}

void startExposureOutcome()
{
    loadExposureConfig(guideConfigPath);
    setExposureEndHook(exposureEnded);
}
