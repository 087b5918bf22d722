#pragma once
// What a classroom tile shows of a bench, from its station's replies, and
// the order of the tiles. No I/O: the pollers hand in what they got.
//
// A bench's state, for the time since its last change, is whether it
// answers, its method, its readiness and which checks fail; the laser or a
// value moving within its bound is no change.

#include <cstddef>
#include <string>
#include <vector>

const size_t STATE_REPLY_MAX = 1 << 20;   // bytes of /state.json; a bench sends some 16 KB
const size_t PLAN_REPLY_MAX = 1 << 20;    // bytes of /plan.svg

enum StationStatus {
    STATION_WAITING,   // no reply yet
    STATION_ONLINE,
    STATION_OFFLINE,   // no answer
    STATION_BAD,       // an answer that is no bench state
};

// One reply of a station as a poller got it.
struct StationReply {
    int httpStatus = 0;      // 0: no answer in time
    bool tooLarge = false;   // cut at the size cap
    std::string body;
};

struct FailingCheck {
    std::string name, valueText, boundText;
};

// What a reply says.
struct StationReading {
    StationStatus status = STATION_WAITING;
    std::string detail;     // why offline or bad
    std::string method;     // the method's name
    bool ready = false;
    bool laser = false;
    bool exposing = false;
    std::string exposureText;   // "Exposing — 12 s of 20" while exposing
    std::vector<FailingCheck> failing;
};

struct StationTile {
    int index = 0;            // in the station list
    std::string name;
    std::string page;         // the bench's own page, without its token
    StationReading reading;
    long long sinceMs = 0;    // monotonic time of the last change of state (of the start at first)
    long long sinceWallMs = 0;   // the same on the system clock, since 1970
    int planVersion = 0;      // 0: no plan yet; one more for each new plan
};

// Reads a reply of /state.json: online with the bench's state, else offline
// or bad with why.
StationReading readStateReply(const StationReply &reply);

// Whether a reply of /plan.svg is a plan to show.
bool planReplyUsable(const StationReply &reply);

// Takes a reading into the tile, and the time when its state changed.
void applyReading(StationTile &tile, const StationReading &reading, long long nowMs, long long wallMs);

// Tiles in the order shown: benches not ready, the one in that state longest
// first; then those offline or bad, then those not heard from yet, then the
// ready ones and those exposing (busy, not stuck), each longest first; the
// name decides between equals.
bool tileBefore(const StationTile &a, const StationTile &b);
void sortTiles(std::vector<StationTile> &tiles);

// "online", "offline", "bad", "waiting".
const char *statusName(StationStatus status);

// The page's /classroom.json for tiles in their order.
std::string classroomJson(const std::vector<StationTile> &tiles, long long nowMs);
