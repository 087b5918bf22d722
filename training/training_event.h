#pragma once
// What happened in a training run, as plain records published to listeners.
// The log writer is one listener; a live view can be another. Events are
// published on the trainer's main thread only; a listener that hands them to
// other threads copies what it needs before it returns.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

struct TrainingEvent {
    std::string time;       // wall clock, ISO 8601 UTC to the millisecond
    double seconds;         // since the program started (monotonic)
    std::string name;       // one of the names in training_names.h
    nlohmann::ordered_json fields;  // object: the event's own values, in the order given
};

// {"time": ..., "t": ..., "event": name, ...fields}, in that order: the form
// of a log line.
nlohmann::ordered_json trainingEventJson(const TrainingEvent &event);
// The same as one line of text, without its line end. Texts come from files
// and the console: bytes that are not UTF-8 are replaced rather than losing
// the line (or throwing).
std::string trainingEventLine(const TrainingEvent &event);

typedef std::function<void(const TrainingEvent &)> TrainingListener;

// Returns an id for removeTrainingListener. Listeners are called in the order
// they were added.
int addTrainingListener(TrainingListener listener);
void removeTrainingListener(int id);

// Stamps the event with the clocks and hands it to every listener.
void publishTrainingEvent(const char *name, nlohmann::ordered_json fields);

// "2026-12-18T21:57:52.123Z" for a time on the system clock (milliseconds
// since 1970).
std::string isoTime(long long millisecondsSinceEpoch);
long long wallClockMilliseconds();

// Tests: no listeners.
void resetTrainingListeners();
