#include "render_fixture.h"

#include <vector>

#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"

namespace {

using BeamDrawingTest = RenderTest;

const double BEAM_HEIGHT = 60;   // the beams are drawn at the laser's output height

// The beam leaves along x = 0 towards growing y. The angle is in degrees: a slab at 0 stands
// across the beam and stops it, one at 90 lies along it and lets it pass.
struct Placement {
    int index;
    double x, y, angle;
};

struct BeamPoint {
    double x, y;
};

struct BeamCase {
    const char *name;
    std::vector<Placement> layout;
    // The test looks for blue pixels when this is 2 and for red ones otherwise.
    int colour;                    // laserColor
    std::vector<BeamPoint> lit;    // beam pixels around these points
    std::vector<BeamPoint> dark;   // and none around these
};

// Thin beams are 4 px lines; wide ones fade to alpha 0.26 at the least.
// Lit and dark points lie in view and, for the dark ones, where a wrongly
// drawn piece would show: past a stopping element, behind a lens (a cone
// drawn backwards), on the far side of a turn.
const BeamCase CASES[] = {
    {"slab_stops_thin_beam",
     {{MK_SHIELDING_SLAB, 0, 250, 0}},
     0,
     {{0, 40}, {0, 150}, {0, 225}},
     {{0, 275}, {0, 320}, {0, 400}, {0, 480}}},
    {"slab_along_its_face_lets_it_through",
     {{MK_SHIELDING_SLAB, 0, 250, 90}},
     0,
     {{0, 150}, {0, 300}, {0, 450}},
     {}},
    {"mirror_turns_the_beam",
     {{MK_MIRROR_1, 0, 200, 45}, {MK_SHIELDING_SLAB, -200, 200, 90}},
     0,
     {{0, 100}, {-60, 200}, {-160, 200}},
     {{0, 300}, {-260, 200}, {60, 200}}},
    {"spreading_beam_runs_on_from_the_lens",
     {{MK_OBJECT_LENS_1, 0, 250, 0}},
     0,
     {{0, 60}, {0, 300}, {20, 400}, {0, 500}},
     {{20, 150}, {-20, 180}}},
    {"slab_stops_a_spreading_beam",
     {{MK_OBJECT_LENS_1, 0, 120, 0}, {MK_SHIELDING_SLAB, 0, 260, 0}},
     0,
     {{0, 60}, {0, 160}, {0, 230}},
     {{0, 420}, {0, 480}, {0, 500}}},
    {"drawing_ends_at_a_lit_plate",
     {{MK_OBJECT_LENS_1, 0, 120, 0}, {MK_HOLOGRAM_1, 0, 250, 0}, {MK_MIRROR_1, 0, 470, 45}},
     0,
     {{0, 200}, {0, 300}},
     {{-220, 470}, {-280, 470}}},
    // The meter reads the beam and the trace lets it on: drawn on to the mirror.
    {"thin_beam_runs_on_through_the_power_meter",
     {{MK_POWER_METER, 0, 200, 0}, {MK_MIRROR_1, 0, 350, 45}},
     0,
     {{0, 100}, {0, 190}, {0, 260}, {-100, 350}, {-200, 350}},
     {{0, 420}, {100, 350}}},
    {"mirror_turns_a_spreading_beam",
     {{MK_OBJECT_LENS_1, 0, 120, 0}, {MK_MIRROR_1, 0, 250, 45}},
     0,
     {{0, 200}, {-100, 255}, {-200, 255}},
     {{0, 360}, {0, 420}, {120, 255}}},
    {"blue_laser",
     {{MK_SHIELDING_SLAB, 0, 250, 0}},
     2,
     {{0, 40}, {0, 150}},
     {{0, 320}}},
};

void PrintTo(const BeamCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// testing::Test base beside that of the render fixture.
class BeamCaseTest : public BeamDrawingTest, public ::testing::WithParamInterface<BeamCase> {};

// In mirror_turns_the_beam the mirror at (0, 200) sends the light towards negative x, so (-60,
// 200) and (-160, 200) are lit. Dark are (0, 300), straight on through the mirror, (60, 200), the
// wrong side of the turn, and (-260, 200), behind the slab at x = -200.
TEST_P(BeamCaseTest, BeamPixelsFollowTheTracedPathAndEndWhereTheLightEnds)
{
    const BeamCase &c = GetParam();
    seeLaser();
    laserColor = c.colour;
    for (const Placement &p : c.layout)
        placeElement(p.index, p.x, p.y, p.angle);
    resetBeams();
    traceBeams();
    GlPixels frame = renderFrame(std::string("beam_") + c.name);
    const PixelClass beam = c.colour == 2 ? BEAM_BLUE : BEAM_RED;
    for (const BeamPoint &b : c.lit) {
        const double p[3] = {b.x, b.y, BEAM_HEIGHT};
        EXPECT_GT(countNear(frame, p, 2, beam), 0) << "lit at (" << b.x << ", " << b.y << ")";
    }
    for (const BeamPoint &b : c.dark) {
        const double p[3] = {b.x, b.y, BEAM_HEIGHT};
        // Searches with 3 where the lit points use 2: one pixel is enough to prove light, while
        // darkness has to hold over a somewhat larger area.
        EXPECT_EQ(countNear(frame, p, 3, beam), 0) << "dark at (" << b.x << ", " << b.y << ")";
    }
    if (c.colour == 2) {
        // Looks at the whole frame, since a red piece away from the chosen points would go
        // unnoticed above.
        EXPECT_EQ(count(frame, BEAM_RED), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BeamCaseTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BeamCase> &info) { return std::string(info.param.name); });

TEST_F(BeamDrawingTest, NoBeamWhileTheLaserIsOffOrItsMarkerHidden)
{
    placeElement(MK_SHIELDING_SLAB, 0, 250, 0);
    resetBeams();
    traceBeams();
    struct Case {
        const char *name;
        bool on;
        bool laserSeen;
    };
    // The last case is the counter-check: the same layout and trace do show a beam, so the two
    // dark frames are due to the switch and the marker.
    const Case cases[] = {{"laser_off", false, true}, {"laser_hidden", true, false}, {"laser_on", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both records of the marker's visibility, so that a case with the laser hidden
        // does not inherit it from the case before.
        gMarkerObjects[MK_LASER].m_visible = 0;
        laserMarkerVisible = 0;
        if (c.laserSeen)
            seeLaser();
        laserOn = c.on;
        GlPixels frame = renderFrame(std::string("beam_") + c.name);
        if (c.on && c.laserSeen)
            EXPECT_GT(count(frame, BEAM_RED), 200);
        else
            EXPECT_EQ(count(frame, BEAM_RED), 0);
    }
}

}  // namespace
