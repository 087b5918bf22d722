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

namespace {

void exposureEnded(double seconds, bool stopped)
{
    const ExposureOutcome outcome = computeExposureOutcome(seconds, recommendedExposure(), stopped);
    recordExposureOutcome(outcome);
    if (!outcome.valid)
        return;
    renderReplayPicture(outcome, gReplayPicture);
    debugPrint("exposure outcome: %s%s\n", doseVerdictLine(outcome).c_str(), stopped ? " (stopped)" : "");
    for (const std::string &line : outcomeFactorLines(outcome))
        debugPrint("exposure outcome: %s\n", line.c_str());
    debugPrint("exposure outcome: replay picture mean brightness %.4f\n", gReplayPicture.meanBrightness);
    showOutcomeInNextResults(outcome, &gReplayPicture);
}

}  // namespace

void startExposureOutcome()
{
    loadExposureConfig(guideConfigPath);
    setExposureEndHook(exposureEnded);
}
