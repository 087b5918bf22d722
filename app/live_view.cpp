// The trainer's side of the live view.
//
// [SECTION] Publishing at the end of a frame
// [SECTION] Start: --serve, or the configuration's address and token
// [SECTION] Shutdown

#include "app/live_view.h"

#include "app/exposure_outcome.h"
#include "evaluation/exposure.h"
#include "guide/guide_config.h"
#include "platform/app_clock.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "serve/page_texts.h"
#include "serve/serve_address.h"
#include "serve/serve_events.h"
#include "serve/serve_server.h"
#include "serve/serve_token.h"
#include "state/live_snapshot.h"
#include "state/state_json.h"
#include "training/training_event.h"
#include "training/training_stream.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

std::string gServeOption;

//-----------------------------------------------------------------------------
// [SECTION] Publishing at the end of a frame
//-----------------------------------------------------------------------------

namespace {

// Four snapshots a second: a page follows the bench as an instructor watches
// it, and the frame builds the state and the plan no more often.
const long PUBLISH_INTERVAL_MS = 250;

long gLastPublish = -PUBLISH_INTERVAL_MS;
long long gFrames = 0;
bool gExposingSeen = false;

// Training events since the last frame's end, in the log's line form. They
// reach the streams after the snapshot that shows them, so that a page
// reading the state on an event reads the state after it.
std::vector<std::string> gPendingEvents;

void streamTrainingEvent(const TrainingEvent &event)
{
    gPendingEvents.push_back(trainingEventLine(event));
}

void publishSnapshot()
{
    auto snapshot = std::make_shared<ServeSnapshot>();
    snapshot->stateJson = stateJsonLine(liveSnapshotState(gFrames));
    snapshot->planSvg = liveSnapshotPlanSvg();
    snapshot->replayPng = lastReplayPng();
    publishServeSnapshot(std::move(snapshot));
}

void sendPendingEvents()
{
    for (const std::string &event : gPendingEvents)
        addServeEvent(event);
    gPendingEvents.clear();
}

}  // namespace

void liveViewFrameDone()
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
    keepLiveSetup();
    sendPendingEvents();
}

//-----------------------------------------------------------------------------
// [SECTION] Start: --serve, or the configuration's address and token
//-----------------------------------------------------------------------------

namespace {

const char CONFIG_SECTION[] = "LiveView";
// 32 of the 66 characters a URL passes unchanged are some 190 bits: beyond
// guessing over the network (a made token has 256).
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

bool startLiveView()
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

//-----------------------------------------------------------------------------
// [SECTION] Shutdown
//-----------------------------------------------------------------------------

void stopLiveView()
{
    if (!serving())
        return;
    sendPendingEvents();
    stopServe();
}
