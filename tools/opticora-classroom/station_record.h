#pragma once
// --record: a thread per station follows its /events stream and stores each
// event in the lesson store (lesson/lesson_store.h) as it arrives. A station
// that drops out is asked again every second; it resumes after the last event
// stored (Last-Event-ID) while it is the same trainer run, and from the
// run's first kept event when the trainer was started anew meanwhile (the
// stream's first comment names its run), so no event it still keeps is lost.

#include "station_list.h"

#include <functional>
#include <string>
#include <vector>

// A server-sent event stream read piece by piece.
struct SseReader {
    std::string line;              // the line being read
    std::string id, data;          // of the event being read
    bool dataSeen = false;
};
// Longest line taken; a longer one ends the stream (no event is that long).
const size_t SSE_LINE_MAX = 1 << 20;

// Feeds bytes of the stream: a comment line (": text") gives onComment(text),
// an event's blank line onEvent(id, data). False once a line is longer than
// SSE_LINE_MAX.
bool sseFeed(SseReader &reader, const char *bytes, size_t length,
             const std::function<void(const std::string &)> &onComment,
             const std::function<void(const std::string &, const std::string &)> &onEvent);

struct RecordTimes {
    int connectMs = 1000;
    int readMs = 20000;     // a quiet stream pings every 15 s
    int retryMs = 1000;     // from a failed or ended stream to the next try
};

// The lesson store must be open. Starts a thread per station.
void startRecording(const std::vector<Station> &stations, const RecordTimes &times);
// Ends the streams and joins the threads.
void stopRecording();
