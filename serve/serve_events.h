#pragma once
// The events the live view streams: each one line of JSON in the training
// log's form, numbered from 1 in the order they were added. The newest
// EVENT_KEEP are kept, so a stream that reconnects (Last-Event-ID) or starts
// late misses none of them. Added on the frame loop, read by the server's
// threads.

#include <string>
#include <vector>

const size_t EVENT_KEEP = 4096;

struct ServeEvent {
    long long id;
    std::string json;
};

void addServeEvent(const std::string &json);

// Waits up to milliseconds for events numbered from next on, appends them to
// out and moves next past them. Returns the number of events older than next
// that are no longer kept (skipped over), or -1 once the server is closing
// and every event added before was taken.
long long waitServeEvents(long long &next, std::vector<ServeEvent> &out, int milliseconds);

// The number the next event will get.
long long nextServeEventId();

// Wakes every waiting stream for good (the server stops); reopen for a new start.
void closeServeEvents();
void reopenServeEvents();

// Tests: nothing kept, numbering from 1.
void resetServeEvents();
