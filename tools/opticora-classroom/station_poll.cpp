// The pollers: a thread per station fetching its state and plan, and a watchdog.
//
// [SECTION] Pollers
// [SECTION] Starting, stopping and the tiles

#include "station_poll.h"

#include "station_fetch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/socket.h>

//-----------------------------------------------------------------------------
// [SECTION] Pollers
//-----------------------------------------------------------------------------

namespace {

struct Poller {
    Station station;
    StationTile tile;
    std::shared_ptr<const std::string> plan;
    int requestFd = -1;                  // the socket of the request under way, -1 for none
    long long fetchStartMs = 0;          // 0: no request under way
};

std::mutex gMutex;                  // guards all of the pollers but their station, and gStopping
std::condition_variable gWake;
bool gStopping = false;
std::vector<Poller> gPollers;       // fixed once the threads run
std::vector<std::thread> gThreads;
std::thread gWatchdog;
PollTimes gTimes;
const int WATCHDOG_MS = 100;  // a request past its time limit is cut within this

long long wallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One GET, cut off at cap bytes; the watchdog ends it when it takes too long.
StationReply fetch(size_t index, StationLink &link, const std::string &path, size_t cap)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gStopping)
            return StationReply();
        gPollers[index].fetchStartMs = pollClockMs();
    }
    StationReply reply = stationGet(link, path, cap, [index](int fd) {
        std::lock_guard<std::mutex> lock(gMutex);
        gPollers[index].requestFd = fd;
        if (fd >= 0 && gStopping)
            shutdown(fd, SHUT_RDWR);
    });
    std::lock_guard<std::mutex> lock(gMutex);
    gPollers[index].fetchStartMs = 0;
    return reply;
}

void poll(size_t index)
{
    StationLink link;
    link.station = gPollers[index].station;
    link.connectMs = gTimes.connectMs;
    link.readMs = gTimes.readMs;
    std::shared_ptr<const std::string> lastPlan;
    for (;;) {
        const long long start = pollClockMs();
        const StationReading reading =
            readStateReply(fetch(index, link, link.station.path + "/state.json", STATE_REPLY_MAX));
        std::shared_ptr<const std::string> plan;
        if (reading.status == STATION_ONLINE) {
            StationReply reply = fetch(index, link, link.station.path + "/plan.svg", PLAN_REPLY_MAX);
            if (planReplyUsable(reply) && (!lastPlan || *lastPlan != reply.body))
                plan = std::make_shared<const std::string>(std::move(reply.body));
        }
        std::unique_lock<std::mutex> lock(gMutex);
        Poller &poller = gPollers[index];
        applyReading(poller.tile, reading, pollClockMs(), wallMs());
        if (plan) {
            poller.plan = lastPlan = plan;
            poller.tile.planVersion++;
        }
        const std::chrono::steady_clock::time_point next(std::chrono::milliseconds(start + gTimes.intervalMs));
        gWake.wait_until(lock, next, [] { return gStopping; });
        if (gStopping) {
            lock.unlock();
            stationClose(link);
            return;
        }
    }
}

// A station that sends its reply a byte at a time, each within the read
// timeout, would hold its poller for ever: a request beyond the time limit
// is cut off here, and the station is offline.
void watch()
{
    std::unique_lock<std::mutex> lock(gMutex);
    while (!gWake.wait_for(lock, std::chrono::milliseconds(WATCHDOG_MS), [] { return gStopping; })) {
        const long long now = pollClockMs();
        for (Poller &p : gPollers)
            if (p.requestFd >= 0 && p.fetchStartMs != 0 && now - p.fetchStartMs > gTimes.connectMs + gTimes.replyMs) {
                shutdown(p.requestFd, SHUT_RDWR);
                p.fetchStartMs = 0;
            }
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Starting, stopping and the tiles
//-----------------------------------------------------------------------------

long long pollClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void startPolling(const std::vector<Station> &stations, const PollTimes &times)
{
    stopPolling();
    std::vector<Poller> pollers;
    for (size_t i = 0; i < stations.size(); i++) {
        Poller poller;
        poller.station = stations[i];
        poller.tile.index = static_cast<int>(i);
        poller.tile.name = stations[i].name;
        // The instructor opens the bench from its tile; a station's token is
        // shown nowhere, so a guarded bench asks for it on its own page.
        poller.tile.page = stationUrl(stations[i]);
        poller.tile.sinceMs = pollClockMs();
        poller.tile.sinceWallMs = wallMs();
        pollers.push_back(poller);
    }
    {
        // The page may already be asking for the tiles.
        std::lock_guard<std::mutex> lock(gMutex);
        gTimes = times;
        gStopping = false;
        gPollers.swap(pollers);
    }
    for (size_t i = 0; i < gPollers.size(); i++)
        gThreads.emplace_back(poll, i);
    gWatchdog = std::thread(watch);
}

void stopPolling()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gStopping = true;
        for (Poller &p : gPollers)
            if (p.requestFd >= 0)
                shutdown(p.requestFd, SHUT_RDWR);
    }
    gWake.notify_all();
    for (std::thread &t : gThreads)
        t.join();
    if (gWatchdog.joinable())
        gWatchdog.join();
    gThreads.clear();
    std::lock_guard<std::mutex> lock(gMutex);
    gPollers.clear();
}

std::vector<StationTile> currentTiles()
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<StationTile> tiles;
    for (const Poller &p : gPollers)
        tiles.push_back(p.tile);
    return tiles;
}

std::shared_ptr<const std::string> stationPlan(int index)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (index < 0 || static_cast<size_t>(index) >= gPollers.size())
        return nullptr;
    return gPollers[index].plan;
}
