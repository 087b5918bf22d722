// The reference bench over the live video: ghosts, their labels, the legend and captions.
//
// [SECTION] Ghosts
// [SECTION] Labels and marks
// [SECTION] Legend
// [SECTION] Drawing the labels
// [SECTION] Captions and the frame's draws

#include "render/reference_ghosts.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/mqo_model.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/label_layout.h"
#include "markers/marker_table.h"
#include "optics/live_variables.h"
#include "platform/debug_output.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "render/component_model.h"
#include "render/flat_overlay.h"
#include "render/plan_inset.h"
#include "render/scene_text.h"

//-----------------------------------------------------------------------------
// [SECTION] Ghosts
//-----------------------------------------------------------------------------

namespace {

const unsigned char GHOST_OPACITY = 90;   // of 255: the video shows through
const double GHOST_LINE_LIFT = 1.0;       // mm above the table
const double LABEL_HEIGHT = 45.0;         // mm above the table: near the drawn models' tops (up to 50 mm)
const double RING_HALF = 18.0;            // mm, half the side of the in-place ring
void *const LABEL_FONT = GLUT_BITMAP_HELVETICA_12;
void *const CAPTION_FONT = GLUT_BITMAP_HELVETICA_18;
const int CAPTION_LINE = 24;              // px a line: the caption font's 18 and a gap
const char *const IN_PLACE_WORD = N_("OK");   // beside the ring of a component in place

// Fades the component's own model for one draw instead of keeping a translucent copy. Without a
// model nothing is drawn here, and drawGhostMarks puts a ring at the place instead.
void drawGhostModel(const Ghost &g)
{
    MqoModel *model = gMarkerObjects[g.element].m_model;
    if (!model)
        return;
    const unsigned char opacity = model->opacity;
    // Scales the model's own opacity: 255 becomes 90 and 128 becomes 45. It must be restored after
    // the draw, or the next frame would fade 90 further to 31.
    model->opacity = static_cast<unsigned char>(opacity * GHOST_OPACITY / 255);
    drawComponentModel(g.element, g.x, g.y, g.z, g.angle);
    model->opacity = opacity;
}

void setColour(PaletteColour colour)
{
    const PaletteRgb rgb = paletteColour(colour);
    glColor3f(rgb.r, rgb.g, rgb.b);
}

// Solid round a component in place, dashed where one is still to go: the
// two differ in shape as well as in colour.
void drawRing(const Ghost &g, PaletteColour colour, bool dashed)
{
    setColour(colour);
    glLineWidth(3.0f);
    if (dashed) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(3, 0x0F0F);
    }
    glBegin(GL_LINE_LOOP);
    glVertex3d(g.x - RING_HALF, g.y - RING_HALF, GHOST_LINE_LIFT);
    glVertex3d(g.x + RING_HALF, g.y - RING_HALF, GHOST_LINE_LIFT);
    glVertex3d(g.x + RING_HALF, g.y + RING_HALF, GHOST_LINE_LIFT);
    glVertex3d(g.x - RING_HALF, g.y + RING_HALF, GHOST_LINE_LIFT);
    glEnd();
    if (dashed)
        glDisable(GL_LINE_STIPPLE);
}

//-----------------------------------------------------------------------------
// [SECTION] Labels and marks
//-----------------------------------------------------------------------------

// The frame's labels: placed clear of each other and of the legend inside
// the video, each with a leader line to its part when it had to move away.
const int MAX_LABELS = 2 + ELEMENT_COUNT;   // the legend and the plan inset first
const float LABEL_BOX_HEIGHT = 14.0f;   // px: Helvetica 12 with its descent
const float LABEL_DESCENT = 3.0f;       // px under the baseline: the box's bottom holds descenders
const float LEADER_SLACK = 6.0f;        // px: a label this close to its part needs no leader
LabelBox gLabels[MAX_LABELS];
char gLabelTexts[MAX_LABELS][SCENE_TEXT_SIZE];
int gLabelCount = 0;

// The label's place in the scene's viewport pixels (y up), or false where
// the point lies behind the camera.
bool projectLabel(double x, double y, const char *text)
{
    if (gLabelCount == MAX_LABELS)
        return false;
    GLdouble model[16], projection[16], window[3];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!gluProject(x, y, LABEL_HEIGHT, model, projection, viewport, &window[0], &window[1], &window[2]) ||
        window[2] < 0.0 || window[2] > 1.0)
        return false;
    LabelBox &l = gLabels[gLabelCount];
    l.anchorX = static_cast<float>(window[0] - viewport[0]);
    l.anchorY = static_cast<float>(window[1] - viewport[1]);
    l.width = static_cast<float>(sceneTextWidth(LABEL_FONT, text)) + 2.0f;
    l.height = LABEL_BOX_HEIGHT;
    std::snprintf(gLabelTexts[gLabelCount], SCENE_TEXT_SIZE, "%s", text);
    gLabelCount++;
    return true;
}

void drawGhostMarks(const Ghost &g)
{
    if (g.inPlace) {
        drawRing(g, COLOUR_IN_PLACE, false);
        projectLabel(g.x + RING_HALF, g.y + RING_HALF, sceneWord(IN_PLACE_WORD));
        return;
    }
    setColour(COLOUR_GHOST);
    if (g.seen) {
        glLineWidth(2.0f);
        glBegin(GL_LINES);
        glVertex3d(g.nowX, g.nowY, GHOST_LINE_LIFT);
        glVertex3d(g.x, g.y, GHOST_LINE_LIFT);
        glEnd();
    }
    if (!gMarkerObjects[g.element].m_model)
        drawRing(g, COLOUR_GHOST, true);
    char label[SCENE_TEXT_SIZE];
    formatGhostLabel(g, sceneTextsTranslated(), label, sizeof label);
    projectLabel(g.x, g.y, label);
}

//-----------------------------------------------------------------------------
// [SECTION] Legend
//-----------------------------------------------------------------------------

// What the marks mean, in the video's lower right corner: a sample of each
// beside its words.
const char *const LEGEND_TEXTS[] = {
    N_("line: from a part to its place"),
    N_("dashed: place a part here"),
    N_("solid, OK: in place"),
};
const int LEGEND_LINES = 3;         // one per text above
const float LEGEND_LINE = 16.0f;    // px a line: the label font's 14 and a gap
const float LEGEND_SAMPLE = 22.0f;  // px for the sample before the words: a ring and room
const float LEGEND_PAD = 5.0f;      // px round the words, and from the video's edges

int gFixedCount = 1;   // the legend, and the plan inset while it shows

void startLabels(float sceneWidth, float sceneHeight)
{
    float width = 0.0f;
    for (const char *text : LEGEND_TEXTS)
        width = std::max(width, static_cast<float>(sceneTextWidth(LABEL_FONT, sceneWord(text))));
    LabelBox &legend = gLabels[0];
    legend.width = LEGEND_SAMPLE + width + 2.0f * LEGEND_PAD;
    legend.height = LEGEND_LINES * LEGEND_LINE + 2.0f * LEGEND_PAD;
    legend.x = legend.anchorX = std::max(0.0f, sceneWidth - legend.width - LEGEND_PAD);
    legend.y = legend.anchorY = LEGEND_PAD;
    gLabelTexts[0][0] = '\0';
    gLabelCount = 1;
    // The inset is drawn over the labels: they keep out of it.
    float inset[4];
    if (planInsetArea(static_cast<int>(sceneWidth), static_cast<int>(sceneHeight), inset)) {
        LabelBox &box = gLabels[gLabelCount++];
        box.x = box.anchorX = inset[0];
        box.y = box.anchorY = inset[1];
        box.width = inset[2] - inset[0];
        box.height = inset[3] - inset[1];
        std::snprintf(gLabelTexts[1], SCENE_TEXT_SIZE, "plan inset");
    }
    gFixedCount = gLabelCount;
}

void drawSample(int line, float x, float y)
{
    const float mid = y + LEGEND_LINE * 0.4f;
    glLineWidth(line == 0 ? 2.0f : 3.0f);
    setColour(line == 2 ? COLOUR_IN_PLACE : COLOUR_GHOST);
    if (line == 1) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(3, 0x0F0F);
    }
    if (line == 0) {
        glBegin(GL_LINES);
        glVertex2f(x, mid);
        glVertex2f(x + LEGEND_SAMPLE - 6.0f, mid);
        glEnd();
    } else {
        glBegin(GL_LINE_LOOP);
        glVertex2f(x + 2.0f, mid - 5.0f);
        glVertex2f(x + 14.0f, mid - 5.0f);
        glVertex2f(x + 14.0f, mid + 5.0f);
        glVertex2f(x + 2.0f, mid + 5.0f);
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

void drawLegend(const LabelBox &box)
{
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glRectf(box.x, box.y, box.x + box.width, box.y + box.height);
    for (int i = 0; i < LEGEND_LINES; i++) {
        const float y = box.y + box.height - LEGEND_PAD - (i + 1) * LEGEND_LINE;
        drawSample(i, box.x + LEGEND_PAD, y);
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos2f(box.x + LEGEND_PAD + LEGEND_SAMPLE, y + LABEL_DESCENT);
        drawSceneText(LABEL_FONT, sceneWord(LEGEND_TEXTS[i]));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing the labels
//-----------------------------------------------------------------------------

// Dark under light, a pixel apart: readable on any table; a thin leader to
// the part where the label had to move away from it.
void drawPlacedLabel(const LabelBox &l, const char *text)
{
    const float nearX = std::max(l.x, std::min(l.anchorX, l.x + l.width));
    const float nearY = std::max(l.y, std::min(l.anchorY, l.y + l.height));
    if (std::hypot(nearX - l.anchorX, nearY - l.anchorY) > LEADER_SLACK) {
        glLineWidth(1.0f);
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_LINES);
        glVertex2f(l.anchorX, l.anchorY);
        glVertex2f(nearX, nearY);
        glEnd();
    }
    glColor3f(0.0f, 0.0f, 0.0f);
    glRasterPos2f(l.x + 2.0f, l.y + LABEL_DESCENT - 1.0f);
    drawSceneText(LABEL_FONT, text);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2f(l.x + 1.0f, l.y + LABEL_DESCENT);
    drawSceneText(LABEL_FONT, text);
}

// The labels' places to the debugger output (window pixels, y down, as the
// panel logs its items) whenever one moved, for scripted tests.
void logLabels(const GLint viewport[4])
{
    static int logged[MAX_LABELS][4];
    static int loggedCount = -1;
    const int windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    int now[MAX_LABELS][4];
    bool moved = gLabelCount != loggedCount;
    for (int i = 0; i < gLabelCount; i++) {
        const LabelBox &l = gLabels[i];
        now[i][0] = viewport[0] + static_cast<int>(l.x);
        now[i][1] = windowHeight - (viewport[1] + static_cast<int>(l.y + l.height));
        now[i][2] = static_cast<int>(l.width);
        now[i][3] = static_cast<int>(l.height);
        for (int k = 0; k < 4; k++)
            moved = moved || now[i][k] != logged[i][k];
    }
    if (!moved)
        return;
    debugPrint("ghost labels in the video at (%d, %d) size (%d, %d)\n", viewport[0],
               windowHeight - viewport[1] - viewport[3], viewport[2], viewport[3]);
    for (int i = 0; i < gLabelCount; i++) {
        debugPrint("ghost %s \"%s\" at (%d, %d) size (%d, %d)\n", i == 0 ? "legend" : i < gFixedCount ? "inset" : "label",
                   i == 0 ? "legend" : gLabelTexts[i], now[i][0], now[i][1], now[i][2], now[i][3]);
        std::copy(now[i], now[i] + 4, logged[i]);
    }
    loggedCount = gLabelCount;
}

void drawLabels()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    layOutLabels(gLabels, gLabelCount, gFixedCount, 0.0f, 0.0f, static_cast<float>(viewport[2]),
                 static_cast<float>(viewport[3]));
    beginFlatOverlay(0, viewport[2], 0, viewport[3]);
    drawLegend(gLabels[0]);
    for (int i = gFixedCount; i < gLabelCount; i++)
        drawPlacedLabel(gLabels[i], gLabelTexts[i]);
    endFlatOverlay();
    logLabels(viewport);
}

//-----------------------------------------------------------------------------
// [SECTION] Captions and the frame's draws
//-----------------------------------------------------------------------------

void drawCaption(int line, const char *text)
{
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    const int width = sceneTextWidth(CAPTION_FONT, text);
    const int y = CAPTION_LINE * (line + 1);
    glRecti(4, y - 18, 16 + width, y + 6);
    glColor3f(1.0f, 0.85f, 0.2f);
    glRasterPos2i(10, y);
    drawSceneText(CAPTION_FONT, text);
}

}  // namespace

void drawReferenceGhosts()
{
    if (!gShowReferenceBench || !gFrameGhosts.laserSeen)
        return;
    for (int i = 0; i < gFrameGhosts.count; i++)
        if (!gFrameGhosts.ghost[i].inPlace)
            drawGhostModel(gFrameGhosts.ghost[i]);
    glDisable(GL_LIGHTING);
    // Lines and labels stay in front of every model.
    glDisable(GL_DEPTH_TEST);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    startLabels(static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    for (int i = 0; i < gFrameGhosts.count; i++)
        drawGhostMarks(gFrameGhosts.ghost[i]);
    drawLabels();
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
}

void drawGuideCaptions()
{
    const char *lines[2 + BEAM_COUNT];
    int count = 0;
    const bool comparing = gShowReferenceBench && gFrameGhosts.method >= 0;
    if (comparing && !gFrameGhosts.laserSeen)
        lines[count++] = sceneWord(LASER_MARKER_NEEDED);
    else if (comparing && !gFrameGhosts.hasSection)
        lines[count++] = sceneWord(N_("The layout file has no reference bench for this method"));
    // Over the video only while the light is on; the panel lists them always.
    const char(*warnings)[STRAY_WARNING_SIZE] = strayWarningsShown(sceneTextsTranslated());
    for (int i = 0; laserOn && i < gStrayWarningCount; i++)
        lines[count++] = warnings[i];
    if (count == 0)
        return;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Window pixels, y up from the bottom of the scene: captions sit low.
    beginFlatOverlay(0, viewport[2], 0, viewport[3]);
    for (int i = 0; i < count; i++)
        drawCaption(count - 1 - i, lines[i]);
    endFlatOverlay();
}
