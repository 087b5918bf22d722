// A station's state reply read into a tile, and the room's page data.
//
// [SECTION] Reading a reply's fields
// [SECTION] Tiles - readings, their order, the room's JSON

#include "station_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using json = nlohmann::json;

//-----------------------------------------------------------------------------
// [SECTION] Reading a reply's fields
//-----------------------------------------------------------------------------

namespace {

// A longer text is refused, not cut: readText fails on 201 bytes, and a required field that fails
// makes the whole reply bad.
const size_t TEXT_MAX = 200;   // bytes of any text a tile shows
const size_t CHECKS_MAX = 16;  // a bench has four checks; far more is no trainer's reply

// False for a member that is missing, no string or too long; text then keeps what it held. Calling
// it on a JSON value that is no object is allowed, since find() then gives end().
bool readText(const json &object, const char *key, std::string &text)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string &>().size() > TEXT_MAX)
        return false;
    text = it->get<std::string>();
    return true;
}

// Only a JSON true or false counts: 0, 1 or "true" is refused and leaves the flag as it was.
bool readFlag(const json &object, const char *key, bool &flag)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return false;
    flag = it->get<bool>();
    return true;
}

// The bench member the trainer adds to its state; false, naming what is
// missing or wrong, for anything else.
bool readBench(const json &state, StationReading &reading, std::string &why)
{
    // The lookup may come before the is_object() test, because find() on an array, number or
    // string gives end() and does not throw.
    const auto bench = state.find("bench");
    if (!state.is_object() || bench == state.end() || !bench->is_object()) {
        why = "no bench";
        return false;
    }
    if (!readText(*bench, "methodName", reading.method) || !readFlag(*bench, "ready", reading.ready) ||
        !readFlag(*bench, "laser", reading.laser) || !readFlag(*bench, "exposing", reading.exposing)) {
        why = "no method, readiness, laser or exposure";
        return false;
    }
    // The result is ignored on purpose: a missing or overlong exposure text leaves the field
    // empty, and the bench still counts as online.
    if (reading.exposing)
        readText(*bench, "exposureText", reading.exposureText);
    const auto checks = bench->find("checks");
    if (checks == bench->end() || !checks->is_array() || checks->size() > CHECKS_MAX) {
        why = "no checks";
        return false;
    }
    // One malformed check rejects the whole reply, and by then reading may be partly filled. The
    // caller therefore must not show it after a false.
    for (const json &check : *checks) {
        FailingCheck failing;
        bool ok = false;
        if (!check.is_object() || !readText(check, "name", failing.name) || !readFlag(check, "ok", ok) ||
            !readText(check, "valueText", failing.valueText) || !readText(check, "boundText", failing.boundText)) {
            why = "a check without its name, verdict, value or bound";
            return false;
        }
        // Passing checks are validated too, then dropped. The failing ones keep the reply's order,
        // which sameState compares by position.
        if (!ok)
            reading.failing.push_back(failing);
    }
    return true;
}

// Decides whether a tile's clock goes on or restarts. The detail is not compared, so a station
// going from HTTP 500 to HTTP 404 stays bad without a restart. Failing checks are matched by name
// and place: the same names in another order count as a change.
bool sameState(const StationReading &a, const StationReading &b)
{
    if (a.status != b.status || a.method != b.method || a.ready != b.ready || a.exposing != b.exposing ||
        a.failing.size() != b.failing.size())
        return false;
    for (size_t i = 0; i < a.failing.size(); i++)
        if (a.failing[i].name != b.failing[i].name)
            return false;
    return true;
}

// Smaller ranks are shown first. Offline and bad share rank 1, so a station moving between them
// keeps its group, though its time restarts.
int rank(const StationTile &tile)
{
    switch (tile.reading.status) {
    case STATION_ONLINE:
        // An exposure under way is work going on, whatever the bench's checks said.
        return tile.reading.ready || tile.reading.exposing ? 3 : 0;
    case STATION_OFFLINE:
    case STATION_BAD:
        return 1;
    case STATION_WAITING:
        return 2;
    }
    // Reached only by a value outside the enum, which is placed with the waiting stations.
    return 2;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Tiles
//-----------------------------------------------------------------------------

StationReading readStateReply(const StationReply &reply)
{
    StationReading reading;
    if (reply.httpStatus == 0) {
        reading.status = STATION_OFFLINE;
        reading.detail = "no answer";
        return reading;
    }
    // From here each early return reports an answer that is no bench state, with its own detail.
    reading.status = STATION_BAD;
    if (reply.httpStatus == 401) {
        reading.detail = "refused: its token is missing or wrong";
        return reading;
    }
    if (reply.httpStatus != 200) {
        reading.detail = "answered HTTP " + std::to_string(reply.httpStatus);
        return reading;
    }
    // Tested before parsing, since a body cut at the cap would otherwise be reported as no JSON.
    // The limit in the text is 1 << 20 bytes >> 10, that is 1024 KiB.
    if (reply.tooLarge) {
        reading.detail = "sent more than " + std::to_string(STATE_REPLY_MAX >> 10) + " KiB";
        return reading;
    }
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const json state = json::parse(reply.body, nullptr, false);
    if (state.is_discarded()) {
        reading.detail = "sent no JSON";
        return reading;
    }
    // The bench is read into a reading of its own, so that fields taken before a failure never
    // reach a bad tile.
    std::string why;
    StationReading bench;
    if (!readBench(state, bench, why)) {
        reading.detail = "sent no bench state (" + why + ")";
        return reading;
    }
    bench.status = STATION_ONLINE;
    return bench;
}

// A search for the tag, not a parse: an HTTP 200 reply whose body has no "<svg" is refused.
bool planReplyUsable(const StationReply &reply)
{
    return reply.httpStatus == 200 && !reply.tooLarge && reply.body.find("<svg") != std::string::npos;
}

// The comparison has to come before the tile's old reading is overwritten. The reading is stored
// even when the state is the same, so that the laser, the exposure text and the checks' values
// stay current while both times stand still.
void applyReading(StationTile &tile, const StationReading &reading, long long nowMs, long long wallMs)
{
    if (!sameState(tile.reading, reading)) {
        tile.sinceMs = nowMs;
        tile.sinceWallMs = wallMs;
    }
    tile.reading = reading;
}

bool tileBefore(const StationTile &a, const StationTile &b)
{
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    // The smaller start time is the longer wait: a bench unready since 1000 ms precedes one
    // unready since 5000 ms.
    if (a.sinceMs != b.sinceMs)
        return a.sinceMs < b.sinceMs;
    return a.name < b.name;
}

void sortTiles(std::vector<StationTile> &tiles)
{
    // Stable, so tiles equal in rank, time and name keep the order they came in.
    std::stable_sort(tiles.begin(), tiles.end(), tileBefore);
}

const char *statusName(StationStatus status)
{
    // Indexed by the enum's value, so the names must follow the order of StationStatus, and a new
    // status needs its name here.
    static const char *const NAMES[] = {"waiting", "online", "offline", "bad"};
    return NAMES[status];
}

std::string classroomJson(const std::vector<StationTile> &tiles, long long nowMs)
{
    json list = json::array();
    for (const StationTile &tile : tiles) {
        const StationReading &r = tile.reading;
        json failing = json::array();
        for (const FailingCheck &check : r.failing)
            failing.push_back({{"name", check.name}, {"value", check.valueText}, {"bound", check.boundText}});
        // Bench fields of a station that is not online go out as null, since the reading's
        // defaults would otherwise pass for a bench that is not ready with its laser off.
        const bool online = r.status == STATION_ONLINE;
        // Whole seconds, rounded down: from 1000 to 2999 ms gives 1. The max keeps the figure at 0
        // when the change is later than nowMs.
        list.push_back({{"index", tile.index},
                        {"name", tile.name},
                        {"page", tile.page},
                        {"status", statusName(r.status)},
                        {"detail", r.detail},
                        {"method", online ? json(r.method) : json()},
                        {"ready", online ? json(r.ready) : json()},
                        {"laser", online ? json(r.laser) : json()},
                        {"exposing", online ? json(r.exposing) : json()},
                        {"exposureText", online ? json(r.exposureText) : json()},
                        {"failing", failing},
                        {"forSeconds", std::max(0ll, nowMs - tile.sinceMs) / 1000},
                        {"since", tile.sinceWallMs},
                        {"plan", tile.planVersion}});
    }
    // Invalid UTF-8 from a station is replaced, never a failed dump.
    return json({{"stations", list}}).dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
