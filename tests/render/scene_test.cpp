#include "render_fixture.h"

#include <GL/gl.h>

#include "render/display_flags.h"
#include "markers/marker_table.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

using SceneTest = RenderTest;

// Centre of the 20-mm fixture box standing at (x, y) of the laser frame.
struct BoxCentre {
    double p[3];
    BoxCentre(double x, double y) : p{x, y, 10} {}
};

// The object's model stands 18 mm higher and is turned a quarter turn about
// its own z first: the box, built standing on its base, lies on its side
// with its centre 10 mm out along the table's x.
BoxCentre objectBoxCentre(double x, double y)
{
    BoxCentre c(x + 10, y);
    c.p[2] = 18;
    return c;
}

// A box fully drawn at p covers the whole 7x7 patch around its projection.
const int PATCH = 3;
const int FULL_PATCH = (2 * PATCH + 1) * (2 * PATCH + 1);

TEST_F(SceneTest, BenchModelsStandWhereTheElementTableSaysWhileTheLaserIsSeen)
{
    giveModel(MK_LASER, "magenta_box.mqo");
    giveModel(MK_MIRROR_1, "magenta_box.mqo");
    giveModel(MK_MIRROR_2, "magenta_box.mqo");
    giveModel(MK_OBJECT, "cyan_box.mqo");
    seeLaser();
    laserOn = false;
    // The markers lie elsewhere: the bench follows the element table.
    placeMarker(MK_MIRROR_1, -150, 80, 0);
    placeElement(MK_MIRROR_1, 120, 220, 30);
    placeMarker(MK_OBJECT, 150, 60, 0);
    placeElement(MK_OBJECT, -80, 260, 0);
    // x exactly 0: not on the bench, whatever y says.
    placeMarker(MK_MIRROR_2, -60, 120, 0);
    placeElement(MK_MIRROR_2, 0, 180, 0);

    GlPixels frame = renderFrame("bench_models");
    EXPECT_GE(countNear(frame, BoxCentre(120, 220).p, PATCH, MODEL_MAGENTA), FULL_PATCH - 4);
    EXPECT_GE(countNear(frame, BoxCentre(0, -40).p, PATCH, MODEL_MAGENTA), FULL_PATCH - 4)
        << "the laser body sits 40 mm behind its marker";
    EXPECT_GE(countNear(frame, objectBoxCentre(-80, 260).p, PATCH, MODEL_CYAN), FULL_PATCH - 4)
        << "the object stands 18 mm higher, turned";
    EXPECT_EQ(countNear(frame, BoxCentre(-150, 80).p, 10, MODEL_MAGENTA), 0);
    EXPECT_EQ(countNear(frame, BoxCentre(150, 60).p, 10, MODEL_CYAN), 0);
    EXPECT_EQ(countNear(frame, BoxCentre(0, 180).p, 10, MODEL_MAGENTA), 0);
    EXPECT_EQ(countNear(frame, BoxCentre(-60, 120).p, 10, MODEL_MAGENTA), 0);
}

TEST_F(SceneTest, TheBenchTurnsEachModelByItsFacingAngle)
{
    // A box 20 mm wide turned by 45 degrees reaches 14 mm out along the
    // table's axes; unturned only 10 mm.
    giveModel(MK_MIRROR_1, "magenta_box.mqo");
    seeLaser();
    laserOn = false;
    placeElement(MK_MIRROR_1, 0.5, 200, 0);
    GlPixels straight = renderFrame("bench_unturned");
    placeElement(MK_MIRROR_1, 0.5, 200, 45);
    GlPixels turned = renderFrame("bench_turned");
    const double side[3] = {0.5 + 12.5, 200, 0.5};
    EXPECT_EQ(countNear(straight, side, 1, MODEL_MAGENTA), 0);
    EXPECT_GT(countNear(turned, side, 1, MODEL_MAGENTA), 0);
}

TEST_F(SceneTest, WithTheLaserHiddenEachComponentStandsOnItsOwnMarker)
{
    // Which markers carry their own model; the dials, the switch, the reset
    // and the hologram-mode markers never do, even when a model is loaded.
    struct Case {
        int index;
        bool drawn;
    };
    const Case cases[] = {
        {MK_SWITCH, false},          {MK_POL_MIRROR, true},          {MK_POWER_METER, true},
        {MK_PBS, true},              {MK_MIRROR_1, true},            {MK_MIRROR_2, true},
        {MK_HOLOGRAM_1, true},       {MK_OBJECT, true},              {MK_RESET, false},
        {MK_COLLIMATE_LENS_3, true}, {MK_HOLO_MODE, false},          {MK_COLLIMATE_LENS_1, true},
        {MK_OBJECT_LENS_1, true},    {MK_OBJECT_LENS_2, true},       {MK_WAVE_PLATE_1, true},
        {MK_WAVE_PLATE_2, true},     {MK_WAVE_PLATE_ANGLE_1, false}, {MK_WAVE_PLATE_ANGLE_2, false},
        {MK_POLARIZER_1, true},      {MK_POLARIZER_ANGLE_1, false},  {MK_MIRROR_3, true},
        {MK_HOLOGRAM_2, true},       {MK_COLLIMATE_LENS_2, true},    {MK_SHIELDING_SLAB, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        giveModel(c.index, "magenta_box.mqo");
        placeMarker(c.index, -100, 200, 0);
        // Its element stands elsewhere; without the laser marker that place is not used.
        placeElement(c.index, 100, 200, 0);
        laserOn = true;
        GlPixels frame = renderFrame("own_marker_" + std::to_string(c.index));
        const bool object = c.index == MK_OBJECT;
        const BoxCentre own = object ? objectBoxCentre(-100, 200) : BoxCentre(-100, 200);
        const BoxCentre bench = object ? objectBoxCentre(100, 200) : BoxCentre(100, 200);
        const int onOwn = countNear(frame, own.p, PATCH, MODEL_MAGENTA);
        if (c.drawn)
            EXPECT_GE(onOwn, FULL_PATCH - 4);
        else
            EXPECT_EQ(onOwn, 0);
        EXPECT_EQ(countNear(frame, bench.p, 10, MODEL_MAGENTA), 0);
        gMarkerObjects[c.index].m_visible = 0;
    }
}

TEST_F(SceneTest, OnlyTheLaserFlagOfTheFrameDecidesBenchOrOwnMarkers)
{
    // laserMarkerVisible is the frame update's copy; with it off the models
    // go back onto their markers even while the laser marker's pose is drawn.
    giveModel(MK_MIRROR_1, "magenta_box.mqo");
    seeLaser();
    laserMarkerVisible = 0;
    placeMarker(MK_MIRROR_1, -100, 200, 0);
    placeElement(MK_MIRROR_1, 100, 200, 0);
    GlPixels frame = renderFrame("laser_flag_off");
    EXPECT_GE(countNear(frame, BoxCentre(-100, 200).p, PATCH, MODEL_MAGENTA), FULL_PATCH - 4);
    EXPECT_GE(countNear(frame, BoxCentre(100, 200).p, PATCH, MODEL_MAGENTA), FULL_PATCH - 4)
        << "the laser marker still carries the bench";
}

TEST_F(SceneTest, SceneDrawingLeavesLightingAndDepthTestOff)
{
    giveModel(MK_MIRROR_1, "magenta_box.mqo");
    seeLaser();
    placeElement(MK_MIRROR_1, 100, 200, 0);
    renderFrame("state_after");
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
