// Recording the room: each station's event stream followed into the lesson store.
//
// [SECTION] Following a stream
// [SECTION] Reading the stream and starting the recorders

#include "station_record.h"

#include "lesson/lesson_store.h"

#include "station_fetch.h"

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

//-----------------------------------------------------------------------------
// [SECTION] Following a stream
//-----------------------------------------------------------------------------

namespace {

std::mutex gMutex;                    // guards gSockets, and changes of gStop
std::condition_variable gWake;
// Also read by the streams' receivers without the lock: a stream that began
// just as the recording stopped ends at its next piece.
std::atomic<bool> gStop{false};
std::vector<int> gSockets;   // per station, its stream's socket while it runs; -1 for none
std::vector<std::thread> gThreads;
RecordTimes gTimes;

long long wallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void takeLine(SseReader &r, const std::string &line, const std::function<void(const std::string &)> &onComment,
              const std::function<void(const std::string &, const std::string &)> &onEvent)
{
    if (line.empty()) {
        if (r.dataSeen)
            onEvent(r.id, r.data);
        r.data.clear();
        r.dataSeen = false;
        return;
    }
    if (line[0] == ':') {
        onComment(line.compare(0, 2, ": ") == 0 ? line.substr(2) : line.substr(1));
        return;
    }
    const size_t colon = line.find(':');
    const std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    if (field == "id") {
        r.id = value;
    } else if (field == "data") {
        if (r.dataSeen)
            r.data += '\n';
        r.data += value;
        r.dataSeen = true;
    }
}

// One stream of the station until it ends, fails or the recording stops:
// after the last event stored, or from the first one kept (fromStart). True
// when the stream named another run than the one stored: the trainer was
// started anew, and its events are to be taken from the start.
bool follow(size_t index, const Station &station, int stationId, bool fromStart)
{
    std::string storedRun;
    long long last = 0;
    lessonResumePoint(stationId, storedRun, last);
    StationLink link;
    link.station = station;
    link.connectMs = gTimes.connectMs;
    link.readMs = gTimes.readMs;
    const bool resuming = !fromStart && !storedRun.empty() && last > 0;
    const std::string extra = resuming ? "Last-Event-ID: " + std::to_string(last) + "\r\n" : "";
    SseReader reader;
    std::string run;
    bool otherRun = false;
    stationStream(
        link, station.path + "/events", extra, SSE_LINE_MAX,
        [&](const char *data, size_t length) {
            return sseFeed(
                       reader, data, length,
                       [&](const std::string &comment) {
                           if (comment.compare(0, 4, "run ") != 0)
                               return;
                           run = comment.substr(4);
                           otherRun = resuming && run != storedRun;
                       },
                       [&](const std::string &id, const std::string &json) {
                           char *end = nullptr;
                           const long long seq = std::strtoll(id.c_str(), &end, 10);
                           if (!otherRun && end != id.c_str() && *end == '\0')
                               lessonAddEvent(stationId, run, seq, wallMs(), json);
                       }) &&
                   !otherRun && !gStop;
        },
        [&](int fd) {
            // The socket, for stopRecording to cut the stream off; a stop that
            // came before it opened cuts it at once.
            std::lock_guard<std::mutex> lock(gMutex);
            gSockets[index] = fd;
            if (fd >= 0 && gStop)
                shutdown(fd, SHUT_RDWR);
        });
    return otherRun;
}

void record(size_t index, Station station)
{
    const int stationId = lessonStation(station.name, stationUrl(station));
    if (stationId < 0)
        return;
    bool fromStart = false;
    for (;;) {
        fromStart = follow(index, station, stationId, fromStart);
        std::unique_lock<std::mutex> lock(gMutex);
        if (gWake.wait_for(lock, std::chrono::milliseconds(fromStart ? 0 : gTimes.retryMs), [] { return gStop.load(); }))
            return;
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Reading the stream and starting the recorders
//-----------------------------------------------------------------------------

bool sseFeed(SseReader &reader, const char *bytes, size_t length,
             const std::function<void(const std::string &)> &onComment,
             const std::function<void(const std::string &, const std::string &)> &onEvent)
{
    for (size_t i = 0; i < length; i++) {
        const char c = bytes[i];
        if (c == '\n') {
            if (!reader.line.empty() && reader.line.back() == '\r')
                reader.line.pop_back();
            takeLine(reader, reader.line, onComment, onEvent);
            reader.line.clear();
        } else if (reader.line.size() >= SSE_LINE_MAX) {
            return false;
        } else {
            reader.line += c;
        }
    }
    return true;
}

void startRecording(const std::vector<Station> &stations, const RecordTimes &times)
{
    stopRecording();
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gTimes = times;
        gStop = false;
        gSockets.assign(stations.size(), -1);
    }
    for (size_t i = 0; i < stations.size(); i++)
        gThreads.emplace_back(record, i, stations[i]);
}

void stopRecording()
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gStop = true;
        for (int fd : gSockets)
            if (fd >= 0)
                shutdown(fd, SHUT_RDWR);
    }
    gWake.notify_all();
    for (std::thread &t : gThreads)
        t.join();
    gThreads.clear();
}
