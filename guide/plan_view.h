#pragma once
// The plan view: a top-down map of the bench in table coordinates (the laser
// marker's frame, as the simulation sees it), as plain data that any backend
// draws: the SVG writer, the GL inset, a report. Built from the element table,
// the traced beams, the evaluation's check flags and optionally the ghosts of
// the reference bench. No GL.
//
// Two frames: table millimetres (x right, y away from the viewer, as the
// tracer has them) for the bench, and canvas pixels (x right, y down, a
// PLAN_CANVAS_SIZE square) for the texts; toCanvas maps one to the other.
//
// [SECTION] Canvas and colours
// [SECTION] Symbols and beams
// [SECTION] Legend
// [SECTION] The plan

#include "guide/reference_bench.h"
#include "guide/stray_beams.h"
#include "optics/beam_path.h"
#include "platform/palette.h"

//-----------------------------------------------------------------------------
// [SECTION] Canvas and colours
//-----------------------------------------------------------------------------

const double PLAN_CANVAS_SIZE = 240;   // px, the size the plan is laid out for
const double PLAN_BENCH_HEIGHT = 166;  // px: the bench above, six legend lines below
const double PLAN_FONT_SIZE = 9;       // px, the labels' and legend's type; its lines lie 12 px apart
const double PLAN_SCALE_BAR = 50;      // mm: a length every bench spans, short enough for the legend

// Colours every backend uses: beam 0, beam 1; ghosts; the marks of OK, NG
// and warnings (the words say the same).
const float PLAN_BEAM_RGB[2][3] = {{0.82f, 0.11f, 0.11f}, {0.88f, 0.40f, 0.10f}};
const float PLAN_GHOST_RGB[3] = {0.13f, 0.38f, 0.75f};
const float PLAN_PAPER_RGB[3] = {0.98f, 0.98f, 0.96f};
const float PLAN_INK_RGB[3] = {0.19f, 0.19f, 0.19f};
// Legend texts by PlanTextKind: plain, OK, NG, warning.
const float PLAN_TEXT_RGB[4][3] = {{0.13f, 0.13f, 0.13f}, {0.10f, 0.50f, 0.22f}, {0.70f, 0.15f, 0.12f},
                                   {0.70f, 0.15f, 0.12f}};

const int PLAN_STROKE_POINTS = 12;  // enough for a round symbol drawn as a polygon
const int PLAN_SYMBOL_STROKES = 3;  // the most strokes one symbol has

//-----------------------------------------------------------------------------
// [SECTION] Symbols and beams
//-----------------------------------------------------------------------------

// A polyline in table mm; closed ones may be filled.
struct PlanStroke {
    int pointCount;
    double point[PLAN_STROKE_POINTS][2];
    bool closed;
    bool filled;
    bool thick;
};

struct PlanSymbol {
    int element;
    int kind;                     // PlanSymbolKind
    double x, y, angle;           // as in the element table
    bool ghost;                   // a laid-out place, drawn dashed
    int strokeCount;
    PlanStroke stroke[PLAN_SYMBOL_STROKES];
    double box[4];                // canvas px: x0, y0, x1, y1 around the strokes
    const char *label;            // null: no label (ghosts)
    double labelX, labelY;        // canvas px, left end of the text's baseline
    double labelBox[4];           // canvas px
};

const int PLAN_BEAM_POINTS = BEAM_VERTEX_MAX + 1;  // the vertices and the exit point
const int PLAN_BEAM_SHADES = 2 * BEAM_VERTEX_MAX;  // a focus splits a segment's outline in two

struct PlanBeam {
    int pointCount;                          // committed vertices drawn, then the exit point
    double point[PLAN_BEAM_POINTS][2];       // table mm: vertex k = the trace's positionAt[k]
    int element[PLAN_BEAM_POINTS];           // elementAt, -1 for an exit point
    int shadeCount;
    PlanStroke shade[PLAN_BEAM_SHADES];      // filled outline of a spreading part, by its width
    BeamEnd end;
    bool sameAsBeam0;                        // beam 1 on beam 0's path (no splitter)
};

//-----------------------------------------------------------------------------
// [SECTION] Legend
//-----------------------------------------------------------------------------

struct PlanCheck {
    const char *name;
    bool ok;
};

// A line of the legend, in canvas px.
enum PlanTextKind { PLAN_TEXT_PLAIN = 0, PLAN_TEXT_OK, PLAN_TEXT_NG, PLAN_TEXT_WARNING };
const int PLAN_TEXT_SIZE = 64;    // bytes for one legend line
const int PLAN_LEGEND_TEXTS = 8;  // method and verdict, "50 mm", four checks, two stray beams

// A check's verdict as a shape over its line's first glyph: a tick for OK,
// a cross for NG, so that neither the colour nor the reader's font has to
// tell them apart. Canvas px.
struct PlanMark {
    int strokeCount;              // 1 (tick) or 2 (cross)
    int pointCount[2];
    double point[2][3][2];
};
const double PLAN_MARK_WIDTH = 1.3;       // px, the strokes' width

struct PlanText {
    int kind;                     // PlanTextKind: a backend may colour it, the words say it all
    int check;                    // 0..3 on a check's line, else -1
    double x, y;                  // left end of the baseline
    char text[PLAN_TEXT_SIZE];
    PlanMark mark;                // on a check's line
};

// The colour of a legend text of kind and of the ghosts: the plan's own
// above, or the colour-blind safe palette's while gColourBlindSafe is on.
PaletteRgb planTextColour(int kind);
PaletteRgb planGhostColour();

//-----------------------------------------------------------------------------
// [SECTION] The plan
//-----------------------------------------------------------------------------

struct PlanGhostLine {
    double from[2], to[2];                   // table mm: where the marker lies, where it belongs
};

struct PlanView {
    double scale;                 // canvas px per mm
    double origin[2];             // canvas px of the table's (0, 0)
    int method;                   // hologramMethod, the checks' method
    bool ready;
    PlanCheck check[4];
    int symbolCount;
    PlanSymbol symbol[2 * ELEMENT_COUNT];
    PlanBeam beam[BEAM_COUNT];
    int ghostLineCount;
    PlanGhostLine ghostLine[ELEMENT_COUNT];
    double scaleBar[2][2];        // canvas px, PLAN_SCALE_BAR mm long, in the legend
    int legendCount;
    PlanText legend[PLAN_LEGEND_TEXTS];   // method and verdict, the four checks, stray beams, "50 mm"
    int strayCount;
    char stray[BEAM_COUNT][STRAY_WARNING_SIZE];   // the panel's full warnings
};

// The plan of the current frame. ghosts may be null (no reference bench).
// The legend's words are in the window's language when translated; the
// SVG, the report and the live view keep them English.
void buildPlanView(const GhostList *ghosts, PlanView &plan, bool translated = false);

// Table mm to canvas px.
void toCanvas(const PlanView &plan, const double mm[2], double px[2]);

// Advance width of text in canvas px (an estimate every backend keeps to).
double planTextWidth(const char *text);
