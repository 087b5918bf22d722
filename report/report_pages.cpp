#include "report/report_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "markers/marker_table.h"
#include "training/training_names.h"

using nlohmann::json;

namespace {

const Colour INK = {0.1, 0.1, 0.1};
const Colour GRID = {0.85, 0.85, 0.85};
const Colour UNCHOSEN = {0.93, 0.93, 0.93};
const Colour PASS = {0.30, 0.69, 0.31};
const Colour FAIL = {0.90, 0.30, 0.24};
const Colour EXPOSURE = {0.13, 0.35, 0.80};
const Colour BEAM_COLOURS[2] = {{0.85, 0.0, 0.0}, {0.95, 0.55, 0.0}};
const Colour PLATE = {0.13, 0.35, 0.80};
const Colour OBJECT = {0.95, 0.65, 0.1};
const Colour IMAGE = {0.6, 0.2, 0.7};
const Colour ELEMENT = {0.35, 0.35, 0.40};

const double LABEL_WIDTH = 150;  // the timeline's row names
const double AXIS_HEIGHT = 28;   // tick labels under the rows

std::string format(const char *f, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// A tick step of 1, 2 or 5 times a power of ten giving at most about ten ticks.
double tickStep(double span)
{
    const double raw = std::max(span, 1e-3) / 10.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

void drawTrack(ReportCanvas &c, const MethodPage &page, const std::vector<VerdictChange> &track, double x0,
               double y, double w, double h)
{
    const double span = std::max(page.runTo - page.runFrom, 1e-6);
    auto at = [&](double t) { return x0 + (t - page.runFrom) / span * w; };
    c.rect(x0, y, w, h, &UNCHOSEN, nullptr);
    for (const ReportSpan &s : page.selected) {
        // Segment boundaries: the span's ends and every change inside it.
        std::vector<double> cuts = {s.from};
        for (const VerdictChange &v : track)
            if (v.t > s.from && v.t < s.to)
                cuts.push_back(v.t);
        cuts.push_back(s.to);
        for (size_t k = 0; k + 1 < cuts.size(); k++) {
            const bool ok = verdictAt(track, cuts[k]);
            const double from = at(cuts[k]);
            const double width = std::max(at(cuts[k + 1]) - from, 0.5);
            c.rect(from, y, width, h, ok ? &PASS : &FAIL, nullptr);
        }
    }
}

struct PlanView {
    double x, y, w, h;      // page rectangle
    double minX, maxY;      // table millimetres at the rectangle's top left
    double scale;           // points per millimetre
    std::pair<double, double> at(double tx, double ty) const
    {
        return {x + (tx - minX) * scale, y + (maxY - ty) * scale};
    }
};

void extend(double &lo, double &hi, double v)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

double member(const json &j, const char *key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool isPlace(const json &j)
{
    return j.is_object() && (member(j, "x") != 0 || member(j, "y") != 0);
}

// The facing angle's direction on the table: 0 along +y, positive towards -x.
std::pair<double, double> facing(double degrees)
{
    const double r = degrees * M_PI / 180.0;
    return {-std::sin(r), std::cos(r)};
}

void drawElement(ReportCanvas &c, const PlanView &v, int type, const std::string &name, double ex, double ey,
                 double angle)
{
    const auto centre = v.at(ex, ey);
    const auto f = facing(angle);
    // Across the facing direction: the component's face, 20 mm wide.
    const double half = 10.0;
    const auto a = v.at(ex - f.second * half, ey + f.first * half);
    const auto b = v.at(ex + f.second * half, ey - f.first * half);
    const auto tip = v.at(ex + f.first * 18, ey + f.second * 18);
    const bool plate = type == MK_HOLOGRAM_1 || type == MK_HOLOGRAM_2;
    c.beginGroup("element", {{"type", std::to_string(type)}, {"name", name}});
    if (type == MK_OBJECT) {
        c.circle(centre.first, centre.second, 5, &OBJECT, &INK, 0.6);
    } else if (type == MK_LASER) {
        c.rect(centre.first - 5, centre.second - 5, 10, 10, &INK, nullptr);
    } else {
        c.polyline({a, b}, plate ? PLATE : ELEMENT, plate ? 3.0 : 2.0);
        c.circle(centre.first, centre.second, 1.8, &ELEMENT, nullptr);
    }
    c.polyline({centre, tip}, ELEMENT, 0.6);
    c.text(centre.first + 7, centre.second - 6, name, 7, INK);
    c.endGroup();
}

}  // namespace

std::string formatSeconds(double seconds)
{
    if (seconds < 60)
        return format("%.1f s", seconds);
    const int minutes = static_cast<int>(seconds / 60);
    return std::to_string(minutes) + " min " + format("%04.1f s", seconds - minutes * 60.0);
}

std::string pageTitle(const MethodPage &page)
{
    return std::string(methodName(page.method)) + " (run " + std::to_string(page.run + 1) +
           (page.runStart.empty() ? "" : ", started " + page.runStart) + ")";
}

void drawTimeline(ReportCanvas &c, const MethodPage &page, double x, double y, double w, double h)
{
    const double x0 = x + LABEL_WIDTH, plotW = w - LABEL_WIDTH - 10;
    const double rowsH = h - AXIS_HEIGHT - 14;
    const double rowH = rowsH / 5.0;
    const double span = std::max(page.runTo - page.runFrom, 1e-6);
    auto at = [&](double t) { return x0 + (t - page.runFrom) / span * plotW; };

    // Ticks and grid first, under the tracks.
    const double step = tickStep(span);
    for (double t = 0; t <= span + 1e-9; t += step) {
        const double px = at(page.runFrom + t);
        c.polyline({{px, y + 14}, {px, y + 14 + rowsH}}, GRID, 0.5);
        c.text(px, y + 14 + rowsH + 12, formatSeconds(t), 7, INK, ANCHOR_MIDDLE);
    }
    c.text(x0 + plotW, y + h - 2, "time since start", 7, INK, ANCHOR_END);
    c.text(x, y + h - 2, "green: passes   red: fails   grey: another method chosen", 7, INK);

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
        const double px = at(e.t);
        c.beginGroup("exposure", {{"t", format("%.3f", e.t - page.runFrom)}, {"exposure", format("%.1f", e.exposure)}});
        c.polyline({{px, y + 10}, {px, y + 14 + rowsH}}, EXPOSURE, 1.2, true);
        const std::string label = "exposure " + std::to_string(++k) + ": " + formatSeconds(e.t - page.runFrom) +
                                  ", " + format("%g s", e.seconds) + ", " + format("%.1f µJ/cm²", e.exposure);
        const bool right = px > x0 + plotW * 0.7;
        c.text(px + (right ? -3 : 3), y + 9 + (k % 2 ? 0 : -0.5), label, 7, EXPOSURE, right ? ANCHOR_END : ANCHOR_START);
        c.endGroup();
    }
}

void drawPlan(ReportCanvas &c, const MethodPage &page, double x, double y, double w, double h)
{
    c.rect(x, y, w, h, nullptr, &GRID, 0.8);
    const json &setup = page.setup;
    if (!setup.is_object() || !setup.contains("elements") || !setup["elements"].is_array()) {
        c.text(x + w / 2, y + h / 2, "no set-up logged for this method", 9, INK, ANCHOR_MIDDLE);
        return;
    }

    // The bench's extent: elements, beam vertices, plate, object and image.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const json &e : setup["elements"]) {
        extend(minX, maxX, member(e, "x"));
        extend(minY, maxY, member(e, "y"));
    }
    if (setup.contains("beams") && setup["beams"].is_array())
        for (const json &beam : setup["beams"])
            if (beam.contains("vertices") && beam["vertices"].is_array())
                for (const json &p : beam["vertices"])
                    if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number()) {
                        extend(minX, maxX, p[0].get<double>());
                        extend(minY, maxY, p[1].get<double>());
                    }
    if (minX > maxX) {
        minX = maxX = minY = maxY = 0;
    }
    const double pad = 60;  // mm around the bench, room for labels
    minX -= pad;
    maxX += pad;
    minY -= pad;
    maxY += pad;
    PlanView v;
    v.scale = std::min(w / (maxX - minX), h / (maxY - minY));
    // Centred in the rectangle.
    v.x = x + (w - (maxX - minX) * v.scale) / 2;
    v.y = y + (h - (maxY - minY) * v.scale) / 2;
    v.w = w;
    v.h = h;
    v.minX = minX;
    v.maxY = maxY;

    c.pushClip(x, y, w, h);
    // 100 mm grid.
    for (double gx = std::ceil(minX / 100) * 100; gx <= maxX; gx += 100)
        c.polyline({v.at(gx, minY), v.at(gx, maxY)}, GRID, 0.4);
    for (double gy = std::ceil(minY / 100) * 100; gy <= maxY; gy += 100)
        c.polyline({v.at(minX, gy), v.at(maxX, gy)}, GRID, 0.4);

    if (setup.contains("beams") && setup["beams"].is_array())
        for (size_t b = 0; b < setup["beams"].size() && b < 2; b++) {
            const json &beam = setup["beams"][b];
            Points points;
            if (beam.contains("vertices") && beam["vertices"].is_array())
                for (const json &p : beam["vertices"])
                    if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
                        points.push_back(v.at(p[0].get<double>(), p[1].get<double>()));
            const json head = beam.value("head", json());
            if (head.is_array() && head.size() >= 2 && head[0].is_number() && head[1].is_number())
                points.push_back(v.at(head[0].get<double>(), head[1].get<double>()));
            c.beginGroup("beam", {{"beam", std::to_string(b)}, {"points", std::to_string(points.size())}});
            if (points.size() >= 2)
                c.polyline(points, BEAM_COLOURS[b], b == 0 ? 1.6 : 1.0);
            c.endGroup();
        }

    // The laser is the frame's origin, where an element counts as not placed.
    bool laserListed = false;
    for (const json &e : setup["elements"])
        laserListed = laserListed || static_cast<int>(member(e, "type")) == MK_LASER;
    if (!laserListed)
        drawElement(c, v, MK_LASER, elementName(MK_LASER), 0, 0, 0);
    for (const json &e : setup["elements"]) {
        const int type = static_cast<int>(member(e, "type"));
        drawElement(c, v, type, elementName(type), member(e, "x"), member(e, "y"), member(e, "angle"));
    }
    if (setup.contains("image") && isPlace(setup["image"])) {
        const auto p = v.at(member(setup["image"], "x"), member(setup["image"], "y"));
        c.beginGroup("image");
        c.circle(p.first, p.second, 7, nullptr, &IMAGE, 1.2);
        c.text(p.first + 9, p.second + 10, "reconstructed image", 7, IMAGE);
        c.endGroup();
    }
    c.popClip();

    // Scale bar: 100 mm.
    const double bar = 100 * v.scale;
    c.polyline({{x + 10, y + h - 10}, {x + 10 + bar, y + h - 10}}, INK, 1.2);
    c.text(x + 10 + bar / 2, y + h - 14, "100 mm", 7, INK, ANCHOR_MIDDLE);
    // Which beam is which.
    for (int b = 0; b < 2; b++) {
        const double ly = y + h - 22 + b * 10;
        c.polyline({{x + w - 150, ly}, {x + w - 130, ly}}, BEAM_COLOURS[b], b == 0 ? 1.6 : 1.0);
        c.text(x + w - 125, ly + 2.5, b == 0 ? "beam 0 (splitter transmits)" : "beam 1 (splitter reflects)", 7, INK);
    }
}

std::vector<std::pair<std::string, std::string>> summaryRows(const MethodPage &page)
{
    double chosen = 0;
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
