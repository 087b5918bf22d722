/*
 * Keeps a process-wide list of listeners and passes each published event to them synchronously, in
 * the caller's thread. publishTrainingEvent stamps the record with wall-clock and running time,
 * and trainingEventJson and trainingEventLine turn such a record into its logged form. The list
 * has no lock, so adding, removing and publishing belong on one thread.
 */
#include "training/training_event.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/app_clock.h"

namespace {

struct Subscription {
    int id;
    TrainingListener listener;
};

std::vector<Subscription> gListeners;
// Starts at 1, so a caller can keep 0 for "not subscribed", as the training log does.
int gNextListenerId = 1;

}  // namespace

nlohmann::ordered_json trainingEventJson(const TrainingEvent &event)
{
    nlohmann::ordered_json line = {{"time", event.time}, {"t", event.seconds}, {"event", event.name}};
    // Fields that are not an object, such as null, add nothing. A field called time, t or event
    // would replace the value set above.
    if (event.fields.is_object())
        for (auto it = event.fields.begin(); it != event.fields.end(); ++it)
            line[it.key()] = it.value();
    return line;
}

std::string trainingEventLine(const TrainingEvent &event)
{
    return trainingEventJson(event).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int addTrainingListener(TrainingListener listener)
{
    gListeners.push_back({gNextListenerId, std::move(listener)});
    return gNextListenerId++;
}

void removeTrainingListener(int id)
{
    for (auto it = gListeners.begin(); it != gListeners.end(); ++it)
        if (it->id == id) {
            gListeners.erase(it);
            return;
        }
}

void publishTrainingEvent(const char *name, nlohmann::ordered_json fields)
{
    if (gListeners.empty())
        return;
    TrainingEvent event;
    event.time = isoTime(wallClockMilliseconds());
    event.seconds = platform::clock() / 1000.0;
    event.name = name;
    event.fields = std::move(fields);
    // A listener may remove itself (a writer that gave up): walk a copy.
    const std::vector<Subscription> listeners = gListeners;
    // A listener removed by an earlier one during this walk still receives this event; one added
    // now waits for the next.
    for (const Subscription &s : listeners)
        s.listener(event);
}

long long wallClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoTime(long long ms)
{
    // For example, 1500 ms splits into second 1 and the fraction .500.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

void resetTrainingListeners()
{
    // The id counter runs on, so an old id cannot remove a listener added later.
    gListeners.clear();
}
