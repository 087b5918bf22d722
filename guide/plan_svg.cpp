// The plan view as an SVG document.
//
// [SECTION] text helpers
// [SECTION] strokes
// [SECTION] beams
// [SECTION] document

#include "guide/plan_svg.h"

#include <cstdarg>
#include <cstdio>

#include "guide/bench_parts.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] text helpers
//-----------------------------------------------------------------------------

// "#rrggbb" of a plan colour.
struct Hex {
    // Seven characters and the terminator. Channels must lie in 0 to 1: adding 0.5 before the cast
    // rounds to nearest, so 0.5 becomes 128 and is written 80, while 1.0 becomes 255 and is
    // written ff.
    char text[8];
    explicit Hex(const float rgb[3]) { set(rgb[0], rgb[1], rgb[2]); }
    explicit Hex(PaletteRgb rgb) { set(rgb.r, rgb.g, rgb.b); }
    void set(float r, float g, float b)
    {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
                      static_cast<int>(b * 255 + 0.5f));
    }
};

// The attribute makes the compiler check the arguments against the format, the second parameter.
// It sits on a separate declaration because GCC does not accept it on a function definition.
void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

void appendf(std::string &out, const char *format, ...)
{
    // One call adds at most 511 bytes. vsnprintf returns the length the whole text would have had,
    // so the count is clamped below to what the buffer really holds. Text of unknown length goes
    // through appendEscaped, which has no such limit.
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

void appendEscaped(std::string &out, const char *text)
{
    // Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all above
    // 0x7F and never match a case, so translated words pass through unchanged.
    for (const char *p = text; *p; p++) {
        switch (*p) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
}

// Round-trip exact numbers: readers compare them with the trace.
void appendPoints(std::string &out, const double (*points)[2], int count)
{
    // One call per point keeps each piece far below appendf's buffer limit, however many points
    // there are.
    for (int k = 0; k < count; k++)
        appendf(out, "%s%.17g,%.17g", k ? " " : "", points[k][0], points[k][1]);
}

//-----------------------------------------------------------------------------
// [SECTION] strokes
//-----------------------------------------------------------------------------

// Inside the bench group lengths are mm; px is what the eye sees.
void appendStroke(std::string &out, const PlanStroke &st, const char *colour, bool dashed, double pxPerMm)
{
    // A polygon joins its last point to its first by itself, so closed strokes do not repeat a
    // point. Widths and dashes are divided by the scale because the bench group's matrix
    // multiplies them again: at 0.5 px per mm a thick stroke is written as 3.2 and seen as 1.6 px.
    // Dashed strokes are never filled.
    out += st.closed ? "<polygon points=\"" : "<polyline points=\"";
    appendPoints(out, st.point, st.pointCount);
    appendf(out, "\" fill=\"%s\" fill-opacity=\"0.8\" stroke=\"%s\" stroke-width=\"%.4g\"", st.filled && !dashed ? colour : "none",
            colour, (st.thick ? 1.6 : 0.9) / pxPerMm);
    if (dashed)
        appendf(out, " stroke-dasharray=\"%.4g %.4g\"", 2 / pxPerMm, 1.5 / pxPerMm);
    out += "/>\n";
}

void appendSymbol(std::string &out, const PlanSymbol &sym, double pxPerMm)
{
    // The data attributes carry the symbol's own table position and angle, not anything measured
    // from its strokes, so a reader gets the exact values even where the strokes ignore the angle,
    // as the laser's do.
    const Hex colour = sym.ghost ? Hex(planGhostColour()) : Hex(PLAN_INK_RGB);
    appendf(out, "<g class=\"%s\" data-element=\"%d\" data-x=\"%.17g\" data-y=\"%.17g\" data-angle=\"%.17g\">\n",
            sym.ghost ? "ghost" : "element", sym.element, sym.x, sym.y, sym.angle);
    for (int k = 0; k < sym.strokeCount; k++)
        appendStroke(out, sym.stroke[k], colour.text, sym.ghost, pxPerMm);
    out += "</g>\n";
}

//-----------------------------------------------------------------------------
// [SECTION] beams
//-----------------------------------------------------------------------------

// A beam on beam 0's path (no splitter) is written once, as beam 0.
void appendBeam(std::string &out, const PlanBeam &beam, int b, double pxPerMm)
{
    if (beam.sameAsBeam0)
        return;
    const Hex colour(PLAN_BEAM_RGB[b]);
    const Hex warning(planTextColour(PLAN_TEXT_WARNING));
    appendf(out, "<g class=\"beam\" data-beam=\"%d\">\n", b);
    // SVG paints in document order, so the spread comes first and the path and end mark stay
    // visible on top of it.
    for (int k = 0; k < beam.shadeCount; k++) {
        out += "<polygon class=\"spread\" points=\"";
        appendPoints(out, beam.shade[k].point, beam.shade[k].pointCount);
        appendf(out, "\" fill=\"%s\" fill-opacity=\"0.25\" stroke=\"none\"/>\n", colour.text);
    }
    out += "<polyline class=\"path\" points=\"";
    appendPoints(out, beam.point, beam.pointCount);
    appendf(out, "\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.4g\"/>\n", colour.text, 1.2 / pxPerMm);
    // The mark shows how the beam ends: a dot of 3 px radius where it stops, a cross where it
    // leaves the table. The cross starts 2r down and left of the end, draws 4r along one diagonal,
    // steps back 4r in y and draws the other, so each arm reaches 6 px from the end in x and in y.
    const double *e = beam.end.endPoint;
    const double r = 3 / pxPerMm;
    if (beam.end.leavesTable)
        appendf(out,
                "<path class=\"end\" data-leaves=\"1\" data-past=\"%d\" d=\"M%.17g,%.17g m%.4g,%.4g l%.4g,%.4g m0,%.4g l%.4g,%.4g\" "
                "stroke=\"%s\" stroke-width=\"%.4g\"/>\n",
                beam.end.pastElement, e[0], e[1], -2 * r, -2 * r, 4 * r, 4 * r, -4 * r, -4 * r, 4 * r, warning.text, 2 / pxPerMm);
    else
        appendf(out, "<circle class=\"end\" data-leaves=\"0\" data-element=\"%d\" cx=\"%.17g\" cy=\"%.17g\" r=\"%.4g\" fill=\"%s\"/>\n",
                beam.end.endElement, e[0], e[1], r, colour.text);
    out += "</g>\n";
}

//-----------------------------------------------------------------------------
// [SECTION] document
//-----------------------------------------------------------------------------

void appendText(std::string &out, double x, double y, const char *colour, const char *text)
{
    // Coordinates here are canvas px, so this belongs outside the bench group, whose flipped y
    // axis would also mirror the letters. Only the text is escaped; the colour goes in as it is
    // and must be a plain colour value.
    appendf(out, "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\">", x, y, colour);
    appendEscaped(out, text);
    out += "</text>\n";
}

// Over the text's tick or cross: a viewer whose font lacks them still sees the shape.
void appendMark(std::string &out, const PlanMark &m, const char *colour)
{
    out += "<path class=\"mark\" d=\"";
    // Each stroke opens with its own M, which keeps the two arms of a cross from being joined: it
    // comes out as M, L, M, L.
    for (int k = 0; k < m.strokeCount; k++)
        for (int p = 0; p < m.pointCount[k]; p++)
            appendf(out, "%s%c%.2f,%.2f", k || p ? " " : "", p ? 'L' : 'M', m.point[k][p][0], m.point[k][p][1]);
    appendf(out, "\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linecap=\"round\"/>\n", colour,
            PLAN_MARK_WIDTH);
}

}  // namespace

std::string planSvg(const PlanView &plan)
{
    std::string out;
    // Room for a usual document, to avoid repeated growth; a longer one still fits, as the string
    // grows.
    out.reserve(16384);
    appendf(out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
            "font-family=\"DejaVu Sans Mono, monospace\" font-size=\"%.0f\">\n",
            2 * PLAN_CANVAS_SIZE, 2 * PLAN_CANVAS_SIZE, PLAN_CANVAS_SIZE, PLAN_CANVAS_SIZE, PLAN_FONT_SIZE);
    out += "<title>Bench plan</title>\n";
    // The temporary Hex lives until the end of the full statement, so its text is still valid
    // while appendf reads it.
    appendf(out, "<rect width=\"%.0f\" height=\"%.0f\" fill=\"%s\"/>\n", PLAN_CANVAS_SIZE, PLAN_CANVAS_SIZE,
            Hex(PLAN_PAPER_RGB).text);
    appendf(out, "<line x1=\"0\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"#b0b0b0\" stroke-width=\"0.5\"/>\n",
            PLAN_BENCH_HEIGHT, PLAN_CANVAS_SIZE, PLAN_BENCH_HEIGHT);

    // Table mm, y away from the viewer: flipped into canvas px; strokes keep
    // their width in px.
    appendf(out, "<g class=\"bench\" transform=\"matrix(%.17g 0 0 %.17g %.17g %.17g)\">\n", plan.scale, -plan.scale,
            plan.origin[0], plan.origin[1]);
    // Beams are written first, then ghost lines, then symbols, so that a component covers the
    // light passing under it.
    for (int b = 0; b < BEAM_COUNT; b++)
        appendBeam(out, plan.beam[b], b, plan.scale);
    for (int i = 0; i < plan.ghostLineCount; i++) {
        const PlanGhostLine &l = plan.ghostLine[i];
        appendf(out, "<line class=\"ghost-line\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\" stroke=\"%s\" "
                     "stroke-width=\"%.4g\" stroke-dasharray=\"%.4g %.4g\"/>\n",
                l.from[0], l.from[1], l.to[0], l.to[1], Hex(planGhostColour()).text, 0.8 / plan.scale, 4 / plan.scale, 3 / plan.scale);
    }
    for (int i = 0; i < plan.symbolCount; i++)
        appendSymbol(out, plan.symbol[i], plan.scale);
    out += "</g>\n";

    // Labels wait until the bench group is closed because buildPlanView placed them in canvas px.
    // Ghosts have a null label and get none.
    for (int i = 0; i < plan.symbolCount; i++) {
        const PlanSymbol &sym = plan.symbol[i];
        if (sym.label)
            appendText(out, sym.labelX, sym.labelY, Hex(planTextColour(PLAN_TEXT_PLAIN)).text, sym.label);
    }
    appendf(out, "<line class=\"scale-bar\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#202020\" stroke-width=\"2\"/>\n",
            plan.scaleBar[0][0], plan.scaleBar[0][1], plan.scaleBar[1][0], plan.scaleBar[1][1]);
    for (int i = 0; i < plan.legendCount; i++) {
        const PlanText &t = plan.legend[i];
        // Legend lines that are no check carry -1 and are written without a group or a mark. The
        // same test must open and close the group, or the document would not be well formed.
        if (t.check >= 0)
            appendf(out, "<g class=\"check\" data-check=\"%d\" data-ok=\"%d\">", t.check, t.kind == PLAN_TEXT_OK ? 1 : 0);
        const Hex colour(planTextColour(t.kind));
        appendText(out, t.x, t.y, colour.text, t.text);
        if (t.check >= 0) {
            appendMark(out, t.mark, colour.text);
            out += "</g>\n";
        }
    }
    out += "</svg>\n";
    return out;
}

bool writePlanSvg(const char *path, const GhostList *ghosts)
{
    // Static, so one plan is reused by every call and two threads must not run this at once.
    // buildPlanView resets its counts before filling it again.
    static PlanView plan;
    buildPlanView(ghosts, plan);
    const std::string text = planSvg(plan);
    // Binary mode keeps newlines as they are on Windows, so the file holds exactly the bytes of
    // the string.
    FILE *out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "--plan-out: cannot write %s\n", path);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose flushes what is still buffered, so a full disk may show only here. It runs before
    // either result is tested, which closes the file on both outcomes.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "--plan-out: cannot write %s\n", path);
        return false;
    }
    return true;
}
