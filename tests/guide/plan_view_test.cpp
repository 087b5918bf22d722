// The plan view's geometry is the simulation's: symbols where the element
// table puts them, beam polylines through the trace's vertices, spreading
// parts as wide as the beam; labels clear of every symbol at 240 px; ghosts
// only for what is out of place.
#include "guide/guide_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "guide/bench_parts.h"
#include "guide/plan_svg.h"
#include "guide/plan_view.h"
#include "optics/element_table.h"
#include "platform/palette.h"

namespace {

bool boxesOverlap(const double a[4], const double b[4])
{
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

PlanView gPlan;   // large: kept out of the stack

}  // namespace

TEST_F(GuideTest, ShippedBenchesArePlannedAsTraced)
{
    for (int method = 0; method < 3; method++) {
        SCOPED_TRACE(method);
        resetCore();
        traceLayout(method);
        buildPlanView(nullptr, gPlan);

        int placed = 0;
        for (int i = 0; i < ELEMENT_COUNT; i++)
            placed += i != MK_LASER && benchParts[i].symbol != SYMBOL_NONE && isElementPlaced(i);
        ASSERT_EQ(gPlan.symbolCount, placed + 1);
        for (int s = 1; s < gPlan.symbolCount; s++) {
            const PlanSymbol &sym = gPlan.symbol[s];
            EXPECT_EQ(sym.x, elementTable[sym.element].x);
            EXPECT_EQ(sym.y, elementTable[sym.element].y);
            EXPECT_EQ(sym.angle, elementTable[sym.element].angle);
            EXPECT_FALSE(sym.ghost);
        }
        for (int b = 0; b < BEAM_COUNT; b++) {
            const PlanBeam &beam = gPlan.beam[b];
            const BeamPath &path = beamPaths[b];
            // Every shipped beam ends on an element: the polyline is the
            // trace's vertices up to it.
            ASSERT_GE(beam.end.endElement, 0);
            ASSERT_EQ(beam.pointCount, beam.end.lastVertex + 1);
            EXPECT_EQ(beam.element[beam.pointCount - 1], beam.end.endElement);
            for (int k = 0; k < beam.pointCount; k++) {
                EXPECT_EQ(beam.point[k][0], path.positionAt[k][0]);
                EXPECT_EQ(beam.point[k][1], path.positionAt[k][1]);
                EXPECT_EQ(beam.element[k], path.elementAt[k]);
            }
        }
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(gPlan.check[i].ok, hologramSetup.checkOk[i]);
        EXPECT_EQ(gPlan.ready, hologramSetup.readyToExpose);
        EXPECT_NEAR(gPlan.scaleBar[1][0] - gPlan.scaleBar[0][0], PLAN_SCALE_BAR * gPlan.scale, 1e-9);
    }
}

TEST_F(GuideTest, LabelsCoverNoSymbolAndStayOnTheBenchAt240Pixels)
{
    for (int method = 0; method < 3; method++) {
        SCOPED_TRACE(method);
        resetCore();
        traceLayout(method);
        buildPlanView(nullptr, gPlan);
        for (int i = 0; i < gPlan.symbolCount; i++) {
            const PlanSymbol &a = gPlan.symbol[i];
            ASSERT_NE(a.label, nullptr);
            EXPECT_GE(a.labelBox[0], 0);
            EXPECT_GE(a.labelBox[1], 0);
            EXPECT_LE(a.labelBox[2], PLAN_CANVAS_SIZE);
            EXPECT_LE(a.labelBox[3], PLAN_BENCH_HEIGHT);
            for (int j = 0; j < gPlan.symbolCount; j++) {
                EXPECT_FALSE(boxesOverlap(a.labelBox, gPlan.symbol[j].box)) << a.label << " over " << gPlan.symbol[j].label;
                if (j != i) {
                    EXPECT_FALSE(boxesOverlap(a.labelBox, gPlan.symbol[j].labelBox)) << a.label << " over " << gPlan.symbol[j].label;
                }
            }
        }
        // The legend's texts fit the canvas.
        for (int t = 0; t < gPlan.legendCount; t++) {
            EXPECT_GE(gPlan.legend[t].x, 0);
            EXPECT_LE(gPlan.legend[t].x + planTextWidth(gPlan.legend[t].text), PLAN_CANVAS_SIZE) << gPlan.legend[t].text;
        }
    }
}

TEST_F(GuideTest, SpreadingPartsAreShadedAsWideAsTheBeam)
{
    traceLayout(0);
    buildPlanView(nullptr, gPlan);
    // Denisyuk: objective lens 1 (vertex 3) spreads the beam onto the plate (vertex 4).
    const PlanBeam &beam = gPlan.beam[0];
    const BeamPath &path = beamPaths[0];
    ASSERT_EQ(path.elementAt[3], MK_OBJECT_LENS_1);
    ASSERT_EQ(beam.shadeCount, 1);
    const PlanStroke &shade = beam.shade[0];
    ASSERT_EQ(shade.pointCount, 4);
    const double nearWidth = std::hypot(shade.point[0][0] - shade.point[3][0], shade.point[0][1] - shade.point[3][1]);
    const double farWidth = std::hypot(shade.point[1][0] - shade.point[2][0], shade.point[1][1] - shade.point[2][1]);
    EXPECT_NEAR(nearWidth, std::fabs(path.stateAt[3].width), 1e-9);
    // The trace widens the beam step by step; at the plate it is as wide as the shade's far end.
    EXPECT_NEAR(farWidth, std::fabs(path.stateAt[4].width), 1.0);
    EXPECT_GT(farWidth, 10 * nearWidth / 4);
}

TEST_F(GuideTest, GhostsArePlannedDashedWhereTheyBelongWithALineFromTheMarker)
{
    ScratchDir dir;
    const std::string layout = dir.file("layout.ini");
    {
        FILE *f = std::fopen(layout.c_str(), "w");
        std::fputs("[DenyusyukuHologram]\n"
                   "5番目のマーカーのx座標=2\n5番目のマーカーのy座標=150\n5番目のマーカーの向き=-45\n"
                   "6番目のマーカーのx座標=200\n6番目のマーカーのy座標=150\n6番目のマーカーの向き=-45\n"
                   "7番目のマーカーのx座標=200\n7番目のマーカーのy座標=350\n7番目のマーカーの向き=135\n",
                   f);
        std::fclose(f);
    }
    referenceLayoutPath = layout.c_str();
    for (int i : {MK_LASER, MK_MIRROR_1, MK_MIRROR_2})
        gMarkerObjects[i].m_visible = 1;
    gMarkerObjects[MK_MIRROR_1].m_laserRel = LaserRelation{315, 0, 0, 2, 150, 0};    // in place
    gMarkerObjects[MK_MIRROR_2].m_laserRel = LaserRelation{315, 0, 0, 230, 150, 0};  // 30 mm off
    place(MK_MIRROR_1, 2, 150, 315);
    place(MK_MIRROR_2, 230, 150, 315);
    trace();
    GhostList ghosts;
    compareWithReferenceBench(0, ghosts);
    buildPlanView(&ghosts, gPlan);

    int ghostCount = 0;
    for (int s = 0; s < gPlan.symbolCount; s++) {
        const PlanSymbol &sym = gPlan.symbol[s];
        if (!sym.ghost)
            continue;
        ghostCount++;
        EXPECT_EQ(sym.label, nullptr);
        if (sym.element == MK_MIRROR_2) {
            EXPECT_EQ(sym.x, 200);
            EXPECT_EQ(sym.y, 150);
        } else {
            EXPECT_EQ(sym.element, MK_HOLOGRAM_1);
        }
    }
    EXPECT_EQ(ghostCount, 2);
    // Only a seen marker has a line to its place.
    ASSERT_EQ(gPlan.ghostLineCount, 1);
    EXPECT_EQ(gPlan.ghostLine[0].from[0], 230);
    EXPECT_EQ(gPlan.ghostLine[0].to[0], 200);
    const std::string svg = planSvg(gPlan);
    EXPECT_NE(svg.find("class=\"ghost\" data-element=\"6\""), std::string::npos);
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
}

namespace {

struct SvgMark {
    bool ok;
    std::string textFill, pathFill, stroke;
    std::string shape;   // the path with its points relative to the text's origin
};

// The check groups of a plan SVG: each verdict's text and the mark drawn over its first glyph.
std::vector<SvgMark> svgMarks(const std::string &svg)
{
    const std::regex groupRe("<g class=\"check\" data-check=\"\\d\" data-ok=\"(\\d)\"><text x=\"([^\"]+)\" y=\"([^\"]+)\" "
                             "fill=\"([^\"]+)\">[^<]*</text>\\n<path class=\"mark\" d=\"([^\"]+)\" fill=\"([^\"]+)\" "
                             "stroke=\"([^\"]+)\"");
    const std::regex pointRe("([ML])(-?[0-9.]+),(-?[0-9.]+)");
    std::vector<SvgMark> marks;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), groupRe); m != std::sregex_iterator(); ++m) {
        SvgMark mark{(*m)[1] == "1", (*m)[4], (*m)[6], (*m)[7], ""};
        const double x = std::stod((*m)[2]), y = std::stod((*m)[3]);
        const std::string d = (*m)[5];
        for (auto p = std::sregex_iterator(d.begin(), d.end(), pointRe); p != std::sregex_iterator(); ++p) {
            char point[48];
            std::snprintf(point, sizeof point, "%s%.2f,%.2f ", std::string((*p)[1]).c_str(), std::stod((*p)[2]) - x,
                          std::stod((*p)[3]) - y);
            mark.shape += point;
        }
        marks.push_back(mark);
    }
    return marks;
}

std::string hex(PaletteRgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                  static_cast<int>(c.b * 255 + 0.5f));
    return text;
}

}  // namespace

// A verdict in the SVG is a shape, not only a fill: the OK and NG marks
// have the same (no) fill and differ in their strokes, so a grey print or a
// viewer without the tick and cross glyphs tells them apart. Their colour is
// the text's, from the safe palette while the switch is on.
TEST_F(GuideTest, SvgVerdictsDifferByShapeInBothPalettes)
{
    resetCore();
    traceLayout(2);   // the shipped Transfer bench without a master: check 0 fails, the rest pass
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe);
        gColourBlindSafe = safe;
        buildPlanView(nullptr, gPlan);
        const std::vector<SvgMark> marks = svgMarks(planSvg(gPlan));
        ASSERT_EQ(marks.size(), 4u);
        std::set<std::string> okShapes, ngShapes;
        for (const SvgMark &m : marks) {
            (m.ok ? okShapes : ngShapes).insert(m.shape);
            EXPECT_EQ(m.pathFill, "none");
            EXPECT_EQ(m.stroke, m.textFill);
            EXPECT_EQ(m.stroke, hex(planTextColour(m.ok ? PLAN_TEXT_OK : PLAN_TEXT_NG)));
        }
        ASSERT_EQ(okShapes.size(), 1u) << "every OK mark has one shape";
        ASSERT_EQ(ngShapes.size(), 1u);
        const std::string ok = *okShapes.begin(), ng = *ngShapes.begin();
        EXPECT_NE(ok, ng);
        // A tick is one stroke, a cross two.
        EXPECT_EQ(std::count(ok.begin(), ok.end(), 'M'), 1) << ok;
        EXPECT_EQ(std::count(ng.begin(), ng.end(), 'M'), 2) << ng;
    }
    // Off, the plan keeps its own green.
    gColourBlindSafe = false;
    EXPECT_EQ(hex(planTextColour(PLAN_TEXT_OK)), hex({PLAN_TEXT_RGB[PLAN_TEXT_OK][0], PLAN_TEXT_RGB[PLAN_TEXT_OK][1],
                                                     PLAN_TEXT_RGB[PLAN_TEXT_OK][2]}));
    gColourBlindSafe = true;
    EXPECT_EQ(hex(planTextColour(PLAN_TEXT_OK)), hex(paletteColour(COLOUR_OK)));
    EXPECT_EQ(hex(planGhostColour()), hex(paletteColour(COLOUR_GHOST)));
    gColourBlindSafe = false;
}
