// The instructor's report of a training log, gathered line by line.
//
// [SECTION] Pages and runs
// [SECTION] Fields of a line
// [SECTION] Events - outcomes, benches, check names, and the dispatch of one event
// [SECTION] Verdicts
// [SECTION] Lines of a log - bad lines named, counted, or refused as no log
// [SECTION] Reading a log

#include "report/report_model.h"

#include <fstream>
#include <ostream>

#include "platform/base64.h"
#include "training/training_names.h"

using nlohmann::json;

//-----------------------------------------------------------------------------
// [SECTION] Pages and runs
//-----------------------------------------------------------------------------

namespace {

// What a run is at, while its lines are read.
struct RunState {
    int run = -1;
    std::string start;
    double from = 0;
    int method = -1;
    bool checkOk[4] = {false, false, false, false};
    bool ready = false;
    double lastSeconds = 0;   // the exposure time entered last
    std::string bench;        // what the camera films now
    // Indices rather than pointers, because adding a page may move the whole vector. For the same
    // reason a reference from pageOf holds only until the next page is added.
    std::vector<size_t> pages;  // indices into the report's pages
};

MethodPage &pageOf(TrainingReport &report, RunState &run, int method)
{
    for (size_t index : run.pages)
        if (report.pages[index].method == method)
            return report.pages[index];
    MethodPage page;
    page.run = run.run;
    page.method = method;
    page.runStart = run.start;
    page.runFrom = page.runTo = run.from;
    for (int i = 0; i < 4; i++)
        page.checkNames[i] = "check " + std::to_string(i);
    page.firstReady = -1;
    report.pages.push_back(page);
    run.pages.push_back(report.pages.size() - 1);
    return report.pages.back();
}

// The method chosen from t on: its span opens with the verdicts as they stand.
void choose(TrainingReport &report, RunState &run, int method, double t)
{
    // Choosing the current method again changes nothing, so repeated method events do not split a
    // span.
    if (method < 0 || method >= TRAINING_METHOD_COUNT || method == run.method)
        return;
    if (run.method >= 0)
        pageOf(report, run, run.method).selected.back().to = t;
    run.method = method;
    MethodPage &page = pageOf(report, run, method);
    // The span starts with no length; apply() moves its end forward with each later event under
    // this method.
    page.selected.push_back({t, t});
    // Without these entries verdictAt would return false or an outdated verdict for the new span.
    // If check 2 passed under another method and this one is chosen at 40, its track gets {40,
    // true}.
    for (int i = 0; i < 4; i++)
        page.checks[i].push_back({t, run.checkOk[i]});
    page.ready.push_back({t, run.ready});
}

//-----------------------------------------------------------------------------
// [SECTION] Fields of a line
//-----------------------------------------------------------------------------

double number(const json &line, const char *key, double otherwise = 0)
{
    // A missing key or a value of another type gives the fallback instead of an exception.
    const auto it = line.find(key);
    return it != line.end() && it->is_number() ? it->get<double>() : otherwise;
}

bool flag(const json &line, const char *key)
{
    const auto it = line.find(key);
    return it != line.end() && it->is_boolean() && it->get<bool>();
}

std::string text(const json &line, const char *key)
{
    const auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : "";
}

//-----------------------------------------------------------------------------
// [SECTION] Events
//-----------------------------------------------------------------------------

// The outcome a results event carries, when the log has one: the verdict
// line and the factor lines, and the replay picture if it decodes.
void takeOutcome(ReportExposure &e, const json &line)
{
    e.stopped = flag(line, "stopped");
    if (line.contains("setup") && line["setup"].is_object())
        e.setup = line["setup"];
    const auto outcome = line.find("outcome");
    if (outcome != line.end() && outcome->is_object()) {
        e.verdict = text(*outcome, "verdict");
        const std::string verdict = text(*outcome, "verdictLine");
        if (!verdict.empty())
            e.outcome.push_back(verdict);
        const auto lines = outcome->find("lines");
        if (lines != outcome->end() && lines->is_array())
            for (const json &l : *lines)
                if (l.is_string())
                    e.outcome.push_back(l.get<std::string>());
    }
    const auto replay = line.find("replay");
    if (replay != line.end() && replay->is_object() && !base64Decode(text(*replay, "png"), e.replayPng))
        e.replayPng.clear();
}

// "synthetic Data\Scenes\fresnel.scene": a start or bench event's video.
std::string videoText(const json &line)
{
    const auto video = line.find("video");
    if (video == line.end() || !video->is_object())
        return "";
    return text(*video, "source") + " " + text(*video, "name");
}

// The page's benches end with what the camera films now.
void noteBench(MethodPage &page, const std::string &bench)
{
    if (!bench.empty() && (page.benches.empty() || page.benches.back() != bench))
        page.benches.push_back(bench);
}

// The check names a start or method event gives for its method.
void takeCheckNames(MethodPage &page, const json &line)
{
    // The list counts only with exactly four entries; an entry that is not a string keeps the name
    // the page already has.
    const auto it = line.find("checks");
    if (it == line.end() || !it->is_array() || it->size() != 4)
        return;
    for (int i = 0; i < 4; i++)
        if ((*it)[i].is_string())
            page.checkNames[i] = (*it)[i].get<std::string>();
}

void apply(TrainingReport &report, RunState &run, const json &line)
{
    const std::string event = line["event"].get<std::string>();
    const double t = number(line, "t");
    if (event == EVENT_START) {
        for (size_t index : run.pages)
            report.pages[index].selected.back().to = report.pages[index].runTo;
        run = RunState();
        run.run = report.pages.empty() ? 0 : report.pages.back().run + 1;
        run.start = text(line, "time");
        run.from = t;
        report.version = text(line, "version");
        report.camera = text(line, "camera");
        if (line.contains("video") && line["video"].is_object())
            report.video = videoText(line);
        run.bench = report.video;
        choose(report, run, static_cast<int>(number(line, "method", 0)), t);
        if (run.method >= 0) {
            takeCheckNames(pageOf(report, run, run.method), line);
            noteBench(pageOf(report, run, run.method), run.bench);
        }
        return;
    }
    if (run.run < 0) {
        // A log that starts mid-run (its head lost): the first method seen opens it.
        run.run = 0;
        run.from = t;
    }
    if (event == EVENT_METHOD)
        choose(report, run, static_cast<int>(number(line, "method", -1)), t);
    if (run.method < 0)
        choose(report, run, static_cast<int>(number(line, "method", 0)), t);
    MethodPage &page = pageOf(report, run, run.method);
    if (event == EVENT_METHOD)
        takeCheckNames(page, line);
    if (event == EVENT_BENCH)
        run.bench = videoText(line);
    noteBench(page, run.bench);

    if (event == EVENT_CHECK) {
        const int i = static_cast<int>(number(line, "check", -1));
        if (i >= 0 && i < 4) {
            run.checkOk[i] = flag(line, "ok");
            page.checks[i].push_back({t, run.checkOk[i]});
            const std::string name = text(line, "name");
            if (!name.empty())
                page.checkNames[i] = name;
        }
    } else if (event == EVENT_READY) {
        run.ready = flag(line, "ready");
        page.ready.push_back({t, run.ready});
        if (run.ready && page.firstReady < 0)
            page.firstReady = t - page.selected.front().from;
    } else if (event == EVENT_EXPOSURE_TIME) {
        run.lastSeconds = number(line, "seconds");
    } else if (event == EVENT_RESULTS) {
        ReportExposure e;
        e.t = t;
        e.seconds = number(line, "seconds", run.lastSeconds);
        e.exposure = number(line, "exposure");
        e.text = text(line, "text");
        takeOutcome(e, line);
        page.exposures.push_back(e);
    }
    if (line.contains("setup") && line["setup"].is_object())
        page.setup = line["setup"];
    for (size_t index : run.pages)
        report.pages[index].runTo = t;
    page.selected.back().to = t;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Verdicts
//-----------------------------------------------------------------------------

bool verdictAt(const std::vector<VerdictChange> &track, double t)
{
    bool ok = false;
    // Needs the track in time order. A change at exactly t already counts: with {0, false}, {5,
    // true}, {9, false} the verdict is true at 7 and false at 9.
    for (const VerdictChange &c : track) {
        if (c.t > t)
            break;
        ok = c.ok;
    }
    return ok;
}

//-----------------------------------------------------------------------------
// [SECTION] Lines of a log
//-----------------------------------------------------------------------------

namespace {

// What is wrong with a line of the log, or null for a line to take.
const char *lineProblem(const json &line)
{
    if (line.is_discarded())
        return "not JSON";
    if (!line.is_object())
        return "not a JSON object";
    if (!line.contains("event") || !line["event"].is_string())
        return "no \"event\" name";
    if (!line.contains("t") || !line["t"].is_number())
        return "no \"t\" time";
    return nullptr;
}

const int NAMED_MAX = 10;     // a damaged log's bad lines named one by one; beyond, counted
const int LEADING_MAX = 20;   // this many bad lines before any event: no training log at all

// The lines of a log read into the report, one by one.
struct LineReader {
    TrainingReport &report;
    std::ostream &warnings;
    RunState run;
    int events = 0;
};

// One line into the report; number names it in a warning. False once the
// lines so far hold no event and LEADING_MAX bad ones: no training log.
bool takeLine(LineReader &r, const std::string &raw, int number)
{
    if (raw.find_first_not_of(" \t\r") == std::string::npos)
        return true;
    const json line = json::parse(raw, nullptr, false);
    if (const char *problem = lineProblem(line)) {
        if (++r.report.skippedLines <= NAMED_MAX)
            r.warnings << r.report.source << ":" << number << ": " << problem << "; line skipped\n";
        if (r.events == 0 && r.report.skippedLines == LEADING_MAX) {
            r.warnings << r.report.source << ": not a training log: its first " << LEADING_MAX
                       << " lines hold no event; stopped\n";
            return false;
        }
        return true;
    }
    r.events++;
    apply(r.report, r.run, line);
    return true;
}

// After the last line: the count of bad lines not named; false for lines
// that held no event at all.
bool finishLines(LineReader &r)
{
    if (r.report.skippedLines > NAMED_MAX)
        r.warnings << r.report.source << ": " << r.report.skippedLines - NAMED_MAX << " more malformed lines skipped\n";
    if (r.events == 0 && r.report.skippedLines > 0) {
        r.warnings << r.report.source << ": not a training log: no line holds an event\n";
        return false;
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading a log
//-----------------------------------------------------------------------------

void startReport(TrainingReport &report, const std::string &source)
{
    report = TrainingReport();
    report.source = source;
    report.skippedLines = 0;
}

}  // namespace

bool readTrainingReport(const std::string &path, TrainingReport &report, std::ostream &warnings)
{
    startReport(report, path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        warnings << path << ": cannot open the training log\n";
        return false;
    }
    LineReader reader{report, warnings, RunState(), 0};
    std::string raw;
    for (int number = 1; std::getline(in, raw); number++)
        if (!takeLine(reader, raw, number))
            return false;
    return finishLines(reader);
}

void readTrainingLines(const std::vector<std::string> &lines, const std::string &source, TrainingReport &report,
                       std::ostream &warnings)
{
    startReport(report, source);
    LineReader reader{report, warnings, RunState(), 0};
    for (size_t i = 0; i < lines.size() && takeLine(reader, lines[i], static_cast<int>(i + 1)); i++) {
    }
    finishLines(reader);
}
