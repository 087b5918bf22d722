#pragma once
// The instructor's report of a training log: the log read line by line and
// gathered into one page per method a run tried, each with the verdicts of
// its four checks and its readiness over the run's time, its exposures, its
// last logged set-up and a summary.

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A verdict from a time on: the track holds it until the next change.
struct VerdictChange {
    double t;  // seconds since the run started
    bool ok;
};

struct ReportExposure {
    double t;          // when the results came
    double seconds;    // the exposure time entered (the time the light was on when stopped)
    double exposure;   // µJ/cm2
    std::string text;  // the results box
    bool stopped = false;                  // ended early by the trainee or the laser
    std::vector<std::string> outcome;      // the dose verdict, then one line per factor; none in older logs
    std::string replayPng;                 // the replay picture's PNG bytes, "" when not logged
    std::string verdict;                   // "well exposed", "under-exposed", ...; "" when not logged
    nlohmann::json setup;                  // the bench as the exposure ended; null when not logged
};

struct ReportSpan {
    double from, to;
};

struct MethodPage {
    int run;                          // 0 for the first run of the log, 1 for the next, ...
    int method;                       // 0 Denisyuk, 1 Fresnel, 2 Transfer
    std::string runStart;             // wall-clock start of the run
    double runFrom, runTo;            // the run's time axis, seconds
    std::vector<ReportSpan> selected; // when this method was the chosen one
    std::string checkNames[4];
    std::vector<VerdictChange> checks[4];
    std::vector<VerdictChange> ready;
    std::vector<ReportExposure> exposures;
    nlohmann::json setup;             // the last set-up logged under this method (as it was left); null if none
    std::vector<std::string> benches; // what the camera filmed while the method was chosen, in turn
    double firstReady;                // seconds from first being chosen to the first "Ready"; < 0: never
};

struct TrainingReport {
    std::string source;               // the log file
    std::string version, video, camera;
    std::vector<MethodPage> pages;    // by run, then in the order the methods were first chosen
    int skippedLines;
};

// Reads path. Each line that is not a JSON object with "event" and "t" is
// skipped; the first ten are named on warnings as "path:line: ...", the rest
// counted in one line at the end. False (with a message on warnings) when
// the file cannot be opened or is no training log: bad lines only, or twenty
// bad lines before any event (the reading stops there).
bool readTrainingReport(const std::string &path, TrainingReport &report, std::ostream &warnings);
// The same from lines already read (a bench's events in a lesson), named
// source in the report and the warnings.
void readTrainingLines(const std::vector<std::string> &lines, const std::string &source, TrainingReport &report,
                       std::ostream &warnings);

// The verdict of a track at time t (false before its first change).
bool verdictAt(const std::vector<VerdictChange> &track, double t);
