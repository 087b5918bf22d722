#pragma once
// The room's lesson on disk: an SQLite database (one file, WAL journal, no
// server) of the stations a classroom watched and every event each of them
// streamed, as it arrived. Each event is committed on its own, so a killed
// classroom loses at most the one in flight, and a classroom started again on
// the same file appends, resuming each station after its last stored event.
//
// Tables: stations (id, name, url without its token), events (station, run,
// seq, wall_ms, json). run is the trainer run the event belongs to (its start
// time, as its stream names it); seq its number in that run's stream.
//
// Writes come from several threads (one per station); the store serialises
// them. Reading is for the report and takes a file of its own.

#include <string>
#include <vector>

// Opens (making it when missing) the store at path for writing. False, with
// why in error, when it cannot be opened or is no lesson store.
bool lessonOpen(const std::string &path, std::string &error);
void lessonClose();
bool lessonIsOpen();

// The id of the station of that name (its url kept up to date), made when new;
// -1 when the store is closed or the write failed.
int lessonStation(const std::string &name, const std::string &url);

// Where the station's stored events end: the run and the number of its last
// event; run "" and last 0 when none is stored.
void lessonResumePoint(int station, std::string &run, long long &last);

// Stores one event; an event already stored (same station, run and number)
// is kept once. False when the write failed (the reason on standard error).
bool lessonAddEvent(int station, const std::string &run, long long seq, long long wallMs, const std::string &json);

struct LessonStation {
    std::string name, url;
    std::vector<std::string> events;   // the JSON lines in the order they arrived
};

// The whole store at path, read-only: its stations in the order they were first
// seen. False, with why in error, when it cannot be read as a lesson store.
bool lessonRead(const std::string &path, std::vector<LessonStation> &stations, std::string &error);
