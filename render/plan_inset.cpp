// The plan view as an inset in the scene's upper right corner.
//
// [SECTION] Strokes and beams
// [SECTION] The bench and the beams' ends
// [SECTION] Legend texts
// [SECTION] The inset

#include "render/plan_inset.h"

#include <GL/freeglut.h>

#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/plan_view.h"
#include "render/flat_overlay.h"
#include "render/scene_text.h"

//-----------------------------------------------------------------------------
// [SECTION] Strokes and beams
//-----------------------------------------------------------------------------

namespace {

const int INSET_MARGIN = 8;   // px from the scene's corner
void *const INSET_FONT = GLUT_BITMAP_HELVETICA_10;
const int MARK_BYTES = 3;     // a check line's tick or cross in UTF-8

PlanView gInsetPlan;          // rebuilt each frame; too large for the stack

void colour(const float rgb[3], float alpha = 1.0f)
{
    glColor4f(rgb[0], rgb[1], rgb[2], alpha);
}

void colour(PaletteRgb rgb)
{
    glColor3f(rgb.r, rgb.g, rgb.b);
}

// A dashed stroke is left unfilled, so ghosts show as outlines only. GL_POLYGON is defined only
// for convex outlines, so the points of a filled stroke must form one.
void drawStroke(const PlanStroke &st, bool dashed)
{
    if (st.filled && !dashed) {
        glBegin(GL_POLYGON);
        for (int p = 0; p < st.pointCount; p++)
            glVertex2dv(st.point[p]);
        glEnd();
    }
    if (dashed) {
        glEnable(GL_LINE_STIPPLE);
        // Each pattern bit covers 2 pixels, so 0x0F0F gives 8 pixels of line and 8 of gap.
        glLineStipple(2, 0x0F0F);
    }
    // Line widths are in pixels and ignore the millimetre scale of the matrix, so a thick stroke
    // stays 2 pixels wide at any plan scale.
    glLineWidth(st.thick ? 2.0f : 1.0f);
    glBegin(st.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int p = 0; p < st.pointCount; p++)
        glVertex2dv(st.point[p]);
    glEnd();
    if (dashed)
        glDisable(GL_LINE_STIPPLE);
}

void drawBeam(const PlanBeam &beam, int b)
{
    // A beam that repeats beam 0 would cover it with its own colour and a second translucent
    // layer. drawBeamEnds makes the same test.
    if (beam.sameAsBeam0)
        return;
    // The shading is translucent and goes first, so the opaque centre line stays clear on top of
    // it.
    colour(PLAN_BEAM_RGB[b], 0.3f);
    for (int k = 0; k < beam.shadeCount; k++) {
        glBegin(GL_POLYGON);
        for (int p = 0; p < beam.shade[k].pointCount; p++)
            glVertex2dv(beam.shade[k].point[p]);
        glEnd();
    }
    colour(PLAN_BEAM_RGB[b]);
    glLineWidth(1.5f);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < beam.pointCount; k++)
        glVertex2dv(beam.point[k]);
    glEnd();
}

//-----------------------------------------------------------------------------
// [SECTION] The bench and the beams' ends
//-----------------------------------------------------------------------------

// The bench in table mm (the caller has mapped them to canvas px).
void drawBench(const PlanView &plan)
{
    for (int b = 0; b < BEAM_COUNT; b++)
        drawBeam(plan.beam[b], b);
    colour(planGhostColour());
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0x0F0F);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < plan.ghostLineCount; i++) {
        glVertex2dv(plan.ghostLine[i].from);
        glVertex2dv(plan.ghostLine[i].to);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    for (int i = 0; i < plan.symbolCount; i++) {
        const PlanSymbol &sym = plan.symbol[i];
        if (sym.ghost)
            colour(planGhostColour());
        else
            colour(PLAN_INK_RGB);
        for (int k = 0; k < sym.strokeCount; k++)
            drawStroke(sym.stroke[k], sym.ghost);
    }
}

// Where each beam ends, in canvas px: a dot, or a cross where it leaves.
void drawBeamEnds(const PlanView &plan)
{
    for (int b = 0; b < BEAM_COUNT; b++) {
        const PlanBeam &beam = plan.beam[b];
        if (beam.sameAsBeam0)
            continue;
        double p[2];
        toCanvas(plan, beam.end.endPoint, p);
        if (beam.end.leavesTable) {
            colour(planTextColour(PLAN_TEXT_WARNING));
            glLineWidth(2.0f);
            glBegin(GL_LINES);
            glVertex2d(p[0] - 4, p[1] - 4);
            glVertex2d(p[0] + 4, p[1] + 4);
            glVertex2d(p[0] + 4, p[1] - 4);
            glVertex2d(p[0] - 4, p[1] + 4);
            glEnd();
        } else {
            colour(PLAN_BEAM_RGB[b]);
            glPointSize(5.0f);
            glBegin(GL_POINTS);
            glVertex2dv(p);
            glEnd();
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Legend texts
//-----------------------------------------------------------------------------

// The tick or cross as a shape, alike in every font (GLUT's has neither):
// the texts leave theirs out.
void drawMark(const PlanMark &m)
{
    glLineWidth(1.5f);
    for (int k = 0; k < m.strokeCount; k++) {
        glBegin(GL_LINE_STRIP);
        for (int p = 0; p < m.pointCount[k]; p++)
            glVertex2dv(m.point[k][p]);
        glEnd();
    }
    glLineWidth(1.0f);
}

void drawTexts(const PlanView &plan)
{
    colour(planTextColour(PLAN_TEXT_PLAIN));
    for (int i = 0; i < plan.symbolCount; i++) {
        const PlanSymbol &sym = plan.symbol[i];
        if (!sym.label)
            continue;
        glRasterPos2d(sym.labelX, sym.labelY);
        drawSceneText(INSET_FONT, sym.label);
    }
    glLineWidth(1.0f);
    for (int i = 0; i < plan.legendCount; i++) {
        const PlanText &t = plan.legend[i];
        colour(planTextColour(t.kind));
        drawMark(t.mark);
        // The mark stands in for the text's first glyph.
        glRasterPos2d(t.x + (t.check >= 0 ? 5 : 0), t.y);
        drawSceneText(INSET_FONT, t.check >= 0 ? t.text + MARK_BYTES : t.text);
    }
    colour(planTextColour(PLAN_TEXT_PLAIN));
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex2dv(plan.scaleBar[0]);
    glVertex2dv(plan.scaleBar[1]);
    glEnd();
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The inset
//-----------------------------------------------------------------------------

bool planInsetArea(int sceneWidth, int sceneHeight, float area[4])
{
    if (!gShowPlanView)
        return false;
    const float size = static_cast<float>(PLAN_CANVAS_SIZE);
    area[0] = static_cast<float>(sceneWidth - INSET_MARGIN) - size;
    area[1] = static_cast<float>(sceneHeight - INSET_MARGIN) - size;
    area[2] = static_cast<float>(sceneWidth - INSET_MARGIN);
    area[3] = static_cast<float>(sceneHeight - INSET_MARGIN);
    return true;
}

void drawPlanInset()
{
    if (!gShowPlanView)
        return;
    buildPlanView(frameGhosts(), gInsetPlan, sceneTextsTranslated());
    const PlanView &plan = gInsetPlan;

    GLint scene[4];
    glGetIntegerv(GL_VIEWPORT, scene);
    float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    planInsetArea(scene[2], scene[3], area);
    const int size = static_cast<int>(PLAN_CANVAS_SIZE);
    glViewport(scene[0] + static_cast<int>(area[0]), scene[1] + static_cast<int>(area[1]), size, size);
    coverSceneTexts(-1, -1, 1, 1);
    // Canvas px, y down.
    beginFlatOverlay(0, PLAN_CANVAS_SIZE, PLAN_CANVAS_SIZE, 0);

    colour(PLAN_PAPER_RGB, 0.9f);
    glRectd(0, 0, PLAN_CANVAS_SIZE, PLAN_CANVAS_SIZE);

    glPushMatrix();
    glTranslated(plan.origin[0], plan.origin[1], 0);
    glScaled(plan.scale, -plan.scale, 1);
    drawBench(plan);
    glPopMatrix();
    drawBeamEnds(plan);
    drawTexts(plan);

    glLineWidth(1.0f);
    glPointSize(1.0f);
    endFlatOverlay();
    glViewport(scene[0], scene[1], scene[2], scene[3]);
}
