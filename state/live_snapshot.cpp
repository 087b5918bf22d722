// The live view's snapshot of the bench.
//
// [SECTION] The bench member
// [SECTION] The snapshot, and the set-up kept for an exposure

#include "state/live_snapshot.h"

#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "evaluation/outcome.h"
#include "guide/guide_frame.h"
#include "guide/plan_svg.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/captions.h"
#include "panel/checks_section.h"
#include "state/state_json.h"
#include "state/table_state.h"
#include "training/training_event.h"
#include "training/training_names.h"
#include "training/training_stream.h"
#include "voice/voice_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using json = nlohmann::ordered_json;

//-----------------------------------------------------------------------------
// [SECTION] The bench member
//-----------------------------------------------------------------------------

namespace {

// The bench as it stood when the exposure began.
struct KeptSetup {
    bool known = false;
    bool rowsKnown = false;
    CheckRow rows[CHECK_ROW_COUNT];
    bool ready = false;
    std::string planSvg;   // "" until a plan was built before the exposure
};
KeptSetup gKept;

// "Exposing — 12 s of 20"
std::string exposingText(double elapsed, double total)
{
    char text[64];
    std::snprintf(text, sizeof text, "Exposing — %.0f s of %.0f", std::floor(std::max(0.0, elapsed)), total);
    return text;
}

const char *methodText(int method)
{
    return method >= 0 && method < TRAINING_METHOD_COUNT ? methodName(method) : "";
}

json finiteOrNull(double value)
{
    return std::isfinite(value) ? json(value) : json();
}

}  // namespace

json benchState(long long frame)
{
    const HologramSetup &s = hologramSetup;
    const bool kept = exposing && gKept.known;
    json checks = json::array();
    CheckRow rows[CHECK_ROW_COUNT];
    const bool rowsKnown = kept ? gKept.rowsKnown : currentCheckRows(rows);
    if (rowsKnown)
        for (const CheckRow &row : kept ? gKept.rows : rows)
            checks.push_back(trainingCheckRow(row));
    const bool ready = kept ? gKept.ready : s.readyToExpose;
    const double elapsed = exposing ? exposureNow - exposureStart : 0.0;
    json bench = {
        {"frame", frame},
        {"time", isoTime(wallClockMilliseconds())},
        {"method", hologramMethod},
        {"methodName", methodText(hologramMethod)},
        {"laser", laserOn},
        {"shutterRequested", shutterRequested},
        {"exposing", exposing},
        {"exposureTime", exposureTime},
        {"exposureElapsed", finiteOrNull(elapsed)},
        {"exposureText", exposing ? exposingText(elapsed, exposureTime) : ""},
        {"ready", ready},
        {"readiness", readinessText(ready)},
        {"checks", checks},
        // The last voice cue's words, and the Checks' "Next:" line, which the
        // page shows while no cue has played yet.
        {"advice", {{"cue", gVoiceLastCue},
                    {"japanese", captionJapanese(gVoiceLastCue)},
                    {"english", captionEnglish(gVoiceLastCue)},
                    {"next", checksSectionNext()}}},
        {"results", gResultsText},
        // The last exposure's outcome; its number changes with each new one.
        {"outcomeNumber", gExposureOutcomeCount},
        {"outcome", gExposureOutcome.valid ? trainingOutcome(gExposureOutcome) : json()},
    };
    addTableState(bench);
    return bench;
}

//-----------------------------------------------------------------------------
// [SECTION] The snapshot, and the set-up kept for an exposure
//-----------------------------------------------------------------------------

json liveSnapshotState(long long frame)
{
    json state = trainerStateJson();
    state["bench"] = benchState(frame);
    return state;
}

std::string liveSnapshotPlanSvg()
{
    if (exposing && !gKept.planSvg.empty())
        return gKept.planSvg;
    static PlanView plan;
    buildPlanView(frameGhosts(), plan);
    std::string svg = planSvg(plan);
    if (!exposing)
        gKept.planSvg = svg;
    return svg;
}

void keepLiveSetup()
{
    if (exposing)
        return;
    gKept.known = true;
    gKept.rowsKnown = currentCheckRows(gKept.rows);
    gKept.ready = hologramSetup.readyToExpose;
}

void resetLiveSnapshot()
{
    gKept = KeptSetup{};
}
