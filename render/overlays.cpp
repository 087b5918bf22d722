#include "render/overlays.h"

#include <GL/freeglut.h>
#include <cstdio>

#include "ar/util.h"
#include "assets/mqo_draw.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/power_polarisation.h"
#include "render/pose_matrix.h"
#include "render/main_window.h"

namespace {

const double OUTLINE_WIDTH = 4.0;   // pixels
const int POWER_TEXT_SIZE = 50;     // at most 49 characters and the terminator

// Text box, normalised device coordinates: the text origin and the scale of
// the box's unit square.
const double TEXT_ORIGIN_X = -0.98;
const double TEXT_ORIGIN_Y = 0.93;
const double BOX_SCALE = 0.02;
const double LINE_STEP = 0.07;

// The mascot as a camera on the plate's marker sees it: a half turn about x,
// then shifted onto its stand.
const double MASCOT_SHIFT_Z = -80.0;
const double MASCOT_SHIFT_Y = -140.0;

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
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_visible)
            drawMarkerFrame(drawnPose(i), gMarkerObjects[i].m_pattWidth, 0, 1, 0, OUTLINE_WIDTH);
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
    glVertex2d(-1, -1);
    glVertex2d(-1, 3);
    glVertex2d(26, 3);
    glVertex2d(26, -1);
    glEnd();
    glPopMatrix();

    glColor3d(0, 0, 0);
    glPushMatrix();
    glTranslated(TEXT_ORIGIN_X, TEXT_ORIGIN_Y, 0);
    glRasterPos2d(0, 0);
    glDisable(GL_DEPTH_TEST);
    for (const char *c = text; *c; c++) {
        if (*c == '\n') {
            glTranslated(0, -LINE_STEP, 0);
            glRasterPos2d(0, 0);
        } else {
            glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, static_cast<unsigned char>(*c));
        }
    }
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

void drawPowerText()
{
    if (opticalPower == 0)
        return;
    char text[POWER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "opticalPower:%.2f[uW/cm2]", opticalPower);
    drawTextBox(text);
}

void drawMascotView()
{
    makeMainWindowCurrent();
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    double plateInverse[3][4];
    double rel[3][4];
    arUtilMatInv(gMarkerObjects[MK_HOLOGRAM_1].m_pattTrans, plateInverse);
    arUtilMatMul(plateInverse, gMarkerObjects[MK_OBJECT].m_pattTrans, rel);

    glPushMatrix();
    loadPoseMatrix(rel);
    glPushMatrix();
    glRotated(180, 1, 0, 0);
    glTranslated(0, 0, MASCOT_SHIFT_Z);
    glTranslated(0, MASCOT_SHIFT_Y, 0);
    mqoDrawModel(gMarkerObjects[MK_OBJECT].m_model);
    glPopMatrix();
    glPopMatrix();
}
