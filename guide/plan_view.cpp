// The plan view, built from the element table, the traced beams and the checks.
//
// [SECTION] symbols - the strokes of each kind, in table mm
// [SECTION] frame - the part of the table shown and its scale
// [SECTION] labels - placed where they cover no symbol and no other label
// [SECTION] beams - polylines, spreading parts, ends
// [SECTION] legend - method and verdict, checks, scale bar, stray beams
// [SECTION] buildPlanView

#include "guide/plan_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "evaluation/check_rows.h"
#include "guide/bench_parts.h"
#include "guide/guide_settings.h"
#include "markers/angle_units.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/translate.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] symbols
//-----------------------------------------------------------------------------

const double PLAN_MARGIN = 30;          // mm around what is shown
// With a 240 px canvas this caps the scale at 240 / 200 = 1.2 px per mm.
const double PLAN_MIN_SPAN = 200;       // mm, so a bare table is not blown up
const double LABEL_GAP = 2;             // px between a symbol and its label

// Indexed by hologramMethod, so the order must follow its numbering. The table keeps the
// untranslated words; buildLegend translates them when asked.
const char *const METHOD_NAMES[3] = {N_("Denisyuk"), N_("Fresnel"), N_("Transfer")};

const double LEGEND_LINE = 12;     // px between legend lines
const double LEGEND_COLUMN = 122;  // px: about half the canvas, so both stray-beam warnings share a line

struct Axes {
    double c[2];   // centre
    double f[2];   // along the facing
    double s[2];   // across it (the facing turned 90 degrees clockwise)
};

// Angle 0 faces +y and angles grow counter-clockwise: at 90 degrees f is (-1, 0) and s is (0, 1).
// Both are unit vectors, so the u and v passed to addPoint are plain millimetres.
Axes axesOf(double x, double y, double angle)
{
    const double a = angle * RAD_PER_DEG;
    Axes ax;
    ax.c[0] = x;
    ax.c[1] = y;
    ax.f[0] = -std::sin(a);
    ax.f[1] = std::cos(a);
    ax.s[0] = std::cos(a);
    ax.s[1] = std::sin(a);
    return ax;
}

// Point at (u along s, v along f) from the centre.
void addPoint(PlanStroke &st, const Axes &ax, double u, double v)
{
    // Points beyond the stroke's array are dropped without notice, so a shape that needs more must
    // raise PLAN_STROKE_POINTS.
    if (st.pointCount >= PLAN_STROKE_POINTS)
        return;
    st.point[st.pointCount][0] = ax.c[0] + u * ax.s[0] + v * ax.f[0];
    st.point[st.pointCount][1] = ax.c[1] + u * ax.s[1] + v * ax.f[1];
    st.pointCount++;
}

// There is no bound check here: the caller must leave room in the symbol. The kinds in makeStrokes
// use at most three strokes, the lens and the meter being the largest.
PlanStroke &newStroke(PlanSymbol &sym, bool closed, bool filled, bool thick)
{
    PlanStroke &st = sym.stroke[sym.strokeCount++];
    st.pointCount = 0;
    st.closed = closed;
    st.filled = filled;
    st.thick = thick;
    return st;
}

// Takes half sizes, u across the facing and v along it: the plate's 10 and 1.5 give a bar 20 mm
// wide and 3 mm deep. The corners go round in order so that the closed outline does not cross
// itself.
void addBox(PlanSymbol &sym, const Axes &ax, double halfU, double halfV, bool filled, bool thick)
{
    PlanStroke &st = newStroke(sym, true, filled, thick);
    addPoint(st, ax, -halfU, -halfV);
    addPoint(st, ax, halfU, -halfV);
    addPoint(st, ax, halfU, halfV);
    addPoint(st, ax, -halfU, halfV);
}

void addLine(PlanSymbol &sym, const Axes &ax, double u0, double v0, double u1, double v1, bool thick)
{
    PlanStroke &st = newStroke(sym, false, false, thick);
    addPoint(st, ax, u0, v0);
    addPoint(st, ax, u1, v1);
}

// Spends the stroke's whole point array on the circle. The last point falls one step short of the
// full turn, because the closed stroke joins it to the first.
void addCircle(PlanSymbol &sym, const Axes &ax, double r, bool filled)
{
    PlanStroke &st = newStroke(sym, true, filled, false);
    for (int k = 0; k < PLAN_STROKE_POINTS; k++) {
        const double t = 2 * PI * k / PLAN_STROKE_POINTS;
        addPoint(st, ax, r * std::cos(t), r * std::sin(t));
    }
}

// An arrow head at (u, v) pointing along +u (sign 1) or -u (sign -1).
void addArrowHead(PlanSymbol &sym, const Axes &ax, double u, double v, double sign, bool alongV)
{
    // With alongV the head points along the facing instead, and sign then chooses +v or -v. The
    // barbs lie 3 mm behind the tip and 2.5 mm to either side: a tip at (9, 0) with sign 1 has
    // them at (6, -2.5) and (6, 2.5).
    PlanStroke &st = newStroke(sym, false, false, false);
    if (alongV) {
        addPoint(st, ax, u - 2.5, v - 3 * sign);
        addPoint(st, ax, u, v);
        addPoint(st, ax, u + 2.5, v - 3 * sign);
    } else {
        addPoint(st, ax, u - 3 * sign, v - 2.5);
        addPoint(st, ax, u, v);
        addPoint(st, ax, u - 3 * sign, v + 2.5);
    }
}

// Expects kind, position and angle to be set already and replaces any strokes the symbol had. A
// kind without a case ends with no strokes, which the later steps accept.
void makeStrokes(PlanSymbol &sym)
{
    const Axes ax = axesOf(sym.x, sym.y, sym.angle);
    sym.strokeCount = 0;
    switch (sym.kind) {
    // The box gets axes of its own with angle 0, so the laser is drawn upright whatever sym.angle
    // says. It runs from y - 55 to y + 12.5 mm, which the starting bounds in buildPlanView allow
    // for.
    case SYMBOL_LASER:
        // The body lies behind the marker; the light leaves at +12.5 mm.
        addBox(sym, axesOf(sym.x, sym.y - 21.25, 0), 7, 33.75, true, false);
        break;
    case SYMBOL_MIRROR:
        addLine(sym, ax, 0, -9, 0, 9, true);
        break;
    case SYMBOL_LENS:
        addLine(sym, ax, -9, 0, 9, 0, false);
        addArrowHead(sym, ax, 9, 0, 1, false);
        addArrowHead(sym, ax, -9, 0, -1, false);
        break;
    case SYMBOL_PLATE:
        addBox(sym, ax, 10, 1.5, true, false);
        break;
    case SYMBOL_SPLITTER: {
        addBox(sym, ax, 6, 6, false, false);
        // The reflecting face, at the facing minus 45 degrees.
        addLine(sym, ax, -6, -6, 6, 6, true);
        break;
    }
    case SYMBOL_SLAB:
        addBox(sym, ax, 10, 3, true, false);
        break;
    case SYMBOL_METER:
        addBox(sym, ax, 5, 5, false, false);
        addLine(sym, ax, 0, -3, 0, 8, false);
        addArrowHead(sym, ax, 0, 8, 1, true);
        break;
    case SYMBOL_POLARISER:
        addBox(sym, ax, 9, 1.5, false, false);
        addLine(sym, ax, 0, -5, 0, 5, false);
        break;
    case SYMBOL_WAVE_PLATE:
        addBox(sym, ax, 8, 2.5, false, false);
        break;
    case SYMBOL_OBJECT:
        addCircle(sym, ax, 7, true);
        break;
    case SYMBOL_DIAL:
        addCircle(sym, ax, 5, false);
        addLine(sym, ax, 0, 0, 0, 7, false);
        break;
    default:
        break;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] frame
//-----------------------------------------------------------------------------

void growBounds(double bounds[4], double x, double y)
{
    // fmin and fmax return the other argument when one is NaN, so a point that is not a number
    // leaves the bounds as they were.
    bounds[0] = std::fmin(bounds[0], x);
    bounds[1] = std::fmin(bounds[1], y);
    bounds[2] = std::fmax(bounds[2], x);
    bounds[3] = std::fmax(bounds[3], y);
}

// Fits the bounds (mm) into the bench part of the canvas, centred.
void fitFrame(PlanView &plan, double bounds[4])
{
    // The margin is added before the minimum is applied, so a bare laser 20 mm wide asks for 80 mm
    // and is given 200. The minimum height has the proportions of the bench area, so that both
    // minimums lead to the same scale.
    double spanX = bounds[2] - bounds[0] + 2 * PLAN_MARGIN;
    double spanY = bounds[3] - bounds[1] + 2 * PLAN_MARGIN;
    spanX = std::fmax(spanX, PLAN_MIN_SPAN);
    spanY = std::fmax(spanY, PLAN_MIN_SPAN * PLAN_BENCH_HEIGHT / PLAN_CANVAS_SIZE);
    // The smaller of the two scales makes both directions fit; the other direction is left with
    // room to spare.
    plan.scale = std::fmin(PLAN_CANVAS_SIZE / spanX, PLAN_BENCH_HEIGHT / spanY);
    const double midX = (bounds[0] + bounds[2]) / 2;
    const double midY = (bounds[1] + bounds[3]) / 2;
    plan.origin[0] = PLAN_CANVAS_SIZE / 2 - midX * plan.scale;
    // The sign differs from the x line because canvas y runs downwards: toCanvas subtracts y times
    // the scale, which brings midY to half the bench height.
    plan.origin[1] = PLAN_BENCH_HEIGHT / 2 + midY * plan.scale;
}

void symbolBox(const PlanView &plan, PlanSymbol &sym)
{
    // Starts inside out so that the first point sets all four sides. A symbol without strokes
    // keeps this box, which overlaps nothing. toCanvas needs the final scale, so fitFrame must
    // have run.
    sym.box[0] = sym.box[1] = 1e30;
    sym.box[2] = sym.box[3] = -1e30;
    for (int k = 0; k < sym.strokeCount; k++)
        for (int p = 0; p < sym.stroke[k].pointCount; p++) {
            double px[2];
            toCanvas(plan, sym.stroke[k].point[p], px);
            growBounds(sym.box, px[0], px[1]);
        }
}

//-----------------------------------------------------------------------------
// [SECTION] labels
//-----------------------------------------------------------------------------

bool overlaps(const double a[4], const double b[4])
{
    // Boxes are left, top, right, bottom in canvas px. The comparisons are strict, so boxes that
    // only touch do not overlap.
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The test comes first because two negative extents would multiply to a positive area for boxes
// that are apart both ways.
double overlapArea(const double a[4], const double b[4])
{
    if (!overlaps(a, b))
        return 0;
    return (std::fmin(a[2], b[2]) - std::fmax(a[0], b[0])) * (std::fmin(a[3], b[3]) - std::fmax(a[1], b[1]));
}

// What a label box at this place would cover: other symbols, placed labels,
// the legend and the canvas edge.
double labelCost(const PlanView &plan, int self, const double box[4])
{
    // Labels are placed in index order, so only those of lower index have a valid labelBox;
    // reading a later one would use a box left from an earlier plan. Symbol boxes are all known by
    // now and count in either direction.
    double cost = 0;
    for (int i = 0; i < plan.symbolCount; i++) {
        const PlanSymbol &other = plan.symbol[i];
        if (i != self)
            cost += overlapArea(box, other.box);
        if (i < self && other.label)
            cost += overlapArea(box, other.labelBox);
    }
    // Leaving the bench area costs as much as covering 100 x 100 px, so it is chosen only when the
    // other places are worse still. The lower limit is the bench height, which keeps labels out of
    // the legend.
    if (box[0] < 0 || box[1] < 0 || box[2] > PLAN_CANVAS_SIZE || box[3] > PLAN_BENCH_HEIGHT)
        cost += 1e4;
    return cost;
}

void placeLabel(PlanView &plan, int self)
{
    PlanSymbol &sym = plan.symbol[self];
    const double w = planTextWidth(sym.label);
    const double h = PLAN_FONT_SIZE;
    const double cx = (sym.box[0] + sym.box[2]) / 2;
    const double cy = (sym.box[1] + sym.box[3]) / 2;
    // Right, left, above, below, then the corners.
    const double places[8][2] = {
        {sym.box[2] + LABEL_GAP, cy - h / 2},     {sym.box[0] - LABEL_GAP - w, cy - h / 2},
        {cx - w / 2, sym.box[1] - LABEL_GAP - h}, {cx - w / 2, sym.box[3] + LABEL_GAP},
        {sym.box[2] + LABEL_GAP, sym.box[1] - h}, {sym.box[0] - LABEL_GAP - w, sym.box[1] - h},
        {sym.box[2] + LABEL_GAP, sym.box[3]},     {sym.box[0] - LABEL_GAP - w, sym.box[3]},
    };
    // Only a strictly lower cost replaces the best, so between equal places the earlier one wins.
    // If none is free the cheapest is still used, and the label is never left out.
    double best = 1e300;
    for (const auto &p : places) {
        const double box[4] = {p[0], p[1], p[0] + w, p[1] + h};
        const double cost = labelCost(plan, self, box);
        if (cost < best) {
            best = cost;
            std::memcpy(sym.labelBox, box, sizeof box);
        }
        if (cost == 0)
            break;
    }
    sym.labelX = sym.labelBox[0];
    // Baseline a fifth of the height above the bottom: room for descenders.
    sym.labelY = sym.labelBox[3] - h * 0.2;
}

//-----------------------------------------------------------------------------
// [SECTION] beams
//-----------------------------------------------------------------------------

double widthAt(const BeamPath &path, int k, double along)
{
    // The stored width is signed and changes sign at a focus, so the size is taken here. The
    // spread is the change in width per mm of path.
    return std::fabs(path.stateAt[k].width + path.spreadAt[k] * along);
}

// h0 and h1 are half widths at p and q, and n is the unit normal of the segment. The corners run
// up one side and back down the other; a half width of 0 turns the shape into a triangle.
void addShade(PlanBeam &beam, const double p[2], const double n[2], double h0, const double q[2], double h1)
{
    if (beam.shadeCount >= PLAN_BEAM_SHADES)
        return;
    PlanStroke &st = beam.shade[beam.shadeCount++];
    st.closed = true;
    st.filled = true;
    st.thick = false;
    st.pointCount = 4;
    const double corner[4][2] = {
        {p[0] + n[0] * h0, p[1] + n[1] * h0},
        {q[0] + n[0] * h1, q[1] + n[1] * h1},
        {q[0] - n[0] * h1, q[1] - n[1] * h1},
        {p[0] - n[0] * h0, p[1] - n[1] * h0},
    };
    std::memcpy(st.point, corner, sizeof corner);
}

// The outline of segment k -> k + 1 as wide as the beam, for a beam that
// spreads or converges (a focus inside it splits the outline in two).
void shadeSegment(PlanBeam &beam, const BeamPath &path, int k, const double p[2], const double q[2])
{
    const double spread = path.spreadAt[k];
    // A parallel beam gets no outline and shows only as its path line.
    if (spread == 0.0)
        return;
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    const double length = std::hypot(dx, dy);
    // Two equal points have no direction, and the normal below would divide by zero.
    if (length <= 0)
        return;
    const double n[2] = {-dy / length, dx / length};
    const double w0 = path.stateAt[k].width;
    const double w1 = w0 + spread * length;
    // Opposite signs mean the beam crosses itself inside the segment. A width of 4 mm with a
    // spread of -0.1 over 60 mm ends at -2, so t is 4 / 6 and the focus lies 40 mm along. Two
    // triangles follow, with half widths 2 to 0 and 0 to 1.
    if (w0 * w1 < 0) {
        const double t = w0 / (w0 - w1);
        const double focus[2] = {p[0] + dx * t, p[1] + dy * t};
        addShade(beam, p, n, std::fabs(w0) / 2, focus, 0);
        addShade(beam, focus, n, 0, q, std::fabs(w1) / 2);
    } else {
        addShade(beam, p, n, widthAt(path, k, 0) / 2, q, widthAt(path, k, length) / 2);
    }
}

void buildBeam(PlanBeam &beam, int b)
{
    const BeamPath &path = beamPaths[b];
    // Must come first: the end found here decides how many vertices are copied and whether a
    // further point is added.
    findBeamEnd(b, gTableArea, beam.end);
    beam.pointCount = 0;
    beam.shadeCount = 0;
    for (int k = 0; k <= beam.end.lastVertex && k < path.vertexCount; k++) {
        beam.point[beam.pointCount][0] = path.positionAt[k][0];
        beam.point[beam.pointCount][1] = path.positionAt[k][1];
        beam.element[beam.pointCount] = path.elementAt[k];
        beam.pointCount++;
    }
    // Past the last vertex drawn the light goes on to where it leaves the
    // table (or to the head, when it ends on the table without an element).
    if (beam.end.endElement < 0) {
        beam.point[beam.pointCount][0] = beam.end.endPoint[0];
        beam.point[beam.pointCount][1] = beam.end.endPoint[1];
        beam.element[beam.pointCount] = -1;
        beam.pointCount++;
    }
    // Point k is vertex k of the path, since copying starts at 0 and skips none, so spreadAt[k]
    // belongs to this segment. The stretch to an added end point uses the spread of the last
    // vertex drawn.
    for (int k = 0; k + 1 < beam.pointCount; k++)
        shadeSegment(beam, path, k, beam.point[k], beam.point[k + 1]);
}

// The comparison is exact, with no tolerance: beams that differ in the last digit count as two
// paths. Points alone are compared, not widths or elements.
bool sameBeamPath(const PlanBeam &a, const PlanBeam &b)
{
    if (a.pointCount != b.pointCount)
        return false;
    for (int k = 0; k < a.pointCount; k++)
        if (a.point[k][0] != b.point[k][0] || a.point[k][1] != b.point[k][1])
            return false;
    return true;
}

// The strokes come last because they depend on the kind, position and angle set above. The box is
// left to symbolBox, as the scale is not known until all symbols and beams are in the plan. A null
// label is what later keeps ghosts out of label placing.
PlanSymbol &addSymbol(PlanView &plan, int element, double x, double y, double angle, bool ghost)
{
    PlanSymbol &sym = plan.symbol[plan.symbolCount++];
    sym.element = element;
    sym.kind = benchParts[element].symbol;
    sym.x = x;
    sym.y = y;
    sym.angle = angle;
    sym.ghost = ghost;
    sym.label = ghost ? nullptr : benchParts[element].label;
    makeStrokes(sym);
    return sym;
}

//-----------------------------------------------------------------------------
// [SECTION] legend
//-----------------------------------------------------------------------------

PlanText &addText(PlanView &plan, int kind, double x, double y)
{
    // Clears the text and the mark because a reused plan still holds the old ones. A check of -1
    // says the text belongs to no check; buildLegend overwrites it for check rows.
    PlanText &t = plan.legend[plan.legendCount++];
    t.kind = kind;
    t.check = -1;
    t.x = x;
    t.y = y;
    t.text[0] = '\0';
    t.mark.strokeCount = 0;
    return t;
}

// The tick or the cross within the first glyph's cell, baseline at y; the
// points on pixel centres so that every line rasterises alike.
void makeMark(PlanText &t, bool ok)
{
    // Reads the position that addText stored, so it must follow it. For a text at x = 4 the tick
    // runs from 4.5 over 6.5 to 9.5, its lowest point 1.5 px above the baseline.
    const double x = t.x, y = t.y;
    PlanMark &m = t.mark;
    if (ok) {
        const double tick[3][2] = {{x + 0.5, y - 3.5}, {x + 2.5, y - 1.5}, {x + 5.5, y - 6.5}};
        m.strokeCount = 1;
        m.pointCount[0] = 3;
        std::memcpy(m.point[0], tick, sizeof tick);
        return;
    }
    const double cross[2][2][2] = {{{x + 0.5, y - 6.5}, {x + 5.5, y - 1.5}}, {{x + 5.5, y - 6.5}, {x + 0.5, y - 1.5}}};
    m.strokeCount = 2;
    for (int k = 0; k < 2; k++) {
        m.pointCount[k] = 2;
        std::memcpy(m.point[k], cross[k], sizeof cross[k]);
    }
}

// Under the bench: the method and its verdict with the scale bar, the four
// checks one a line, then the beams that leave the table.
void buildLegend(PlanView &plan, bool translated)
{
    auto word = [translated](const char *text) { return translateIf(translated, text); };
    plan.legendCount = 0;
    // Baseline of the first legend line, 11 px below the bench area. The checks follow 12 to 48 px
    // further down and the stray beams at 60 px, a place they keep even when no method is known
    // and the checks are missing.
    const double top = PLAN_BENCH_HEIGHT + LEGEND_LINE - 1;
    const bool known = plan.method >= 0 && plan.method <= 2;
    PlanText &title = addText(plan, PLAN_TEXT_PLAIN, 4, top);
    std::snprintf(title.text, sizeof title.text, "%s: %s", word(known ? METHOD_NAMES[plan.method] : N_("no method")),
                  word(readinessText(plan.ready)));

    const double barRight = PLAN_CANVAS_SIZE - 6;
    // The bar is fixed at its right end and grows to the left with the scale, so it stays a true
    // measure of the bench.
    const double barLeft = barRight - PLAN_SCALE_BAR * plan.scale;
    plan.scaleBar[0][0] = barLeft;
    plan.scaleBar[0][1] = top - 3;
    plan.scaleBar[1][0] = barRight;
    plan.scaleBar[1][1] = top - 3;
    // Added at x 0 and moved afterwards, because its place depends on the width of the finished
    // text, which must end 3 px left of the bar.
    PlanText &bar = addText(plan, PLAN_TEXT_PLAIN, 0, top);
    std::snprintf(bar.text, sizeof bar.text, "%.0f mm", PLAN_SCALE_BAR);
    bar.x = barLeft - 3 - planTextWidth(bar.text);

    if (known)
        for (int i = 0; i < 4; i++) {
            const PlanCheck &c = plan.check[i];
            PlanText &t = addText(plan, c.ok ? PLAN_TEXT_OK : PLAN_TEXT_NG, 4, top + LEGEND_LINE * (1 + i));
            t.check = i;
            makeMark(t, c.ok);
            std::snprintf(t.text, sizeof t.text, "%s %s %s", c.ok ? "\xE2\x9C\x93" : "\xE2\x9C\x97",
                          word(c.ok ? N_("OK") : N_("NG")), word(c.name));
        }

    double x = 4;
    for (int b = 0; b < BEAM_COUNT; b++) {
        const BeamEnd &end = plan.beam[b].end;
        // x advances only for warnings really written, so a lone warning for the second beam
        // starts at 4, and two stand at 4 and 126. A beam that shares beam 0's path is skipped, or
        // the same loss would be told twice.
        if (!end.leavesTable || plan.beam[b].sameAsBeam0 || plan.legendCount >= PLAN_LEGEND_TEXTS)
            continue;
        PlanText &t = addText(plan, PLAN_TEXT_WARNING, x, top + LEGEND_LINE * 5);
        std::snprintf(t.text, sizeof t.text, word(N_("! beam %d off past %s")), b + 1, benchParts[end.pastElement].label);
        x += LEGEND_COLUMN;
    }
}

}  // namespace

PaletteRgb planTextColour(int kind)
{
    // Only the three verdict colours change in this mode, and a warning shares the colour of a
    // failed check. Plain text falls through to the usual table.
    if (gColourBlindSafe && (kind == PLAN_TEXT_OK || kind == PLAN_TEXT_NG || kind == PLAN_TEXT_WARNING))
        return paletteColour(kind == PLAN_TEXT_OK ? COLOUR_OK : COLOUR_NG);
    // A kind outside the table is shown as plain text instead of reading past its end.
    const float *rgb = PLAN_TEXT_RGB[kind >= 0 && kind < 4 ? kind : PLAN_TEXT_PLAIN];
    return {rgb[0], rgb[1], rgb[2]};
}

PaletteRgb planGhostColour()
{
    if (gColourBlindSafe)
        return paletteColour(COLOUR_GHOST);
    return {PLAN_GHOST_RGB[0], PLAN_GHOST_RGB[1], PLAN_GHOST_RGB[2]};
}

void toCanvas(const PlanView &plan, const double mm[2], double px[2])
{
    // Must stay the same mapping as the bench group's matrix in planSvg, or labels would drift
    // from their symbols. With scale 1.2 and origin (120, 100), the table point (10, 20) lands at
    // (132, 76).
    px[0] = plan.origin[0] + mm[0] * plan.scale;
    px[1] = plan.origin[1] - mm[1] * plan.scale;
}

double planTextWidth(const char *text)
{
    // Kana, kanji and the full-width forms (U+3000 up) take a whole em.
    double ems = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so each character
    // counts once, by its first byte. "CL1" gives 3 x 0.6 = 1.8 em, and a three-byte character
    // starting with E3 gives 1.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        if ((*p & 0xC0) != 0x80)
            ems += *p >= 0xE3 ? 1.0 : 0.6;
    return ems * PLAN_FONT_SIZE;
}

//-----------------------------------------------------------------------------
// [SECTION] buildPlanView
//-----------------------------------------------------------------------------

void buildPlanView(const GhostList *ghosts, PlanView &plan, bool translated)
{
    // The order of the steps matters. Symbols and beams are gathered in table mm, their extent
    // then fixes the scale, and only after that can boxes, labels and the legend be laid out in
    // canvas px.
    plan.method = hologramMethod;
    plan.ready = hologramSetup.readyToExpose;
    CheckRow rows[CHECK_ROW_COUNT];
    const bool known = currentCheckRows(rows);
    for (int i = 0; i < CHECK_ROW_COUNT; i++) {
        plan.check[i].name = known ? rows[i].name : "";
        plan.check[i].ok = known && rows[i].ok;
    }

    plan.symbolCount = 0;
    // The laser is the origin of the table frame, so it is drawn at (0, 0) even when
    // isElementPlaced would refuse it. The loop leaves it out to avoid drawing it twice.
    addSymbol(plan, MK_LASER, 0, 0, 0, false);
    for (int i = 0; i < ELEMENT_COUNT; i++)
        if (i != MK_LASER && benchParts[i].symbol != SYMBOL_NONE && isElementPlaced(i))
            addSymbol(plan, i, elementTable[i].x, elementTable[i].y, elementTable[i].angle, false);
    plan.ghostLineCount = 0;
    // Ghost places are given relative to the laser, so without it there is nothing to draw them
    // against.
    if (ghosts && ghosts->laserSeen)
        for (int g = 0; g < ghosts->count; g++) {
            const Ghost &gh = ghosts->ghost[g];
            if (gh.inPlace)
                continue;
            addSymbol(plan, gh.element, gh.x, gh.y, gh.angle, true);
            // The line leads from where the component stands to where it belongs, so it needs a
            // component that is seen; otherwise the ghost stands alone.
            if (gh.seen) {
                PlanGhostLine &line = plan.ghostLine[plan.ghostLineCount++];
                line.from[0] = gh.nowX;
                line.from[1] = gh.nowY;
                line.to[0] = gh.x;
                line.to[1] = gh.y;
            }
        }

    for (int b = 0; b < BEAM_COUNT; b++)
        buildBeam(plan.beam[b], b);
    // buildBeam does not set this flag, so both are set here, before the legend reads them. Beam 0
    // must be false, or the SVG would leave it out.
    plan.beam[0].sameAsBeam0 = false;
    plan.beam[1].sameAsBeam0 = sameBeamPath(plan.beam[0], plan.beam[1]);
    plan.strayCount = findStrayBeams(gTableArea, plan.stray);

    // Other symbols enter the bounds by their centres alone. Their strokes reach about 10.5 mm at
    // most, well inside the 30 mm margin, whereas the laser's body reaches 55 mm and needs these
    // starting values.
    double bounds[4] = {-10, -60, 10, 20};   // the laser's body
    for (int i = 0; i < plan.symbolCount; i++)
        growBounds(bounds, plan.symbol[i].x, plan.symbol[i].y);
    // The other end of the line is the centre of a ghost symbol and is already counted.
    for (int i = 0; i < plan.ghostLineCount; i++)
        growBounds(bounds, plan.ghostLine[i].from[0], plan.ghostLine[i].from[1]);
    for (const PlanBeam &beam : plan.beam)
        for (int k = 0; k < beam.pointCount; k++)
            growBounds(bounds, beam.point[k][0], beam.point[k][1]);
    fitFrame(plan, bounds);

    // All boxes are made before the first label is placed, since labelCost looks at every symbol,
    // including those of higher index.
    for (int i = 0; i < plan.symbolCount; i++)
        symbolBox(plan, plan.symbol[i]);
    for (int i = 0; i < plan.symbolCount; i++)
        if (plan.symbol[i].label)
            placeLabel(plan, i);
    buildLegend(plan, translated);
}
