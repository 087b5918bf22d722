/*
 * Sends single beams into one optical element at a time and compares direction, polarisation,
 * width, spread and intensity with values worked out by hand. The usual path is to place an
 * element, aim a beam, call stepUntilHit and read the beam's state. Beams and elements live in
 * global tables, so loops over cases call initOpticalTables first to drop the previous case. The
 * last two tests check what is stored in hologramSetup when light reaches the object or a plate.
 */
#include <cmath>

#include "optics/angles.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "optics_fixture.h"

namespace {

using ElementsTest = OpticsTest;

// Direction angles run counterclockwise from +y, so 90 is -x and -90 is +x.
struct MirrorCase {
    ElementType type;
    double angle;
    double incoming;   // direction angle
    double outgoing;   // expected, 2a - theta brought into (-180, 180]
};

// A facing of 315 with light at 0 gives 2 * 315 - 0 = 630, which comes to -90 once brought into
// range.
TEST_F(ElementsTest, MirrorsReflectAboutTheirFacingLine)
{
    const MirrorCase cases[] = {
        {MK_MIRROR_1, 45, 0, 90},    {MK_MIRROR_2, 315, 0, -90},  {MK_MIRROR_3, 30, 0, 60},
        {MK_MIRROR_1, 135, 0, -90},  {MK_MIRROR_1, 60, 90, 30},   {MK_MIRROR_2, 0, 20, -20},
        {MK_POL_MIRROR, 45, 0, 90},
    };
    for (const MirrorCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.angle);
        initOpticalTables();
        place(c.type, 200, 200, c.angle);
        aimAt(0, 200, 200, c.incoming);
        // Read before stepping, because the hit changes the state in place.
        const double polarisationBefore = directionAngleOf(beamPaths[0].state.polarisation);
        const int code = stepUntilHit(0);
        const BeamPath &path = beamPaths[0];
        // The polarising mirror reports 1 rather than its own element number.
        EXPECT_EQ(code, c.type == MK_POL_MIRROR ? 1 : c.type);
        ASSERT_EQ(path.vertexCount, 2);
        EXPECT_NEAR(directionAngleOf(path.state.direction), c.outgoing, 1e-9);
        // Exact equality works because stepIntensity multiplies in the tracer's order, with the
        // mirror's 10 % loss applied last.
        EXPECT_EQ(path.state.intensity, stepIntensity(path.state.stepCount) * 0.9);
        const double turned = c.type == MK_POL_MIRROR ? 90 : 0;
        EXPECT_NEAR(directionAngleOf(path.state.polarisation), polarisationBefore + turned, 1e-9);
    }
}

TEST_F(ElementsTest, MirrorClipsAllButNearlyHeadOnLight)
{
    const double angles[] = {45, 169, 170, 180, 191};
    for (double angle : angles) {
        SCOPED_TRACE(angle);
        initOpticalTables();
        place(MK_MIRROR_1, 0, 100, angle);
        beamPaths[0].state.width = 30;
        stepUntilHit(0);
        // Light travels at 0, so the difference is just the normalised facing: 169 clips, 170 does
        // not, and 191 becomes -169 and clips again.
        const double r = std::fabs(-normaliseAngle(angle));
        const bool clipped = r < 170;
        EXPECT_EQ(beamPaths[0].state.width, clipped ? 20.0 : 30.0);
        // Clipping replaces the intensity, so the mirror's own loss is gone.
        if (clipped) {
            // Neither the step losses nor the 0.9 appear here: only the width ratio squared, about
            // 0.444, is left.
            EXPECT_EQ(beamPaths[0].state.intensity, (20.0 / 30) * (20.0 / 30));
        }
    }
}

// A factor of exactly 0.9 marks the cases where the polarisation takes no share and only the loss
// remains.
struct SplitterCase {
    int beam;
    double polarisationAngle;  // before
    bool reflected;
    double px, py;             // expected polarisation after
    double factor;             // expected intensity over the intensity before
};

TEST_F(ElementsTest, SplitterTransmitsBeam0AndReflectsBeam1)
{
    const double c45 = std::cos(45 * RAD_PER_DEG), s45 = std::sin(45 * RAD_PER_DEG);
    const SplitterCase cases[] = {
        {0, -45, false, 1, 0, c45 * 0.9},  // becomes (1, 0): the |px| share passes
        {0, 0, false, 0, 1, 0.9},          // already at 0: only the loss
        {0, 90, false, 1, 0, 0.9},         // px = -1
        {1, -45, true, 0, 1, s45 * 0.9},
        {1, 90, false, -1, 0, 0.9},        // already at 90: only the loss
        {1, 0, true, 0, 1, 0.9},
    };
    for (const SplitterCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "beam " << c.beam << " P " << c.polarisationAngle);
        initOpticalTables();
        place(MK_PBS, 0, 100, 0);
        BeamState &s = beamPaths[c.beam].state;
        s.polarisation[0] = -std::sin(c.polarisationAngle * RAD_PER_DEG);
        s.polarisation[1] = std::cos(c.polarisationAngle * RAD_PER_DEG);
        if (c.polarisationAngle == 0)
            s.polarisation[0] = 0;  // exactly 0 degrees
        // The cosine of 90 degrees comes out near 6e-17 in floating point, so the component is set
        // to a true zero.
        if (c.polarisationAngle == 90)
            s.polarisation[1] = 0;
        // s refers to the live beam state, so the incoming components are copied before the
        // splitter overwrites them.
        const double px = s.polarisation[0], py = s.polarisation[1];
        EXPECT_EQ(stepUntilHit(c.beam), MK_PBS);
        const double before = stepIntensity(s.stepCount);
        EXPECT_NEAR(s.polarisation[0], c.px, 1e-15);
        EXPECT_NEAR(s.polarisation[1], c.py, 1e-15);
        double expected = before * 0.9;
        if (c.factor != 0.9)
            expected = std::fabs(c.beam == 0 ? px : py) * (before * 0.9);
        // The share multiplies an already reduced intensity. Grouping the factors differently
        // could change the last bit and fail this exact comparison.
        EXPECT_EQ(s.intensity, expected);
        EXPECT_NEAR(s.intensity / before, c.factor, 1e-12);
        // Reflected about the line at a - 45: from +y to +x.
        EXPECT_NEAR(directionAngleOf(s.direction), c.reflected ? -90 : 0, 1e-9);
    }
}

// A facing other than 0 shows that the reflected direction depends on the splitter's turn and is
// not a fixed -90.
TEST_F(ElementsTest, SplitterReflectionFollowsItsFacing)
{
    place(MK_PBS, 0, 100, 200);  // normalised -160: 2 * (-160 - 45) - 0 = -410 = -50
    stepUntilHit(1);
    EXPECT_NEAR(directionAngleOf(beamPaths[1].state.direction), -50, 1e-9);
}

// Shared by both lens tests, which differ in when the lens acts.
struct LensCase {
    double facing;
    double theta;
    bool acts;
};

// The plain difference between normalised facing and direction must stay below 15. Facing 340
// becomes -20, 10 away from -10, so the lens acts; 175 against -178 gives 353, so it does not,
// although the two are only 7 degrees apart.
TEST_F(ElementsTest, ObjectiveLensActsOnlyWithin15DegreesOfItsFacing)
{
    const LensCase cases[] = {
        {0, 0, true},       {14.9, 0, true},    {15, 0, false},   {345, 0, false},  // -15 after normalising
        {180, 0, false},    {340, -10, true},   {175, 178, true},
        {175, -178, false}, {-175, 178, false},                                      // never wrapped at the seam
    };
    // Differs from the first lens's 0.25, so a mix-up between the two would show. It is set once
    // and has to survive the initOpticalTables calls in the loop.
    objectiveNA[1] = 0.4;
    for (ElementType type : {MK_OBJECT_LENS_1, MK_OBJECT_LENS_2})
        for (const LensCase &c : cases) {
            SCOPED_TRACE(testing::Message() << type << " facing " << c.facing << " theta " << c.theta);
            initOpticalTables();
            place(type, 200, 200, c.facing);
            aimAt(0, 200, 200, c.theta);
            beamPaths[0].state.width = 6;
            EXPECT_EQ(stepUntilHit(0), type);
            const BeamPath &path = beamPaths[0];
            const double na = type == MK_OBJECT_LENS_1 ? 0.25 : 0.4;
            EXPECT_EQ(path.spread, c.acts ? na : 0.0);
            EXPECT_EQ(path.state.width, c.acts ? 5.0 : 6.0);
            // Width 6 cut to 5: (5/6)^2 of the light, then the lens's 10 %.
            EXPECT_NEAR(path.state.intensity, c.acts ? 0.625 : stepIntensity(path.state.stepCount), 1e-12);
        }
}

// The lens acts when the difference is below 15 or above 165, so 166 works and 165 does not. This
// also covers the seam: 170 against -175 gives 345.
TEST_F(ElementsTest, CollimatingLensWorksFromEitherSide)
{
    const LensCase cases[] = {
        {0, 0, true},   {14, 0, true},    {15, 0, false},  {180, 0, true},  {166, 0, true},
        {165, 0, false}, {90, 0, false},  {170, -175, true},  // |-175 - 170| = 345
        {-170, 175, true},
    };
    // Runs parallel to turned below, so both must keep the same order. The expected spreads
    // correspond to focal lengths of 80, 110 and 90 mm.
    const ElementType types[] = {MK_COLLIMATE_LENS_1, MK_COLLIMATE_LENS_2, MK_COLLIMATE_LENS_3};
    // -atan(10 mm / focal length), by hand
    const double turned[] = {-0.1243550, -0.0906599, -0.1106572};
    for (int t = 0; t < 3; t++)
        for (const LensCase &c : cases) {
            SCOPED_TRACE(testing::Message() << types[t] << " facing " << c.facing << " theta " << c.theta);
            initOpticalTables();
            place(types[t], 200, 200, c.facing);
            aimAt(0, 200, 200, c.theta);
            beamPaths[0].state.width = 10;
            beamPaths[0].spread = 0;   // the width stays 10 up to the lens
            EXPECT_EQ(stepUntilHit(0), types[t]);
            EXPECT_NEAR(beamPaths[0].spread, c.acts ? turned[t] : 0.0, 1e-7);
        }
}

TEST_F(ElementsTest, CollimatorClipsWideBeamsTo25mm)
{
    place(MK_COLLIMATE_LENS_1, 0, 100, 0);
    beamPaths[0].state.width = 40;
    stepUntilHit(0);
    EXPECT_EQ(beamPaths[0].state.width, 25.0);
    // Here the lens's loss follows the clip and survives, unlike at the mirror, where clipping
    // overwrites it.
    EXPECT_NEAR(beamPaths[0].state.intensity, 0.3515625, 1e-12);   // (25/40)^2 x 0.9
    EXPECT_NEAR(beamPaths[0].spread, -0.4636476, 1e-7);   // atan(40/80): the width before the clip
}

TEST_F(ElementsTest, ObjectIsCapturedOncePlate2OverwritesIt)
{
    place(MK_OBJECT, 5, 200, 0);
    place(MK_HOLOGRAM_2, 300, 200, 0);
    aim(0, 5, 150, 0);
    beamPaths[0].state.intensity = 0.5;
    // The first capture in a frame reports 2; a later arrival at the object reports the plain
    // element number.
    EXPECT_EQ(stepUntilHit(0), 2);
    EXPECT_TRUE(hologramSetup.objectReached);
    EXPECT_EQ(hologramSetup.object.x, 5.0);
    const double firstIntensity = hologramSetup.objectBeam.intensity;
    const double firstLength = hologramSetup.objectPathLength;
    EXPECT_NEAR(firstIntensity, 0.5 * stepIntensity(beamPaths[0].state.stepCount), 1e-15);
    // aim moves only the head and leaves vertex 0 alone, so the length is measured from the beam's
    // original start, not from (5, 150).
    EXPECT_EQ(firstLength, planarDistance(beamPaths[0].positionAt[0], beamPaths[0].state.position));

    aim(1, 5, 150, 0);
    beamPaths[1].state.intensity = 0.25;
    EXPECT_EQ(stepUntilHit(1), MK_OBJECT);  // already captured this frame
    EXPECT_EQ(beamPaths[1].elementAt[1], MK_OBJECT);
    EXPECT_EQ(hologramSetup.objectBeam.intensity, firstIntensity);
    EXPECT_EQ(hologramSetup.objectPathLength, firstLength);

    // Direction -90 is +x, so the beam runs from (250, 200) into plate 2 at (300, 200).
    aim(1, 250, 200, -90);
    EXPECT_EQ(stepUntilHit(1), 1);
    EXPECT_TRUE(hologramSetup.plate2Reached);
    // Plate 2 takes over the object's record even though the object was captured earlier in the
    // frame.
    EXPECT_EQ(hologramSetup.object.x, 300.0);
    EXPECT_EQ(hologramSetup.objectBeam.intensity, beamPaths[1].state.intensity);
    // The length stored for plate 2 is the whole path to the head less 100.
    EXPECT_EQ(hologramSetup.objectPathLength, pathLengthToHead(1) - 100.0);
}

TEST_F(ElementsTest, CapturesCopyOnlyElementsWithBothCoordinates)
{
    place(MK_HOLOGRAM_1, 0, 150, 33);  // x exactly 0: reached but not copied
    // A marker value: still reading 7 after the trace shows that the plate's element was not
    // copied.
    hologramSetup.plate.angle = 7;
    traceBeams();
    EXPECT_TRUE(hologramSetup.plateReached);
    EXPECT_EQ(hologramSetup.plate.y, 0.0);
    EXPECT_EQ(hologramSetup.plate.angle, 7.0);
    EXPECT_EQ(hologramSetup.referenceBeam.intensity, beamPaths[1].stateAt[1].intensity);  // later beam wins

    resetBeams();  // keeps the angle and the beam copy, clears the reached flags
    EXPECT_FALSE(hologramSetup.plateReached);
    EXPECT_EQ(hologramSetup.plate.angle, 7.0);
    EXPECT_NE(hologramSetup.referenceBeam.intensity, 0.0);

    place(MK_OBJECT, 0, 300, 0);
    traceBeams();
    EXPECT_TRUE(hologramSetup.objectReached);  // set even without the copy
    EXPECT_EQ(hologramSetup.object.y, 0.0);
}

}  // namespace
