// The room's report: a lesson read back as one training report per bench.
//
// [SECTION] Figures of a bench
// [SECTION] The room's rows and reading a lesson

#include "report/room_report.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "lesson/lesson_store.h"
#include "report/report_pages.h"
#include "training/training_names.h"

#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Figures of a bench
//-----------------------------------------------------------------------------

namespace {

const size_t LONGEST_FAILING_SHOWN = 3;  // per bench: the report names the checks that failed longest, not all

// Seconds the track failed within [from, to).
double failingWithin(const std::vector<VerdictChange> &track, double from, double to)
{
    double failing = 0;
    // The verdict at from stands for all earlier changes, which the loop skips. With a failure
    // from 2 s to 5 s and the window [3, 10), counting starts at 3 and gives 2 s.
    bool ok = verdictAt(track, from);
    double since = from;
    for (const VerdictChange &c : track) {
        if (c.t <= from)
            continue;
        // Stopping here relies on the track being in time order.
        if (c.t >= to)
            break;
        // A repeated NG verdict loses nothing: the time so far is added and counting goes on from
        // the change.
        if (!ok)
            failing += c.t - since;
        ok = c.ok;
        since = c.t;
    }
    // A check still failing at the window's end is counted up to to, not to its next change.
    if (!ok)
        failing += to - since;
    return failing;
}

}  // namespace

// Works from bench.report alone and clears the old figures first, so it can be run again on the
// same bench.
void roomFigures(RoomBench &bench)
{
    bench.firstReady = -1;
    bench.exposures.clear();
    bench.longestFailing.clear();
    int readyRun = -1;
    std::map<std::string, double> failing;
    for (const MethodPage &page : bench.report.pages) {
        // The lowest run number wins, even over a quicker later run: ready after 90 s in run 1
        // beats 20 s in run 2. Within one run, whose methods may have several pages, the smallest
        // time wins.
        for (const VerdictChange &c : page.ready)
            if (c.ok && (readyRun < 0 || page.run < readyRun ||
                         (page.run == readyRun && c.t - page.runFrom < bench.firstReady))) {
                readyRun = page.run;
                bench.firstReady = c.t - page.runFrom;
            }
        for (const ReportExposure &e : page.exposures)
            bench.exposures.push_back({page.method, e});
        // Summed under check and method, so the time from several runs, and from each span in
        // which the method was chosen, ends up in one entry.
        for (int i = 0; i < 4; i++)
            for (const ReportSpan &s : page.selected)
                failing[page.checkNames[i] + " (" + methodName(page.method) + ")"] +=
                    failingWithin(page.checks[i], s.from, s.to);
    }
    // The exposures were gathered page by page, so they need sorting by time; those of equal time
    // keep the order of the pages.
    std::stable_sort(bench.exposures.begin(), bench.exposures.end(),
                     [](const RoomExposure &a, const RoomExposure &b) { return a.exposure.t < b.exposure.t; });
    for (const auto &f : failing)
        if (f.second >= 0.05)   // what prints as "0.0 s" failed for no time worth naming
            bench.longestFailing.push_back(f);
    // The map yields its entries sorted by name, and the stable sort keeps that order for equal
    // times, so the same log always gives the same list.
    std::stable_sort(bench.longestFailing.begin(), bench.longestFailing.end(),
                     [](const std::pair<std::string, double> &a, const std::pair<std::string, double> &b) {
                         return a.second > b.second;
                     });
    // Only ever shortens: resizing a shorter list would add entries with empty names.
    if (bench.longestFailing.size() > LONGEST_FAILING_SHOWN)
        bench.longestFailing.resize(LONGEST_FAILING_SHOWN);
}

//-----------------------------------------------------------------------------
// [SECTION] The room's rows and reading a lesson
//-----------------------------------------------------------------------------

std::vector<std::vector<std::string>> roomRows(const RoomReport &room)
{
    // The header fixes the order of the columns; the rows pushed below must keep to it.
    std::vector<std::vector<std::string>> rows = {{"Bench", "First Ready", "Exposures", "Failed longest"}};
    for (const RoomBench &b : room.benches) {
        std::string exposures;
        for (const RoomExposure &e : b.exposures) {
            char text[96];
            // Only the first entry of the outcome goes into the cell, to keep each exposure to one
            // line.
            std::snprintf(text, sizeof text, "%s %.1f µJ/cm²", methodName(e.method), e.exposure.exposure);
            exposures += (exposures.empty() ? "" : "\n") + std::string(text) +
                         (e.exposure.outcome.empty() ? "" : ", " + e.exposure.outcome[0]);
        }
        std::string failing;
        for (const auto &f : b.longestFailing)
            failing += (failing.empty() ? "" : "\n") + f.first + " " + formatSeconds(f.second);
        // A bench without any events still gets its row, with "never" and "none" in the cells.
        rows.push_back({b.name, b.firstReady < 0 ? "never" : formatSeconds(b.firstReady),
                        exposures.empty() ? "none" : exposures, failing.empty() ? "none" : failing});
    }
    return rows;
}

// Whatever room held is dropped before reading, so after a failure it has its source but no
// benches.
bool readRoomReport(const std::string &path, RoomReport &room, std::ostream &warnings)
{
    room = RoomReport();
    room.source = path;
    std::vector<LessonStation> stations;
    std::string error;
    if (!lessonRead(path, stations, error)) {
        warnings << error << "\n";
        return false;
    }
    for (const LessonStation &station : stations) {
        RoomBench bench;
        bench.name = station.name;
        bench.url = station.url;
        // The station's name goes along with the path, as all benches come from the same file. The
        // report must be filled before roomFigures, which reads it.
        readTrainingLines(station.events, path + " (" + station.name + ")", bench.report, warnings);
        roomFigures(bench);
        room.benches.push_back(bench);
    }
    return true;
}
