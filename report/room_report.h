#pragma once
// The room's report: a lesson the classroom recorded (lesson/lesson_store.h)
// read back as one training report per bench, from the events each bench
// streamed, and the figures of the room's first page: per bench the time to
// its first "Ready", its exposures and what their results said, and the
// checks that failed longest.

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "report/report_model.h"

struct RoomExposure {
    int method;
    ReportExposure exposure;
};

struct RoomBench {
    std::string name, url;
    TrainingReport report;        // as from the bench's own training log
    double firstReady;            // seconds from a run's start to its first "Ready", in the first
                                  // run that got ready; < 0: never
    std::vector<RoomExposure> exposures;   // in the order they were made
    // "check (method)" and the seconds it failed while its method was chosen,
    // longest first, at most 3
    std::vector<std::pair<std::string, double>> longestFailing;
};

struct RoomReport {
    std::string source;           // the lesson file
    std::vector<RoomBench> benches;
};

// The figures of one bench's report (firstReady, exposures, longestFailing).
void roomFigures(RoomBench &bench);

// The room page's table: a header row, then a row per bench (name, time to
// first "Ready", its exposures, the checks that failed longest), for both
// writers; a cell of several items has one a line.
std::vector<std::vector<std::string>> roomRows(const RoomReport &room);

// Reads the lesson at path. False, with why on warnings, when it cannot be
// read; events that are no training event are named and skipped per bench.
bool readRoomReport(const std::string &path, RoomReport &room, std::ostream &warnings);
