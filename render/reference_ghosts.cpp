#include "render/reference_ghosts.h"

#include <GL/freeglut.h>

#include "assets/mqo_model.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "markers/marker_table.h"
#include "optics/live_variables.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "render/component_model.h"
#include "render/flat_overlay.h"
#include "render/scene_text.h"

namespace {

const unsigned char GHOST_OPACITY = 90;   // of 255: the video shows through
const double GHOST_LINE_LIFT = 1.0;       // mm above the table
const double LABEL_HEIGHT = 45.0;         // mm above the table
const double RING_HALF = 18.0;            // mm, half the side of the in-place ring
void *const LABEL_FONT = GLUT_BITMAP_HELVETICA_12;
void *const CAPTION_FONT = GLUT_BITMAP_HELVETICA_18;
const int CAPTION_LINE = 24;              // px
const char *const IN_PLACE_WORD = N_("OK");   // beside the ring of a component in place

void drawGhostModel(const Ghost &g)
{
    MqoModel *model = gMarkerObjects[g.element].m_model;
    if (!model)
        return;
    const unsigned char opacity = model->opacity;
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

// Dark under light, a pixel apart: readable on any table.
void drawLabel(double x, double y, const char *text)
{
    glColor3f(0.0f, 0.0f, 0.0f);
    glRasterPos3d(x, y, LABEL_HEIGHT);
    glBitmap(0, 0, 0, 0, 1, -1, nullptr);
    drawSceneText(LABEL_FONT, text);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos3d(x, y, LABEL_HEIGHT);
    drawSceneText(LABEL_FONT, text);
}

void drawGhostMarks(const Ghost &g)
{
    if (g.inPlace) {
        drawRing(g, COLOUR_IN_PLACE, false);
        drawLabel(g.x + RING_HALF, g.y + RING_HALF, sceneWord(IN_PLACE_WORD));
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
    drawLabel(g.x, g.y, label);
}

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
    for (int i = 0; i < gFrameGhosts.count; i++)
        drawGhostMarks(gFrameGhosts.ghost[i]);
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
