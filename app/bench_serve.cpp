#include "app/bench_serve.h"

#include "app/scripted_run.h"
#include "app/table_state.h"
#include "evaluation/check_rows.h"
#include "evaluation/exposure.h"
#include "evaluation/exposure_results.h"
#include "guide/guide_frame.h"
#include "guide/plan_svg.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "panel/captions.h"
#include "platform/app_clock.h"
#include "guide/guide_config.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "serve/serve_address.h"
#include "serve/serve_events.h"
#include "serve/serve_server.h"
#include "serve/serve_token.h"
#include "training/training_event.h"
#include "training/training_names.h"
#include "voice/voice_advice.h"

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
const char *const BOUND_NAMES[] = {"between", "below", "outside"};

long gLastPublish = -PUBLISH_INTERVAL_MS;
long long gFrames = 0;

const char *methodText(int method)
{
    return method >= 0 && method < TRAINING_METHOD_COUNT ? methodName(method) : "";
}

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
    gPendingEvents.push_back(trainingEventJson(event).dump());
}

json checkRowJson(const CheckRow &row)
{
    char value[CHECK_ROW_TEXT_SIZE], bound[CHECK_ROW_TEXT_SIZE], text[CHECK_ROW_TEXT_SIZE];
    formatCheckValue(row, value);
    formatCheckBound(row, bound);
    formatCheckRow(row, text);
    return {{"name", row.name},
            {"value", row.measured ? finiteOrNull(row.value) : json()},
            {"unit", row.unit},
            {"bound", BOUND_NAMES[row.bound]},
            {"low", row.low},
            {"high", row.high},
            {"absolute", row.absolute},
            {"ok", row.ok},
            {"valueText", value},
            {"boundText", bound},
            {"verdict", checkVerdictText(row)},
            {"text", text}};
}

std::string snapshotStateJson()
{
    nlohmann::ordered_json state = trainerStateJson();
    state["bench"] = nlohmann::ordered_json::parse(benchJson());
    return state.dump() + "\n";
}

void publishSnapshot()
{
    static PlanView plan;
    buildPlanView(frameGhosts(), plan);
    auto snapshot = std::make_shared<ServeSnapshot>();
    snapshot->stateJson = snapshotStateJson();
    snapshot->planSvg = planSvg(plan);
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
    if (token.size() < CONFIG_TOKEN_MIN)
        return false;
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '~')
            return false;
    return true;
}

}  // namespace

bool serveOptionValid(const std::string &text, std::string &error)
{
    ServeAddress address;
    return parseServeAddress(text, address, error);
}

std::string benchJson()
{
    const HologramSetup &s = hologramSetup;
    json checks = json::array();
    CheckRow rows[CHECK_ROW_COUNT];
    if (currentCheckRows(rows))
        for (const CheckRow &row : rows)
            checks.push_back(checkRowJson(row));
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
        {"ready", s.readyToExpose},
        {"readiness", readinessText(s.readyToExpose)},
        {"checks", checks},
        {"advice", {{"cue", gVoiceLastCue},
                    {"japanese", captionJapanese(gVoiceLastCue)},
                    {"english", captionEnglish(gVoiceLastCue)}}},
        {"results", gResultsText},
    };
    addTableState(bench);
    return bench.dump();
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
    const std::string index = findPath("Data/Web/index.html");
    settings.webDir = index.substr(0, index.rfind('/'));
    if (!startServe(settings))
        return false;
    std::atexit(stopServe);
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
    return true;
}

void benchServeFrameDone()
{
    if (!serving())
        return;
    gFrames++;
    const long now = platform::clock();
    if (!gPendingEvents.empty() || now - gLastPublish >= PUBLISH_INTERVAL_MS) {
        gLastPublish = now;
        publishSnapshot();
    }
    for (const std::string &event : gPendingEvents)
        addServeEvent(event);
    gPendingEvents.clear();
}
