#include "report/report_model.h"

#include <fstream>
#include <ostream>

#include "training/training_names.h"

using nlohmann::json;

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
    if (method < 0 || method >= TRAINING_METHOD_COUNT || method == run.method)
        return;
    if (run.method >= 0)
        pageOf(report, run, run.method).selected.back().to = t;
    run.method = method;
    MethodPage &page = pageOf(report, run, method);
    page.selected.push_back({t, t});
    for (int i = 0; i < 4; i++)
        page.checks[i].push_back({t, run.checkOk[i]});
    page.ready.push_back({t, run.ready});
}

double number(const json &line, const char *key, double otherwise = 0)
{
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

// The check names a start or method event gives for its method.
void takeCheckNames(MethodPage &page, const json &line)
{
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
            report.video = text(line["video"], "source") + " " + text(line["video"], "name");
        choose(report, run, static_cast<int>(number(line, "method", 0)), t);
        if (run.method >= 0)
            takeCheckNames(pageOf(report, run, run.method), line);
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
        page.exposures.push_back(
            {t, number(line, "seconds", run.lastSeconds), number(line, "exposure"), text(line, "text")});
    }
    if (line.contains("setup") && line["setup"].is_object())
        page.setup = line["setup"];
    for (size_t index : run.pages)
        report.pages[index].runTo = t;
    page.selected.back().to = t;
}

}  // namespace

bool verdictAt(const std::vector<VerdictChange> &track, double t)
{
    bool ok = false;
    for (const VerdictChange &c : track) {
        if (c.t > t)
            break;
        ok = c.ok;
    }
    return ok;
}

bool readTrainingReport(const std::string &path, TrainingReport &report, std::ostream &warnings)
{
    const int NAMED_MAX = 10;     // a damaged log's bad lines named one by one; beyond, counted
    const int LEADING_MAX = 20;   // this many bad lines before any event: no training log at all
    report = TrainingReport();
    report.source = path;
    report.skippedLines = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        warnings << path << ": cannot open the training log\n";
        return false;
    }
    RunState run;
    std::string raw;
    int events = 0;
    for (int number = 1; std::getline(in, raw); number++) {
        if (raw.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const json line = json::parse(raw, nullptr, false);
        const char *problem = nullptr;
        if (line.is_discarded())
            problem = "not JSON";
        else if (!line.is_object())
            problem = "not a JSON object";
        else if (!line.contains("event") || !line["event"].is_string())
            problem = "no \"event\" name";
        else if (!line.contains("t") || !line["t"].is_number())
            problem = "no \"t\" time";
        if (problem) {
            if (++report.skippedLines <= NAMED_MAX)
                warnings << path << ":" << number << ": " << problem << "; line skipped\n";
            if (events == 0 && report.skippedLines == LEADING_MAX) {
                warnings << path << ": not a training log: its first " << LEADING_MAX
                         << " lines hold no event; stopped\n";
                return false;
            }
            continue;
        }
        events++;
        apply(report, run, line);
    }
    if (report.skippedLines > NAMED_MAX)
        warnings << path << ": " << report.skippedLines - NAMED_MAX << " more malformed lines skipped\n";
    if (events == 0 && report.skippedLines > 0) {
        warnings << path << ": not a training log: no line holds an event\n";
        return false;
    }
    return true;
}
