// The flat pictures over each frame and the mascot view.
//
// [SECTION] Marker outlines and the power box
// [SECTION] The mascot view

#include "render/overlays.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ar/util.h"
#include "assets/mqo_bounds.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/power_polarisation.h"
#include "platform/palette.h"
#include "platform/translate.h"
#include "render/component_model.h"
#include "render/pose_matrix.h"
#include "render/main_window.h"
#include "render/scene_text.h"

//-----------------------------------------------------------------------------
// [SECTION] Marker outlines and the power box
//-----------------------------------------------------------------------------

namespace {

const double OUTLINE_WIDTH = 4.0;   // pixels
const int POWER_TEXT_SIZE = 50;     // at most 49 characters and the terminator

// Text box, normalised device coordinates: the text origin and the scale of
// the box's unit square.
const double TEXT_ORIGIN_X = -0.98;  // just inside the left edge
const double TEXT_ORIGIN_Y = 0.93;   // the first baseline, one line step below the top edge
const double BOX_SCALE = 0.02;
const double BOX_LEFT = -1, BOX_RIGHT = 26, BOX_BOTTOM = -1, BOX_TOP = 3;   // in BOX_SCALE units
const double LINE_STEP = 0.07;  // down per line of Times 24

}  // namespace

void drawMarkerFrame(const double pose[3][4], double w, double r, double g, double b,
                     double lineWidth)
{
    glPushMatrix();
    loadPoseMatrix(pose);
    glColor3d(r, g, b);
    glLineWidth(static_cast<GLfloat>(lineWidth));
    glTranslated(-w / 2, -w / 2, 0);
    glBegin(GL_LINE_LOOP);
    glVertex3d(0, 0, 0);
    glVertex3d(w, 0, 0);
    glVertex3d(w, w, 0);
    glVertex3d(0, w, 0);
    glEnd();
    glPopMatrix();
}

void drawMarkerOutlines()
{
    const PaletteRgb rgb = paletteColour(COLOUR_MARKER_OUTLINE);
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_visible)
            drawMarkerFrame(drawnPose(i), gMarkerObjects[i].m_pattWidth, rgb.r, rgb.g, rgb.b, OUTLINE_WIDTH);
}

void drawTextBox(const char *text)
{
    glColor3d(0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glPushMatrix();
    glColor3d(1, 1, 1);
    glTranslated(TEXT_ORIGIN_X, TEXT_ORIGIN_Y, 0);
    glScaled(BOX_SCALE, BOX_SCALE, 0.1);
    glBegin(GL_QUADS);
    glVertex2d(BOX_LEFT, BOX_BOTTOM);
    glVertex2d(BOX_LEFT, BOX_TOP);
    glVertex2d(BOX_RIGHT, BOX_TOP);
    glVertex2d(BOX_RIGHT, BOX_BOTTOM);
    glEnd();
    glPopMatrix();
    coverSceneTexts(TEXT_ORIGIN_X + BOX_LEFT * BOX_SCALE, TEXT_ORIGIN_Y + BOX_BOTTOM * BOX_SCALE,
                    TEXT_ORIGIN_X + BOX_RIGHT * BOX_SCALE, TEXT_ORIGIN_Y + BOX_TOP * BOX_SCALE);

    glColor3d(0, 0, 0);
    glPushMatrix();
    glTranslated(TEXT_ORIGIN_X, TEXT_ORIGIN_Y, 0);
    glDisable(GL_DEPTH_TEST);
    for (const char *line = text;; line++) {
        const char *end = std::strchr(line, '\n');
        // Drawn every frame the power shows: a line of its own without the heap.
        char part[SCENE_TEXT_SIZE];
        std::snprintf(part, sizeof part, "%.*s", static_cast<int>(end ? end - line : std::strlen(line)), line);
        glRasterPos2d(0, 0);
        drawSceneText(GLUT_BITMAP_TIMES_ROMAN_24, part);
        if (!end)
            break;
        glTranslated(0, -LINE_STEP, 0);
        line = end;
    }
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

void drawPowerText()
{
    if (opticalPower == 0)
        return;
    char text[POWER_TEXT_SIZE];
    std::snprintf(text, sizeof text, sceneWord(N_("opticalPower:%.2f[uW/cm2]")), opticalPower);
    drawTextBox(text);
}

//-----------------------------------------------------------------------------
// [SECTION] The mascot view
//-----------------------------------------------------------------------------

namespace {

// A marker never seen has an all-zero pose.
bool poseKnown(const double pose[3][4])
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (pose[r][c] != 0.0)
                return true;
    return false;
}

// The viewpoint on the line from plate 1 towards the mascot's centre, level
// with it: at the plate, or as far back as the whole mascot needs to fit the
// picture. Plate frame in, GL model-view out (current matrix).
void lookFromPlate(const double target[3], double radius)
{
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Half the narrower field of view of the camera projection.
    const double tanHalf = 1.0 / std::max(std::fabs(projection[0]), std::fabs(projection[5]));
    const double fitDistance = radius / std::sin(std::atan(tanHalf));

    double dx = target[0], dy = target[1];
    double distance = std::hypot(dx, dy);
    if (distance < 1.0) {   // plate and mascot on one spot: look along the plate's y
        dx = 0.0;
        dy = 1.0;
    } else {
        dx /= distance;
        dy /= distance;
    }
    distance = std::max(distance, fitDistance);
    gluLookAt(target[0] - dx * distance, target[1] - dy * distance, target[2], target[0], target[1], target[2],
              0.0, 0.0, 1.0);
}

}  // namespace

void drawMascotView()
{
    makeMainWindowCurrent();
    // The picture of this frame goes, in the scene's viewport only (the
    // letterbox bands stay black); its depths go too, or the models drawn
    // before would hide the mascot.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const MqoModel *mascot = gMarkerObjects[MK_OBJECT].m_model;
    float low[3], high[3];
    double plateInverse[3][4];
    double rel[3][4];
    const CObject &plate = gMarkerObjects[MK_HOLOGRAM_1];
    const CObject &object = gMarkerObjects[MK_OBJECT];
    if (!mqoModelBounds(mascot, low, high) || !poseKnown(plate.m_pattTrans) || !poseKnown(object.m_pattTrans))
        return;
    arUtilMatInv(plate.m_pattTrans, plateInverse);
    // The object's pose in the plate's frame (z up from the table).
    arUtilMatMul(plateInverse, object.m_pattTrans, rel);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The mascot's centre in the object's frame, placed as on the bench.
    glLoadIdentity();
    applyComponentModelTransform(MK_OBJECT, 0, 0, 0, 0);
    double place[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, place);
    double centre[3], inObject[3], target[3];
    double radius = 0.0;
    for (int k = 0; k < 3; k++) {
        centre[k] = (low[k] + high[k]) / 2.0;
        radius += (high[k] - low[k]) * (high[k] - low[k]) / 4.0;
    }
    radius = std::sqrt(radius);
    for (int r = 0; r < 3; r++)
        inObject[r] = place[r] * centre[0] + place[r + 4] * centre[1] + place[r + 8] * centre[2] + place[r + 12];
    for (int r = 0; r < 3; r++)
        target[r] = rel[r][0] * inObject[0] + rel[r][1] * inObject[1] + rel[r][2] * inObject[2] + rel[r][3];

    glLoadIdentity();
    lookFromPlate(target, radius);
    const double objectInPlate[16] = {rel[0][0], rel[1][0], rel[2][0], 0, rel[0][1], rel[1][1], rel[2][1], 0,
                                      rel[0][2], rel[1][2], rel[2][2], 0, rel[0][3], rel[1][3], rel[2][3], 1};
    glMultMatrixd(objectInPlate);
    drawComponentModel(MK_OBJECT, 0, 0, 0, 0);
    glPopMatrix();
}
