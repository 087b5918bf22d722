// The report as one self-contained HTML page.
//
// [SECTION] Sizes and style
// [SECTION] Method pages - the exposures and a method's section
// [SECTION] The page - head, source line, sections, the file
// [SECTION] Reports - the training report and the room's

#include "report/report_html.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "platform/base64.h"
#include "report/report_pages.h"
#include "report/report_svg.h"
#include "training/training_names.h"

//-----------------------------------------------------------------------------
// [SECTION] Sizes and style
//-----------------------------------------------------------------------------

namespace {

const double TIMELINE_W = 900, TIMELINE_H = 200;            // px: within the page's 960-px column
const double PLAN_W = 560, PLAN_H = 420;                    // px, 4:3
const double EXPOSURE_PLAN_W = 420, EXPOSURE_PLAN_H = 315;  // the bench at an exposure, smaller

// Embedded in the page so that it needs no other file. The outcome's overflow:hidden makes the
// block enclose its floated picture; without it the following heading would slide up beside the
// picture.
const char STYLE[] =
    "body{font-family:'DejaVu Sans',sans-serif;margin:24px;color:#1a1a1a;max-width:960px}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:36px;border-top:1px solid #ccc;padding-top:12px}"
    "p.source{color:#666;font-size:12px}svg{max-width:100%;height:auto;display:block;margin:8px 0}"
    "table{border-collapse:collapse;font-size:13px}td,th{border-bottom:1px solid #ddd;padding:3px 12px 3px 0;"
    "text-align:left}th{color:#555;font-weight:normal}pre{background:#f6f6f6;padding:8px;font-size:12px}"
    "div.outcome img{float:left;margin:0 16px 8px 0;image-rendering:auto}div.outcome{overflow:hidden;font-size:13px}"
    "p.verdict{font-weight:bold}";

//-----------------------------------------------------------------------------
// [SECTION] Method pages
//-----------------------------------------------------------------------------

// The replay picture and the outcome's lines under a results text; nothing
// for a log without them.
std::string outcomeHtml(const ReportExposure &e)
{
    // Also guards outcome[0] below, which is the verdict; the list takes the lines from index 1.
    if (e.outcome.empty())
        return "";
    std::string html = "<div class=\"outcome\">\n";
    // The picture is embedded as base64 in the tag itself, so the page stays a single file.
    // Without picture bytes the tag is left out and the verdict and list stand alone.
    if (!e.replayPng.empty())
        html += "<img class=\"replay\" width=\"192\" height=\"144\" alt=\"the hologram as it would replay\" "
                "src=\"data:image/png;base64," + base64Encode(e.replayPng) + "\">\n";
    html += "<p class=\"verdict\">" + escapeMarkup(e.outcome[0]) + "</p>\n<ul>\n";
    for (size_t i = 1; i < e.outcome.size(); i++)
        html += "<li>" + escapeMarkup(e.outcome[i]) + "</li>\n";
    return html + "</ul>\n</div>\n";
}

std::string section(const MethodPage &page, const std::string &prefix)
{
    // Builds one method's part in reading order: timeline, bench line, plan, summary, then the
    // exposures. Page titles, summary cells and results are escaped as they are joined in, since
    // page adds the body unchanged.
    std::string html = "<section class=\"method\" data-method=\"" + std::to_string(page.method) + "\">\n<h2>" +
                       escapeMarkup(prefix + pageTitle(page)) + "</h2>\n";
    // Each plot gets its own canvas, drawn through the same functions as the PDF and then inserted
    // as SVG text. The layout is inset by 4 px on each side, hence 900 - 8 = 892 for the width.
    SvgCanvas timeline(TIMELINE_W, TIMELINE_H);
    drawTimeline(timeline, page, 4, 4, TIMELINE_W - 8, TIMELINE_H - 8);
    html += "<h3>Checks and readiness over the run</h3>\n" + timeline.svg();
    const std::string bench = benchLine(page);
    if (!bench.empty())
        html += "<p class=\"bench\">" + escapeMarkup(bench) + "</p>\n";
    SvgCanvas plan(PLAN_W, PLAN_H);
    drawPlan(plan, page, 1, 1, PLAN_W - 2, PLAN_H - 2);
    html += "<h3>Set-up as " + std::string(methodName(page.method)) + " was left (seen from above, laser frame)</h3>\n" +
            plan.svg();
    html += "<h3>Summary</h3>\n<table class=\"summary\">\n";
    for (const auto &row : summaryRows(page))
        html += "<tr><th>" + escapeMarkup(row.first) + "</th><td>" + escapeMarkup(row.second) + "</td></tr>\n";
    html += "</table>\n";
    int k = 0;
    for (const ReportExposure &e : page.exposures)
        if (!e.text.empty()) {
            html += "<h3>Results of exposure " + std::to_string(++k) + (e.stopped ? " (stopped)" : "") +
                    "</h3>\n<pre>" + escapeMarkup(e.text) + "</pre>\n";
            html += outcomeHtml(e);
            // A setup that is not a JSON object, such as null, gets neither heading nor plan.
            if (e.setup.is_object()) {
                SvgCanvas at(EXPOSURE_PLAN_W, EXPOSURE_PLAN_H);
                drawSetupPlan(at, e.setup, page.method, 1, 1, EXPOSURE_PLAN_W - 2, EXPOSURE_PLAN_H - 2);
                html += "<h4 class=\"exposure-bench\">Bench at exposure " + std::to_string(k) +
                        (e.verdict.empty() ? "" : ": " + escapeMarkup(e.verdict)) + "</h4>\n" + at.svg();
            }
        }
    return html + "</section>\n";
}

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------

const char HEAD[] = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";

// The fields are joined first and escaped once as a whole, so a field added inside the call is
// covered too. An empty version drops its separator along with it.
std::string sourceLine(const TrainingReport &report)
{
    return "<p class=\"source\">" +
           escapeMarkup("Training log " + report.source +
                        (report.version.empty() ? "" : " · Opticora " + report.version) + " · " + report.video +
                        " · camera " + report.camera) +
           "</p>\n";
}

// The method sections of a report; prefix goes before each title.
std::string sections(const TrainingReport &report, const std::string &prefix)
{
    if (report.pages.empty())
        return "<p>The log holds no run.</p>\n";
    std::string html;
    for (const MethodPage &page : report.pages)
        html += section(page, prefix);
    return html;
}

// Takes text that is already escaped: escaping afterwards would turn the inserted tags into
// visible characters. The search resumes at the replacement, which holds no newline, so it always
// moves on: "a\nb" becomes "a<br>b".
std::string lineBreaks(std::string text)
{
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "<br>");
    return text;
}

// Escapes the title but inserts the body as finished markup, so callers have to escape every piece
// of plain text in it themselves.
std::string page(const std::string &title, const std::string &body)
{
    return HEAD + escapeMarkup(title) + "</title>\n<style>" + std::string(STYLE) + "</style>\n</head>\n<body>\n" + body +
           "</body>\n</html>\n";
}

// Replaces an existing file. Binary mode keeps the newlines as they are on every platform.
bool writeText(const std::string &text, const std::string &path, std::ostream &errors)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
    // Closing flushes the stream's buffer, so a full disk may show only here; the test has to come
    // after it. A file that failed to open also ends up in that branch, with nothing written.
    out.close();
    if (!out) {
        errors << path << ": cannot write (" << std::strerror(errno) << ")\n";
        return false;
    }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Reports
//-----------------------------------------------------------------------------

std::string reportHtml(const TrainingReport &report)
{
    // Reports without runs need no case here, as sections puts a sentence in their place.
    return page("Training report", "<h1>Training report</h1>\n" + sourceLine(report) + sections(report, ""));
}

std::string roomHtml(const RoomReport &room)
{
    std::string body = "<h1>Room report</h1>\n<p class=\"source\">" +
                       escapeMarkup("Lesson " + room.source + " · " + std::to_string(room.benches.size()) +
                                    (room.benches.size() == 1 ? " bench" : " benches")) +
                       "</p>\n<table class=\"room\">\n";
    const std::vector<std::vector<std::string>> rows = roomRows(room);
    // Row 0 holds the column headings and gets th cells. Cells are escaped before their newlines
    // become breaks.
    for (size_t r = 0; r < rows.size(); r++) {
        body += "<tr>";
        for (const std::string &cell : rows[r])
            body += (r == 0 ? "<th>" : "<td>") + lineBreaks(escapeMarkup(cell)) + (r == 0 ? "</th>" : "</td>");
        body += "</tr>\n";
    }
    body += "</table>\n";
    // Each bench follows the table as an article with its own source line. Its name also goes
    // before every method title, so that the same method on two benches can be told apart.
    for (const RoomBench &bench : room.benches)
        body += "<article class=\"bench\" data-bench=\"" + escapeMarkup(bench.name) + "\">\n<h2>" +
                escapeMarkup(bench.name) + "</h2>\n" + sourceLine(bench.report) + sections(bench.report, bench.name + " · ") +
                "</article>\n";
    return page("Room report", body);
}

bool writeReportHtml(const TrainingReport &report, const std::string &path, std::ostream &errors)
{
    // The whole page is built in memory before the file is opened, so an exception while building
    // it leaves an existing file untouched.
    return writeText(reportHtml(report), path, errors);
}

bool writeRoomHtml(const RoomReport &room, const std::string &path, std::ostream &errors)
{
    return writeText(roomHtml(room), path, errors);
}
