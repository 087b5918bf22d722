// The drawing of one frame over the video.
//
// [SECTION] Markers and their models
// [SECTION] The frame - projection, lights, the bench

#include "render/scene.h"

#include <GL/freeglut.h>

#include "render/display_flags.h"
#include "ar/gl.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "render/beam_drawing.h"
#include "render/component_model.h"
#include "render/lights.h"
#include "render/main_window.h"
#include "render/overlays.h"
#include "render/plan_inset.h"
#include "render/pose_matrix.h"
#include "render/reconstructed_image.h"
#include "render/reference_ghosts.h"
#include "render/video_caption.h"

//-----------------------------------------------------------------------------
// [SECTION] Markers and their models
//-----------------------------------------------------------------------------

namespace {

const double NEAR_PLANE = 0.1;          // mm, nearer than any part the camera films
const double FAR_PLANE = 10000.0;       // mm, 10 m: beyond any table the camera films
const double LASER_MODEL_BACK = -40.0;  // mm: the laser body sits behind its marker, opposite the beam

// Components drawBench draws, in this order; the dials, the switch, the reset
// and the hologram-mode markers have no place on the bench.
const int BENCH_COMPONENTS[] = {
    MK_POL_MIRROR,       MK_POWER_METER,      MK_PBS,          MK_MIRROR_1,         MK_MIRROR_2,
    MK_HOLOGRAM_1,       MK_OBJECT,           MK_COLLIMATE_LENS_3, MK_COLLIMATE_LENS_1,
    MK_OBJECT_LENS_1,    MK_OBJECT_LENS_2,    MK_WAVE_PLATE_1, MK_WAVE_PLATE_2,     MK_POLARIZER_1,
    MK_MIRROR_3,         MK_HOLOGRAM_2,       MK_COLLIMATE_LENS_2, MK_SHIELDING_SLAB,
};

const int LASER_OBJECT_ID = 1003;  // the laser marker's object id (1000 plus its index)

// Object ids whose model is drawn on their own marker while the laser marker
// is hidden. The dials (1017, 1018, 1020), the hologram-mode marker (1011),
// the switch (1000) and the reset marker (1099) have none.
bool drawsOwnModel(int objectId)
{
    switch (objectId) {
    case 1001: case 1002:
    case 1004: case 1005: case 1006: case 1007: case 1008: case 1009: case 1010:
    case 1012: case 1013: case 1014: case 1015: case 1016:
    case 1019:
    case 1021: case 1022: case 1023: case 1024:
        return true;
    default:
        return false;
    }
}

// The laser marker carries the whole bench and, while the laser is on, the
// light: the image a recorded plate reconstructs, then both beams.
void drawLaserMarkerScene()
{
    drawBench();
    drawReferenceGhosts();
    if (!laserOn)
        return;
    drawReconstructedImages();
    drawBeam(0);
    drawBeam(1);
}

void drawMarkerScenes()
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        const CObject &marker = gMarkerObjects[i];
        if (!marker.m_visible)
            continue;
        glPushMatrix();
        loadPoseMatrix(drawnPose(i));
        if (marker.m_objectId == LASER_OBJECT_ID)
            drawLaserMarkerScene();
        else if (drawsOwnModel(marker.m_objectId) && !laserMarkerVisible)
            drawComponentModel(i, 0, 0, 0, 0);
        glPopMatrix();
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The frame
//-----------------------------------------------------------------------------

void (*gDrawOverScene)() = nullptr;

void drawScene()
{
    drawMarkerOutlines();
    if (m_drawAnnotationFlg) {
        setupCameraAndLights();
        drawMarkerScenes();
        if (gShowMascotView)
            drawMascotView();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glutPostRedisplay();
        makeMainWindowCurrent();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    drawPlanInset();
    drawGuideCaptions();
    drawPowerText();
    drawVideoCaption();
    if (gDrawOverScene)
        gDrawOverScene();
    glutSwapBuffers();
}

void loadCameraProjection()
{
    double projection[16];
    arglCameraFrustumRH(&gCameraParam.m_cparam, NEAR_PLANE, FAR_PLANE, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
}

void setupCameraAndLights()
{
    loadCameraProjection();
    glLoadIdentity();
    glPushMatrix();
    applyLights();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glPopMatrix();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
}

void drawBench()
{
    drawComponentModel(MK_LASER, 0, LASER_MODEL_BACK, 0, 0);
    for (int i : BENCH_COMPONENTS) {
        const OpticalElement &e = elementTable[i];
        if (e.x != 0.0)
            drawComponentModel(i, e.x, e.y, e.z, e.angle);
    }
}
