#include "app/bench_serve.h"

#include "app/exposure_outcome.h"
#include "app/scripted_run.h"
#include "app/table_state.h"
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
#include "platform/app_clock.h"
#include "guide/guide_config.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "serve/page_texts.h"
#include "serve/serve_address.h"
#include "serve/serve_events.h"
#include "serve/serve_server.h"
#include "serve/serve_token.h"
#include "training/training_event.h"
#include "training/training_names.h"
#include "training/training_stream.h"
#include "voice/voice_advice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

using json = nlohmann::ordered_json;

std::string gServeOption;

namespace {

const long PUBLISH_INTERVAL_MS = 250;

// One interval below zero, so that the first served frame publishes even when the clock still
// reads 0.
long gLastPublish = -PUBLISH_INTERVAL_MS;
long long gFrames = 0;

// The bench as it stood when the exposure began: the checks do not run while
// it counts down, and their reset flags would read every check failing.
struct KeptSetup {
    bool known = false;
    bool rowsKnown = false;
    CheckRow rows[CHECK_ROW_COUNT];
    bool ready = false;
    std::string planSvg;   // "" until a plan was published before the exposure
};
KeptSetup gKept;
bool gExposingSeen = false;

// At the end of every frame that evaluated the bench.
void keepSetup()
{
    gKept.known = true;
    gKept.rowsKnown = currentCheckRows(gKept.rows);
    gKept.ready = hologramSetup.readyToExpose;
}

// "Exposing — 12 s of 20"
std::string exposingText(double elapsed, double total)
{
    char text[64];
    std::snprintf(text, sizeof text, "Exposing — %.0f s of %.0f", std::floor(std::max(0.0, elapsed)), total);
    return text;
}

// A method number outside the table gives an empty name instead of an index past its end.
const char *methodText(int method)
{
    return method >= 0 && method < TRAINING_METHOD_COUNT ? methodName(method) : "";
}

// JSON has no form for NaN or infinity, so both become null.
json finiteOrNull(double value)
{
    return std::isfinite(value) ? json(value) : json();
}

// Training events since the last frame's end, in the log's line form. They
// reach the streams after the snapshot that shows them, so that a page
// reading the state on an event reads the state after it.
std::vector<std::string> gPendingEvents;

void streamTrainingEvent(const TrainingEvent &event)
{
    gPendingEvents.push_back(trainingEventLine(event));
}

std::string snapshotStateJson()
{
    nlohmann::ordered_json state = trainerStateJson();
    state["bench"] = benchState();
    return state.dump() + "\n";
}

void publishSnapshot()
{
    static PlanView plan;
    auto snapshot = std::make_shared<ServeSnapshot>();
    snapshot->stateJson = snapshotStateJson();
    // While exposing, the plan of the bench as the exposure began (its checks
    // are not run again until the exposure ends).
    if (exposing && !gKept.planSvg.empty()) {
        snapshot->planSvg = gKept.planSvg;
    } else {
        buildPlanView(frameGhosts(), plan);
        snapshot->planSvg = planSvg(plan);
        if (!exposing)
            gKept.planSvg = snapshot->planSvg;
    }
    snapshot->replayPng = lastReplayPng();
    publishServeSnapshot(std::move(snapshot));
}

const char CONFIG_SECTION[] = "LiveView";
const size_t CONFIG_TOKEN_MIN = 32;

// [LiveView] Address and Token of the configuration ("" when absent).
std::string configValue(const char *key)
{
    char text[256];
    readProfileString(CONFIG_SECTION, key, "", text, sizeof text, mapPath(guideConfigPath).c_str());
    return text;
}

// A token an instructor chose: long enough, and only characters that pass
// through a URL unchanged.
bool tokenUsable(const std::string &token)
{
    // Exactly 32 characters pass, 31 do not, and so an empty token fails too.
    if (token.size() < CONFIG_TOKEN_MIN)
        return false;
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '~')
            return false;
    return true;
}

}  // namespace

// Only the verdict and the error text matter here; the parsed address is dropped, and
// startBenchServe parses the option again.
bool serveOptionValid(const std::string &text, std::string &error)
{
    ServeAddress address;
    return parseServeAddress(text, address, error);
}

json benchState()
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
        {"frame", gFrames},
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

bool startBenchServe()
{
    const std::string where = gServeOption.empty() ? configValue("Address") : gServeOption;
    if (where.empty())
        return true;
    ServeSettings settings;
    std::string error;
    if (!parseServeAddress(where, settings.address, error)) {
        std::fprintf(stderr, "%s: %s\n", gServeOption.empty() ? "configuration: [LiveView] Address" : "--serve",
                     error.c_str());
        return false;
    }
    const std::string chosen = configValue("Token");
    bool fromConfig = false;
    if (!chosen.empty()) {
        if (tokenUsable(chosen)) {
            settings.token = chosen;
            fromConfig = true;
        } else {
            std::fprintf(stderr, "configuration: [LiveView] Token needs %zu or more letters, digits or - _ . ~; "
                                 "a new token is made\n", CONFIG_TOKEN_MIN);
        }
    }
    if (!settings.address.loopback && settings.token.empty()) {
        settings.token = makeServeToken();
        if (settings.token.empty()) {
            std::fprintf(stderr, "--serve: no random bytes for the access token\n");
            return false;
        }
    }
    settings.textsJson = pageTextsJson();
    const std::string index = findPath("Data/Web/index.html");
    settings.webDir = index.substr(0, index.rfind('/'));
    if (!startServe(settings))
        return false;
    addTrainingListener(streamTrainingEvent);
    const std::string host = urlHost(settings.address.host);
    // A made token is shown here once and written nowhere else; a chosen one
    // is not shown at all.
    if (settings.token.empty())
        std::printf("Bench view: http://%s:%d/\n", host.c_str(), servePort());
    else if (fromConfig)
        std::printf("Bench view: http://%s:%d/?token=(the configuration's token)\n", host.c_str(), servePort());
    else
        std::printf("Bench view: http://%s:%d/?token=%s\n", host.c_str(), servePort(), settings.token.c_str());
    std::fputs(networkViewLines("Bench view", settings.address, servePort()).c_str(), stdout);
    return true;
}

namespace {

void sendPendingEvents()
{
    for (const std::string &event : gPendingEvents)
        addServeEvent(event);
    gPendingEvents.clear();
}

}  // namespace

void benchServeFrameDone()
{
    if (!serving())
        return;
    gFrames++;
    const long now = platform::clock();
    // The first frame of an exposure publishes at once, the plan of the frame before.
    const bool began = exposing && !gExposingSeen;
    if (!gPendingEvents.empty() || began || now - gLastPublish >= PUBLISH_INTERVAL_MS) {
        gLastPublish = now;
        publishSnapshot();
    }
    gExposingSeen = exposing;
    if (!exposing)
        keepSetup();
    sendPendingEvents();
}

void stopBenchServe()
{
    if (!serving())
        return;
    sendPendingEvents();
    stopServe();
}
