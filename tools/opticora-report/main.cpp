// opticora-report LOG.jsonl [-o FILE] [--html]: the training report of a log;
// opticora-report --room LESSON.sqlite: the room's report of a recorded lesson.
#include <iostream>
#include <string>

#include "platform/command_line.h"
#include "report/report_cairo.h"
#include "report/report_html.h"
#include "report/report_model.h"
#include "report/room_report.h"

namespace {

// LOG.jsonl (or LESSON.sqlite) -> LOG.pdf (or .html) beside it.
std::string defaultOutput(const std::string &log, bool html)
{
    // A dot counts as the start of a suffix only after the last slash. "a/b.jsonl" gives
    // "a/b.pdf", while "runs.1/log" keeps its whole name and gives "runs.1/log.pdf".
    const size_t slash = log.find_last_of('/');
    const size_t dot = log.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? log.substr(0, dot)
                                 : log;
    return stem + (html ? ".html" : ".pdf");
}

}  // namespace

// Parses, then takes one of two paths, room or single log, each of which reads, picks the output
// name, writes and prints one line. Messages of the readers and writers go to standard error, and
// a failed read or write exits with 1.
int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "opticora-report",
                    "The instructor's report of a training log: one page per method tried, with the\n"
                    "checks and readiness over time, the exposures, the final set-up as a plan and a\n"
                    "summary. Malformed lines are named (file:line) and skipped. With --room, the\n"
                    "report of a lesson that opticora-classroom --record kept: a page for the room\n"
                    "(per bench the time to its first Ready, its exposures, the checks that failed\n"
                    "longest), then each bench's pages.");
    std::string log, output, room;
    bool html = false;
    CLI::Option *logOption =
        app.add_option("log", log, "training log (JSON Lines) written by the trainer")->type_name("LOG");
    CLI::Option *roomOption =
        app.add_option("--room", room, "a lesson recorded by opticora-classroom --record (SQLite)")->type_name("FILE");
    // Naming both a log and a room is an error of the command line.
    logOption->excludes(roomOption);
    // Neither option can be marked required, as either one will do, so their absence is tested
    // once the options are read. An empty name counts as none.
    app.callback([&] {
        if (log.empty() && room.empty())
            throw CLI::RequiredError("LOG or --room");
    });
    app.add_option("-o,--output", output, "report file (default: the log's name with .pdf or .html)")
        ->type_name("FILE");
    app.add_flag("--html", html, "write one self-contained HTML page (SVG plots) instead of a PDF");
    // A negative status means go on; any other is the exit status.
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;

    if (!room.empty()) {
        RoomReport lesson;
        if (!readRoomReport(room, lesson, std::cerr))
            return 1;
        // Filled in only when -o gave nothing, and from the room's name here: "lesson.sqlite"
        // becomes "lesson.pdf", or "lesson.html" with --html.
        if (output.empty())
            output = defaultOutput(room, html);
        if (!(html ? writeRoomHtml(lesson, output, std::cerr) : writeRoomPdf(lesson, output, std::cerr)))
            return 1;
        std::cout << output << ": the room and " << lesson.benches.size()
                  << (lesson.benches.size() == 1 ? " bench" : " benches") << "\n";
        return 0;
    }
    // Without a room, the callback has made sure that log is not empty.
    TrainingReport report;
    if (!readTrainingReport(log, report, std::cerr))
        return 1;
    if (output.empty())
        output = defaultOutput(log, html);
    const bool written = html ? writeReportHtml(report, output, std::cerr) : writeReportPdf(report, output, std::cerr);
    if (!written)
        return 1;
    // Printed only after the report is written. The parentheses are needed because << binds
    // tighter than ?:, and the skipped lines are mentioned only when there were some.
    std::cout << output << ": " << report.pages.size() << (report.pages.size() == 1 ? " page" : " pages")
              << (report.skippedLines ? ", " + std::to_string(report.skippedLines) + " malformed lines skipped" : "")
              << "\n";
    return 0;
}
