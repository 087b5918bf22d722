/*
 * Gives render tests a GL window shared by a suite, a fresh program state for each test, and a way
 * to ask what colour lies at a point of the table. Tests write poses, element places and models
 * into the program's globals, renderFrame draws them and reads the pixels back, and the counting
 * helpers project a table point to find the patch to examine. The same camera exists twice, as
 * gCameraFromTable with the constants here and as gCameraParam for the drawing, and the two must
 * agree or the helpers look in the wrong place.
 */
#include "render_fixture.h"

#include "render/beam_batch.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/display_flags.h"
#include "ar/gl.h"
#include "assets/mqo_model.h"
#include "assets/texture_pool.h"
#include "evaluation/fringes.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/reference_bench.h"
#include "markers/angle_units.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/beam_trace.h"
#include "optics/live_variables.h"
#include "render/main_window.h"
#include "render/scene.h"

// The key handling and the start-up own these switches and the window id; the
// drawing only reads them, so the tests set them directly.

int RenderTest::sWindow = 0;

namespace {

// A 640x480 camera without skew or distortion, seeing the table obliquely:
// 30 degrees from the vertical, 800 mm from the table point (0, 200) of the
// laser frame, which lands at the image centre. The view reaches from just
// behind the laser (y -60) to about y 520 at the beams' height.
const double FOCAL = 700.0;
// The middle of pixel indices 0 to 639, (640 - 1) / 2; CENTRE_Y is likewise (480 - 1) / 2.
const double CENTRE_X = 319.5;
const double CENTRE_Y = 239.5;
const double TILT = 30.0;
const double DISTANCE = 800.0;
const double AIM[3] = {0, 200, 0};

// Camera-from-table rotation rows (camera x right, y down, z forward) and
// translation.
double gCameraFromTable[3][4];

// The translation is minus the rotation times the camera's position. Here the camera stands at (0,
// -200, 692.8), which gives (0, 173.2, 700), so the aim point lands at (0, 0, 800), straight
// ahead. Must run before tablePose or project is used.
void makeCameraFromTable()
{
    const double s = std::sin(TILT * RAD_PER_DEG);
    const double c = std::cos(TILT * RAD_PER_DEG);
    const double rows[3][3] = {{1, 0, 0}, {0, -c, -s}, {0, s, -c}};
    const double camera[3] = {AIM[0], AIM[1] - DISTANCE * s, AIM[2] + DISTANCE * c};
    for (int r = 0; r < 3; r++) {
        gCameraFromTable[r][3] = 0;
        for (int k = 0; k < 3; k++) {
            gCameraFromTable[r][k] = rows[r][k];
            gCameraFromTable[r][3] -= rows[r][k] * camera[k];
        }
    }
}

// The memset leaves the distortion coefficient dist_factor[2] at 0; the scale in dist_factor[3]
// then has to be set to 1.
void setCamera()
{
    ARParam &p = gCameraParam.m_cparam;
    std::memset(&p, 0, sizeof p);
    p.xsize = VIEW_WIDTH;
    p.ysize = VIEW_HEIGHT;
    p.mat[0][0] = FOCAL;
    p.mat[0][2] = CENTRE_X;
    p.mat[1][1] = FOCAL;
    p.mat[1][2] = CENTRE_Y;
    p.mat[2][2] = 1;
    p.dist_factor[0] = CENTRE_X;
    p.dist_factor[1] = CENTRE_Y;
    p.dist_factor[3] = 1;
}

// The path is relative, so the tests must run from the directory that holds tests/.
std::string fixturePath(const char *fileName)
{
    return std::string("tests/render/data/") + fileName;
}

}  // namespace

void RenderTest::SetUpTestSuite()
{
    sWindow = glHarnessCreateWindow(VIEW_WIDTH, VIEW_HEIGHT, "render-test");
    ASSERT_GT(sWindow, 0);
    makeCameraFromTable();
    mqoResetLoader();
    mqoInitLoader();
}

// The pool is cleared before the window goes, because GL objects can only be released while their
// context exists.
void RenderTest::TearDownTestSuite()
{
    mqoClearTexturePool();
    glHarnessDestroyWindow(sWindow);
    sWindow = 0;
}

// The window outlives a single test, so it is made current again and the globals are reset here.
// The guide's state is not: tests that touch it call resetGuideState themselves.
void RenderTest::SetUp()
{
    ASSERT_GT(sWindow, 0);
    glutSetWindow(sWindow);
    resetMarkerTable();
    initOpticalTables();
    resetLiveVariables();
    resetFringes();
    resetBeamBatch();
    setCamera();
    m_drawAnnotationFlg = 1;
    gShowMascotView = 0;
    gMainWindow = sWindow;
}

// mModels owns the models and the marker table only borrows them, so both pointers are cleared. A
// GL error raised during the test shows up here, not at the call that caused it.
void RenderTest::TearDown()
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        mqoDeleteModel(mModels[i]);
        std::free(mModels[i]);
        mModels[i] = nullptr;
        gMarkerObjects[i].m_model = nullptr;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Multiplies the camera matrix by a turn about the table's z and a shift to (x, y). At angle 90
// the marker's x axis points along the table's y; a marker at (0, 200) gets the translation (0, 0,
// 800).
void RenderTest::tablePose(double x, double y, double angle, double pose[3][4])
{
    const double c = std::cos(angle * RAD_PER_DEG);
    const double s = std::sin(angle * RAD_PER_DEG);
    const double turn[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double at[3] = {x, y, 0};
    for (int r = 0; r < 3; r++) {
        pose[r][3] = gCameraFromTable[r][3];
        for (int k = 0; k < 3; k++) {
            pose[r][k] = 0;
            for (int j = 0; j < 3; j++)
                pose[r][k] += gCameraFromTable[r][j] * turn[j][k];
            pose[r][3] += gCameraFromTable[r][k] * at[k];
        }
    }
}

void RenderTest::placeMarker(int index, double x, double y, double angle)
{
    tablePose(x, y, angle, gMarkerObjects[index].m_pattTrans);
    gMarkerObjects[index].m_visible = 1;
}

// Leaves the marker's pose and visibility alone, so a test can put an element and its marker in
// different places.
void RenderTest::placeElement(int index, double x, double y, double angle)
{
    elementTable[index].x = x;
    elementTable[index].y = y;
    elementTable[index].z = 0;
    elementTable[index].angle = angle;
}

void RenderTest::seeLaser()
{
    placeMarker(MK_LASER, 0, 0, 0);
    laserMarkerVisible = 1;
    laserOn = true;
}

void RenderTest::resetGuideState()
{
    resetGuideSettings();
    resetGuideFrame();
    resetReferenceBench();
    resetPoseFilter();
}

void RenderTest::giveModel(int index, const char *fileName)
{
    loadModel(index, fixturePath(fileName).c_str(), 1.0);
}

// Frees the model held at this index first, so an index can be loaded repeatedly. The fatal
// assertion leaves only this function, not the calling test.
void RenderTest::loadModel(int index, const char *path, double scale)
{
    mqoDeleteModel(mModels[index]);
    std::free(mModels[index]);
    mModels[index] = mqoCreateModel(path, scale);
    ASSERT_NE(mModels[index], nullptr) << path;
    gMarkerObjects[index].m_model = mModels[index];
}

void RenderTest::project(const double p[3], double &x, double &y)
{
    double c[3];
    for (int r = 0; r < 3; r++)
        c[r] = gCameraFromTable[r][0] * p[0] + gCameraFromTable[r][1] * p[1] +
               gCameraFromTable[r][2] * p[2] + gCameraFromTable[r][3];
    const double u = FOCAL * c[0] / c[2] + CENTRE_X;
    const double v = FOCAL * c[1] / c[2] + CENTRE_Y;
    // The projection maps pixel 0 and pixel size - 1 to the viewport's edges.
    x = u * VIEW_WIDTH / (VIEW_WIDTH - 1);
    // Pixel 479 goes to 480, and the image centre 239.5 to 240.
    y = v * VIEW_HEIGHT / (VIEW_HEIGHT - 1);
}

GlPixels RenderTest::renderFrame(const std::string &name)
{
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadCameraProjection();
    glLoadIdentity();
    drawScene();
    // drawScene ends with the swap; llvmpipe swaps by copying, so the back
    // buffer still holds the frame (its front buffer reads back black).
    GlPixels pixels = glHarnessReadBack();
    // A googletest ASSERT needs a void function, so a failed write is recorded and the frame is
    // still returned.
    EXPECT_TRUE(glHarnessWritePng(pixels, glHarnessOutputDir() + "/render_" + name + ".png"));
    return pixels;
}

bool RenderTest::is(const unsigned char *rgb, PixelClass c)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    switch (c) {
    case BACKGROUND:
        // The clear colour 0.1 is 25.5 of 255, which may be stored as 25 or 26.
        return std::abs(r - 26) <= 1 && std::abs(g - 26) <= 1 && std::abs(b - 26) <= 1;
    case OUTLINE_GREEN:
        return g > 200 && r < 60 && b < 60;
    case BEAM_RED:
        // The limit of 40 on green and blue leaves room for the background's 26 showing through,
        // while red above 50 keeps plain background out.
        return r > 50 && g < 40 && b < 40;
    case BEAM_BLUE:
        return b > 50 && r < 40 && g < 40;
    case MODEL_MAGENTA:
        return r > 200 && b > 200 && g < 60;
    case MODEL_CYAN:
        return g > 200 && b > 200 && r < 60;
    case BOX_WHITE:
        return r > 240 && g > 240 && b > 240;
    case TEXT_BLACK:
        return r < 15 && g < 15 && b < 15;
    }
    return false;
}

// Both corners are included and the rectangle is clipped to the picture; one wholly outside counts
// 0.
int RenderTest::countInRect(const GlPixels &pixels, int x0, int y0, int x1, int y1, PixelClass c)
{
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, pixels.height - 1); y++)
        for (int x = std::max(x0, 0); x <= std::min(x1, pixels.width - 1); x++)
            n += is(pixels.at(x, y), c) ? 1 : 0;
    return n;
}

int RenderTest::countNear(const GlPixels &pixels, const double p[3], int radius, PixelClass c)
{
    double x, y;
    project(p, x, y);
    // Floor, unlike a cast, takes -0.5 to pixel -1 rather than to 0 inside the picture.
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    return countInRect(pixels, cx - radius, cy - radius, cx + radius, cy + radius, c);
}

int RenderTest::count(const GlPixels &pixels, PixelClass c)
{
    return countInRect(pixels, 0, 0, pixels.width - 1, pixels.height - 1, c);
}
