#include "serve/serve_events.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

std::mutex gMutex;
std::condition_variable gAdded;
// Shared, so that a reader copies pointers under the lock the frame loop
// takes too, and the texts after it.
std::deque<std::shared_ptr<const ServeEvent>> gEvents;
long long gNextId = 1;
bool gClosing = false;

}  // namespace

void addServeEvent(const std::string &json)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gEvents.push_back(std::make_shared<const ServeEvent>(ServeEvent{gNextId++, json}));
        if (gEvents.size() > EVENT_KEEP)
            gEvents.pop_front();
    }
    gAdded.notify_all();
}

long long waitServeEvents(long long &next, std::vector<ServeEvent> &out, int milliseconds)
{
    std::vector<std::shared_ptr<const ServeEvent>> taken;
    long long skipped = 0;
    {
        std::unique_lock<std::mutex> lock(gMutex);
        gAdded.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return gClosing || gNextId > next; });
        // A closing server's streams still send what was added before it
        // closed (the run's last event), then end.
        if (gClosing && gNextId <= next)
            return -1;
        if (!gEvents.empty() && gEvents.front()->id > next) {
            skipped = gEvents.front()->id - next;
            next = gEvents.front()->id;
        }
        for (const auto &e : gEvents)
            if (e->id >= next)
                taken.push_back(e);
    }
    for (const auto &e : taken)
        out.push_back(*e);
    if (!out.empty())
        next = out.back().id + 1;
    return skipped;
}

long long nextServeEventId()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gNextId;
}

void closeServeEvents()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gClosing = true;
    }
    gAdded.notify_all();
}

void reopenServeEvents()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gClosing = false;
}

void resetServeEvents()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gEvents.clear();
    gNextId = 1;
    gClosing = false;
}
