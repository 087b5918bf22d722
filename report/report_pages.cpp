// The layout of a method's page, drawn once for both writers.
//
// [SECTION] Colours and ticks
// [SECTION] Tracks
// [SECTION] Page texts
// [SECTION] The timeline
// [SECTION] The plan
// [SECTION] The summary

#include "report/report_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "guide/bench_parts.h"
#include "markers/marker_table.h"
#include "report/plan_replay.h"
#include "training/training_names.h"

using nlohmann::json;

//-----------------------------------------------------------------------------
// [SECTION] Colours and ticks
//-----------------------------------------------------------------------------

namespace {

// Ink and grid; a track's unchosen, passing and failing spans and the
// exposures; the two beams and their spread; plate, object, image, other parts.
const Colour INK = {0.1, 0.1, 0.1};
const Colour GRID = {0.85, 0.85, 0.85};
const Colour UNCHOSEN = {0.93, 0.93, 0.93};
const Colour PASS = {0.30, 0.69, 0.31};
const Colour FAIL = {0.90, 0.30, 0.24};
const Colour EXPOSURE = {0.13, 0.35, 0.80};
// Both beam arrays are indexed by beam number in the loops up to BEAM_COUNT, so each needs an
// entry for every beam.
const Colour BEAM_COLOURS[2] = {{0.85, 0.0, 0.0}, {0.95, 0.55, 0.0}};
const Colour BEAM_SHADES[2] = {{1.0, 0.85, 0.85}, {1.0, 0.92, 0.80}};
const Colour PLATE = {0.13, 0.35, 0.80};
const Colour OBJECT = {0.95, 0.65, 0.1};
const Colour IMAGE = {0.6, 0.2, 0.7};
const Colour ELEMENT = {0.35, 0.35, 0.40};

const double LABEL_WIDTH = 150;  // the timeline's row names
const double FAIL_HEIGHT = 0.4;  // of a track's height, for a span that fails
const double AXIS_HEIGHT = 28;   // tick labels under the rows

// The format string must hold exactly one conversion, and it must take a double; units go into the
// same string, as in "%g s". snprintf cuts a result longer than 63 characters instead of
// overrunning the buffer.
std::string format(const char *f, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// A tick step of 1, 2 or 5 times a power of ten giving at most about ten ticks.
double tickStep(double span)
{
    // The floor keeps log10 away from zero when the span is empty. A span of 130 gives raw 13 and
    // power 10; 1 * 10 is too small, so the step is 20 and the ticks run from 0 to 120.
    const double raw = std::max(span, 1e-3) / 10.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    // raw / power lies below 10, so the loop's last factor already fits; this return covers
    // rounding in log10 and pow.
    return 10 * power;
}

//-----------------------------------------------------------------------------
// [SECTION] Tracks
//-----------------------------------------------------------------------------

// A track's runs of one verdict within a span, none narrower than MIN_RUN
// points: a track of a million changes draws as many rects as it has room
// for (the report of a long log stays small), and a failure too short to
// see still shows, the narrow run drawn failing.
struct TrackRun {
    double from, to;
    bool ok;
};
const double MIN_RUN = 0.5;  // points

void addRun(std::vector<TrackRun> &runs, double from, double to, bool ok, const std::function<double(double)> &at)
{
    if (!runs.empty() && (runs.back().ok == ok || at(runs.back().to) - at(runs.back().from) < MIN_RUN)) {
        runs.back().to = to;
        runs.back().ok = runs.back().ok && ok;
        return;
    }
    runs.push_back({from, to, ok});
}

void drawTrack(ReportCanvas &c, const MethodPage &page, const std::vector<VerdictChange> &track, double x0,
               double y, double w, double h)
{
    // A run whose lines all carry one time has no length; the floor keeps the division below
    // finite. drawTimeline uses the same floor and the same x0 and width, which keeps tracks,
    // ticks and exposure marks aligned, so change them together.
    const double span = std::max(page.runTo - page.runFrom, 1e-6);
    const std::function<double(double)> at = [&](double t) { return x0 + (t - page.runFrom) / span * w; };
    // The whole row is painted as unchosen first; the spans drawn over it leave grey wherever
    // another method was chosen.
    c.rect(x0, y, w, h, &UNCHOSEN, nullptr);
    std::vector<TrackRun> runs;
    for (const ReportSpan &s : page.selected) {
        // The verdict at the span's start, then every change inside it, in
        // one walk along the track (its changes come in time order).
        size_t next = 0;
        // A track counts as failing before its first change, as in verdictAt.
        bool ok = false;
        // A change exactly at the span's start is already in force. choose() relies on this: it
        // opens a span and pushes the standing verdicts with the same time.
        while (next < track.size() && track[next].t <= s.from)
            ok = track[next++].ok;
        // Emptied for each span, so that runs never join across a gap in which another method was
        // chosen.
        runs.clear();
        double from = s.from;
        // A change exactly at s.to is left out here, since it would add a piece of no length to
        // this span.
        for (; next < track.size() && track[next].t < s.to; next++) {
            addRun(runs, from, track[next].t, ok, at);
            from = track[next].t;
            ok = track[next].ok;
        }
        // The piece from the last change to the span's end; for a span without changes inside,
        // this is the whole span.
        addRun(runs, from, s.to, ok, at);
        for (const TrackRun &r : runs) {
            // Passing fills the row, failing its lower part: a grey print
            // or a red-green colour-blind reader sees the steps.
            const double left = at(r.from);
            // A run of no length, such as a method chosen and left at the same time, still gets a
            // visible sliver, which may reach up to half a point past its end.
            const double width = std::max(at(r.to) - left, MIN_RUN);
            const double height = r.ok ? h : h * FAIL_HEIGHT;
            c.rect(left, y + h - height, width, height, r.ok ? &PASS : &FAIL, nullptr);
        }
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Page texts
//-----------------------------------------------------------------------------

std::string formatSeconds(double seconds)
{
    if (seconds < 60)
        return format("%.1f s", seconds);
    const int minutes = static_cast<int>(seconds / 60);
    // The width of four pads the seconds with a zero: 125.3 gives 2 minutes and 5.3 left over,
    // written "2 min 05.3 s".
    return std::to_string(minutes) + " min " + format("%04.1f s", seconds - minutes * 60.0);
}

std::string benchLine(const MethodPage &page)
{
    if (page.benches.empty())
        return "";
    std::string line = page.benches.size() == 1 ? "Bench filmed: " : "Benches filmed: ";
    // noteBench drops a bench that repeats the one before it, but a bench filmed again after
    // another is listed again: A, then B, then A.
    for (size_t i = 0; i < page.benches.size(); i++)
        line += (i ? ", then " : "") + page.benches[i];
    return line;
}

std::string pageTitle(const MethodPage &page)
{
    // Runs count from 0 in the model and from 1 in print. The start time is left out when the log
    // gave none.
    return std::string(methodName(page.method)) + " (run " + std::to_string(page.run + 1) +
           (page.runStart.empty() ? "" : ", started " + page.runStart) + ")";
}

//-----------------------------------------------------------------------------
// [SECTION] The timeline
//-----------------------------------------------------------------------------

void drawTimeline(ReportCanvas &c, const MethodPage &page, double x, double y, double w, double h)
{
    // The height splits into 14 points on top for exposure labels, five equal rows, and
    // AXIS_HEIGHT below. With h = 242 the rows share 200 points, 40 each, and a track is 34 high
    // after its 6 points of spacing.
    const double x0 = x + LABEL_WIDTH, plotW = w - LABEL_WIDTH - 10;
    const double rowsH = h - AXIS_HEIGHT - 14;
    const double rowH = rowsH / 5.0;
    const double span = std::max(page.runTo - page.runFrom, 1e-6);
    auto at = [&](double t) { return x0 + (t - page.runFrom) / span * plotW; };

    // Ticks and grid first, under the tracks.
    const double step = tickStep(span);
    // Ticks count from the run's start, not from the log's zero: a run from 40 to 100 s has its
    // "0.0 s" tick at 40. The small tolerance keeps the last tick when repeated adding lands just
    // above the span.
    for (double t = 0; t <= span + 1e-9; t += step) {
        const double px = at(page.runFrom + t);
        c.polyline({{px, y + 14}, {px, y + 14 + rowsH}}, GRID, 0.5);
        c.text(px, y + 14 + rowsH + 12, formatSeconds(t), 7, INK, ANCHOR_MIDDLE);
    }
    c.text(x0 + plotW, y + h - 2, "time since start", 7, INK, ANCHOR_END);
    c.text(x, y + h - 2, "green: passes   red: fails   grey: another method chosen", 7, INK);

    // Rows 0 to 3 are the checks and row 4 is the readiness. checkNames and checks have four
    // entries, so each use of them below must stay behind the ready test.
    for (int i = 0; i < 5; i++) {
        const double ry = y + 14 + i * rowH + 3;
        const bool ready = i == 4;
        const std::string name = ready ? "Ready to expose" : page.checkNames[i];
        if (ready)
            c.beginGroup("ready-track");
        else
            c.beginGroup("check-track", {{"check", std::to_string(i)}, {"name", name}});
        c.text(x, ry + rowH * 0.6, ready ? name : std::to_string(i) + "  " + name, 8, INK, ANCHOR_START, ready);
        drawTrack(c, page, ready ? page.ready : page.checks[i], x0, ry, plotW, rowH - 6);
        c.endGroup();
    }

    int k = 0;
    for (const ReportExposure &e : page.exposures) {
        // e.t is the time the results came, so the mark stands there and not where the light went
        // on.
        const double px = at(e.t);
        c.beginGroup("exposure", {{"t", format("%.3f", e.t - page.runFrom)}, {"exposure", format("%.1f", e.exposure)}});
        c.polyline({{px, y + 10}, {px, y + 14 + rowsH}}, EXPOSURE, 1.2, true);
        // The number follows the order of page.exposures, as in summaryRows, so "exposure 2" here
        // and "Exposure 2" in the table are the same one.
        const std::string label = "exposure " + std::to_string(++k) + ": " + formatSeconds(e.t - page.runFrom) +
                                  ", " + format("%g s", e.seconds) + ", " + format("%.1f µJ/cm²", e.exposure);
        // Labels in the last 30 percent of the plot run leftwards from their mark, to keep them
        // from running off the right edge.
        const bool right = px > x0 + plotW * 0.7;
        c.text(px + (right ? -3 : 3), y + 9 + (k % 2 ? 0 : -0.5), label, 7, EXPOSURE, right ? ANCHOR_END : ANCHOR_START);
        c.endGroup();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] The plan
//-----------------------------------------------------------------------------

void drawSetupPlan(ReportCanvas &c, const nlohmann::json &setup, int method, double x, double y, double w, double h)
{
    // The frame is drawn before the set-up is tried, so a page without one shows a framed message
    // instead of a blank.
    c.rect(x, y, w, h, nullptr, &GRID, 0.8);
    PlanView plan;
    if (!planFromSetup(setup, method, plan)) {
        c.text(x + w / 2, y + h / 2, "no set-up logged for this method", 9, INK, ANCHOR_MIDDLE);
        return;
    }
    // The plan's bench area, scaled into the rectangle and centred.
    const double k = std::min(w / PLAN_CANVAS_SIZE, (h - 14) / PLAN_BENCH_HEIGHT);
    const double left = x + (w - PLAN_CANVAS_SIZE * k) / 2, top = y + 4;
    auto page_at = [&](double px, double py) { return std::make_pair(left + px * k, top + py * k); };
    // Two steps: toCanvas turns millimetres into the plan's canvas units, then page_at turns those
    // into page points.
    auto mm_at = [&](const double mm[2]) {
        double px[2];
        toCanvas(plan, mm, px);
        return page_at(px[0], px[1]);
    };

    // Pushed after the early return above, so each push meets the popClip further down; a new
    // return in between would have to pop it first.
    c.pushClip(x, y, w, h);
    // 100 mm grid over the bench area.
    const double grid = 100;
    // The bench area's edges turned back into millimetres. The vertical axis flips: canvas y grows
    // downwards, millimetres upwards. With scale 0.5 and origin (200, 300), the left edge is -400
    // mm and the top 600 mm.
    const double mmLeft = -plan.origin[0] / plan.scale, mmRight = (PLAN_CANVAS_SIZE - plan.origin[0]) / plan.scale;
    const double mmTop = plan.origin[1] / plan.scale, mmBottom = (plan.origin[1] - PLAN_BENCH_HEIGHT) / plan.scale;
    // Rounding up to a multiple of 100 ties the lines to the bench's zero: from a left edge of
    // -430 mm the first line is at -400.
    for (double gx = std::ceil(mmLeft / grid) * grid; gx <= mmRight; gx += grid) {
        const double a[2] = {gx, mmBottom}, b[2] = {gx, mmTop};
        c.polyline({mm_at(a), mm_at(b)}, GRID, 0.4);
    }
    for (double gy = std::ceil(mmBottom / grid) * grid; gy <= mmTop; gy += grid) {
        const double a[2] = {mmLeft, gy}, b[2] = {mmRight, gy};
        c.polyline({mm_at(a), mm_at(b)}, GRID, 0.4);
    }

    for (int b = 0; b < BEAM_COUNT; b++) {
        const PlanBeam &beam = plan.beam[b];
        c.beginGroup("beam", {{"beam", std::to_string(b)}, {"points", std::to_string(beam.pointCount)}});
        // Shades come before the beam's own line, so that they don't cover it.
        for (int s = 0; s < beam.shadeCount; s++) {
            Points shade;
            for (int i = 0; i < beam.shade[s].pointCount; i++)
                shade.push_back(mm_at(beam.shade[s].point[i]));
            c.polygon(shade, &BEAM_SHADES[b], nullptr);
        }
        Points points;
        for (int i = 0; i < beam.pointCount; i++)
            points.push_back(mm_at(beam.point[i]));
        // A beam with fewer than two points gets no line, but its group is still written with its
        // point count. Beam 2 is drawn later and thinner, which leaves the edges of beam 1 visible
        // where they share a path.
        if (points.size() >= 2)
            c.polyline(points, BEAM_COLOURS[b], b == 0 ? 1.6 : 1.0, beam.sameAsBeam0);
        c.endGroup();
    }

    for (int i = 0; i < plan.symbolCount; i++) {
        const PlanSymbol &sym = plan.symbol[i];
        const Colour &ink = sym.kind == SYMBOL_PLATE ? PLATE : sym.kind == SYMBOL_OBJECT ? OBJECT : ELEMENT;
        // sym.element indexes benchParts directly, with no range check here.
        c.beginGroup("element", {{"type", std::to_string(sym.element)}, {"name", benchParts[sym.element].name}});
        for (int s = 0; s < sym.strokeCount; s++) {
            const PlanStroke &st = sym.stroke[s];
            Points points;
            for (int p = 0; p < st.pointCount; p++)
                points.push_back(mm_at(st.point[p]));
            if (st.closed)
                c.polygon(points, st.filled ? &ink : nullptr, &ink, st.thick ? 2.0 : 1.0);
            else
                c.polyline(points, ink, st.thick ? 2.4 : 1.0);
        }
        if (sym.label) {
            // Label positions are in canvas units, unlike the strokes' millimetres, hence page_at
            // and not mm_at.
            const auto at = page_at(sym.labelX, sym.labelY);
            c.text(at.first, at.second, sym.label, PLAN_FONT_SIZE * k * 0.8, INK);
        }
        c.endGroup();
    }
    if (setup.contains("image") && setup["image"].is_object()) {
        const json &image = setup["image"];
        const double mm[2] = {image.value("x", 0.0), image.value("y", 0.0)};
        // Missing coordinates read as 0, so an image at exactly (0, 0) counts as none and is not
        // drawn.
        if (mm[0] != 0 || mm[1] != 0) {
            const auto p = mm_at(mm);
            c.beginGroup("image");
            c.circle(p.first, p.second, 7, nullptr, &IMAGE, 1.2);
            c.text(p.first + 9, p.second + 10, "reconstructed image", 7, IMAGE);
            c.endGroup();
        }
    }
    c.popClip();

    // Under the bench: scale bar, which beam is which, beams leaving the table.
    const double base = y + h - 6;
    // Millimetres times canvas units per millimetre times points per unit: with scale 0.5 and k
    // 0.8 the bar is 40 points long.
    const double bar = 100 * plan.scale * k;
    c.polyline({{x + 10, base - 4}, {x + 10 + bar, base - 4}}, INK, 1.2);
    c.text(x + 10 + bar / 2, base - 8, "100 mm", 7, INK, ANCHOR_MIDDLE);
    for (int b = 0; b < BEAM_COUNT; b++) {
        const double lx = x + w - 250 + b * 125;
        c.polyline({{lx, base - 4}, {lx + 16, base - 4}}, BEAM_COLOURS[b], b == 0 ? 1.6 : 1.0);
        c.text(lx + 20, base - 1.5, b == 0 ? "beam 1 (transmitted)" : "beam 2 (reflected)", 7, INK);
    }
    // Drawn last and outside the clip, one warning every 10 points down from the top left, over
    // the plan.
    for (int s = 0; s < plan.strayCount; s++)
        c.text(x + 10, y + 14 + s * 10, plan.stray[s], 7.5, FAIL, ANCHOR_START, true);
}

void drawPlan(ReportCanvas &c, const MethodPage &page, double x, double y, double w, double h)
{
    drawSetupPlan(c, page.setup, page.method, x, y, w, h);
}

//-----------------------------------------------------------------------------
// [SECTION] The summary
//-----------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> summaryRows(const MethodPage &page)
{
    double chosen = 0;
    // Adds up separate spans: chosen from 0 to 60 and from 90 to 120 gives "1 min 30.0 s".
    for (const ReportSpan &s : page.selected)
        chosen += s.to - s.from;
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Method", methodName(page.method)},
        {"Chosen for", formatSeconds(chosen)},
        {"Time to first \"Ready\"", page.firstReady >= 0 ? formatSeconds(page.firstReady) : "never ready"},
        {"Exposures", std::to_string(page.exposures.size())},
    };
    int k = 0;
    for (const ReportExposure &e : page.exposures)
        rows.push_back({"Exposure " + std::to_string(++k),
                        "at " + formatSeconds(e.t - page.runFrom) + ": " + format("%g s", e.seconds) + ", " +
                            format("%.1f µJ/cm²", e.exposure)});
    return rows;
}
