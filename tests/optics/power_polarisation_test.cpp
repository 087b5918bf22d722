#include <cmath>

#include "optics/angles.h"
#include "optics/power_polarisation.h"
#include "optics_fixture.h"

namespace {

using PowerPolarisationTest = OpticsTest;

struct DialCase {
    double dial;
    double expected;
};

TEST_F(PowerPolarisationTest, DialsGiveHalvedWavePlateAnglesAndTheWholePolariserAngle)
{
    const DialCase cases[] = {{200, -80}, {180, 90}, {0, 0}, {359, -0.5}, {90, 45}};
    for (const DialCase &c : cases) {
        elementTable[MK_WAVE_PLATE_ANGLE_1].angle = c.dial;
        elementTable[MK_WAVE_PLATE_ANGLE_2].angle = c.dial;
        elementTable[MK_POLARIZER_ANGLE_1].angle = c.dial;
        updateDialAngles();
        EXPECT_EQ(wavePlateAngle[0], c.expected) << c.dial;
        EXPECT_EQ(wavePlateAngle[1], c.expected) << c.dial;
        EXPECT_EQ(polarizerAngle, 2 * c.expected) << c.dial;
    }
}

struct PlateCase {
    ElementType type;
    double facing;
    bool turns;
};

TEST_F(PowerPolarisationTest, WavePlateTurnsOnlyWhenAlignedButAlwaysCostsTenPercent)
{
    const PlateCase cases[] = {
        {MK_WAVE_PLATE_1, 0, true},   {MK_WAVE_PLATE_1, 9.9, true}, {MK_WAVE_PLATE_1, 10, false},
        {MK_WAVE_PLATE_1, 180, false}, {MK_WAVE_PLATE_2, 355, true}, {MK_WAVE_PLATE_2, 90, false},
    };
    for (const PlateCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " facing " << c.facing);
        initOpticalTables();
        wavePlateAngle[0] = 30;
        wavePlateAngle[1] = -20;
        place(c.type, 0, 100, c.facing);
        EXPECT_EQ(stepUntilHit(0), c.type);
        const BeamState &s = beamPaths[0].state;
        const double turn = c.type == MK_WAVE_PLATE_1 ? 30 : -20;
        EXPECT_NEAR(directionAngleOf(s.polarisation), c.turns ? -45 + turn : -45, 1e-9);
        EXPECT_EQ(s.intensity, stepIntensity(s.stepCount) * 0.9);
    }
}

struct PolariserCase {
    double facing;
    double axis;     // polarizerAngle
    bool aligned;
    double passed;   // share of the intensity that passes, by hand
};

TEST_F(PowerPolarisationTest, PolariserPassesTheCosineAndTakesItsAxis)
{
    const PolariserCase cases[] = {
        {0, 0, true, 0.6363961},   // delta 45: cos 45 x 0.9
        {0, 45, true, 0.0},        // crossed: delta 90, nearly nothing passes, the beam goes on
        {0, -45, true, 0.9},       // parallel: only the loss
        {10, 0, false, 1.0},       // misaligned: nothing at all, no loss
        {180, 0, false, 1.0},
    };
    for (const PolariserCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " axis " << c.axis);
        initOpticalTables();
        polarizerAngle = c.axis;
        place(MK_POLARIZER_1, 0, 100, c.facing);
        place(MK_MIRROR_1, 0, 300, 45);
        EXPECT_EQ(stepUntilHit(0), MK_POLARIZER_1);
        const BeamState &s = beamPaths[0].state;
        const double before = stepIntensity(s.stepCount);
        EXPECT_NEAR(s.intensity, before * c.passed, 1e-7);
        if (c.aligned) {
            EXPECT_NEAR(directionAngleOf(s.polarisation), c.axis, 1e-9);
        } else {
            EXPECT_NEAR(directionAngleOf(s.polarisation), -45, 1e-12);
        }
        EXPECT_EQ(stepUntilHit(0), MK_MIRROR_1);  // travels on
    }
}

// factor: the reading per unit of arriving intensity, cos r x 500 x 10 x 0.8
// worked by hand.
struct MeterCase {
    double facing;
    double factor;
};

TEST_F(PowerPolarisationTest, PowerMeterReadsLightArrivingWithin90Degrees)
{
    const MeterCase cases[] = {{0, 4000}, {60, 2000}, {-89, 69.80963}, {90, 0}, {180, 0}, {270, 0}};
    for (const MeterCase &c : cases) {
        SCOPED_TRACE(c.facing);
        initOpticalTables();
        place(MK_POWER_METER, 0, 100, c.facing);
        EXPECT_EQ(stepUntilHit(0), MK_POWER_METER);
        const BeamState &s = beamPaths[0].state;
        EXPECT_NEAR(opticalPower, c.factor * s.intensity, 1e-4);
        EXPECT_EQ(s.intensity, stepIntensity(s.stepCount));  // the beam goes on unchanged
        EXPECT_EQ(beamPaths[0].elementAt[1], MK_POWER_METER);
    }
}

struct ObjectSideCase {
    double meterX, meterY, meterFacing;
    double factor;   // a tenth of the meter's own, by hand
};

TEST_F(PowerPolarisationTest, ObjectSideReadingIsATenthTowardsTheMeter)
{
    // Object at (0, 200); the meter beside it, off the beam's path.
    const ObjectSideCase cases[] = {
        {100, 200, -90, 400},   // object -> meter along +x, facing +x
        {100, 200, -30, 200},   // 60 degrees off
        {100, 200, 0, 0},       // 90 degrees off
        {-100, 200, -90, 0},    // the meter faces away from the object
        {0, 0, -90, 0},         // not placed
    };
    for (const ObjectSideCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.meterX << " facing " << c.meterFacing);
        initOpticalTables();
        place(MK_OBJECT, 0.5, 200, 0);
        place(MK_POWER_METER, c.meterX, c.meterY, c.meterFacing);
        EXPECT_EQ(stepUntilHit(0), 2);
        EXPECT_NEAR(opticalPower, c.factor * hologramSetup.objectBeam.intensity, 1e-6);
    }
}

TEST_F(PowerPolarisationTest, NoObjectSideReadingForLightThatPassedTheMeter)
{
    // Facing back along the beam: no direct reading, and the object-side one
    // would be taken (the meter lies where the object's light goes) had the
    // beam not passed through the meter.
    place(MK_POWER_METER, 0, 100, 180);
    place(MK_OBJECT, 0.5, 200, 180);
    traceBeams();
    EXPECT_TRUE(hologramSetup.objectReached);
    EXPECT_EQ(opticalPower, 0.0);

    place(MK_POWER_METER, 0, 100, 0);
    resetBeams();
    traceBeams();
    // The direct reading of beam 1 (the last in trace order) stands.
    EXPECT_NEAR(opticalPower, 4000 * beamPaths[1].stateAt[1].intensity, 1e-6);
}

struct VerdictCase {
    double object, reference;
    int expected;
};

TEST_F(PowerPolarisationTest, PolarisationVerdict)
{
    const VerdictCase cases[] = {
        {0, 0, 0},         {-45, -45, 0},       {45, 40, 1},          {149.9999, 140, 1},
        {150.0001, 140, 0}, {30.0001, 0, 2},    {29.9999, 0, 0},      {30.0001, 20, 1},
        {29.9999, 20, 0},   {60, 35, 1},        {-10, 25, 2},         {170, -170, 2},
    };
    for (const VerdictCase &c : cases) {
        double *po = hologramSetup.objectBeam.polarisation;
        double *pr = hologramSetup.referenceBeam.polarisation;
        po[0] = -std::sin(c.object * RAD_PER_DEG);
        po[1] = std::cos(c.object * RAD_PER_DEG);
        pr[0] = -std::sin(c.reference * RAD_PER_DEG);
        pr[1] = std::cos(c.reference * RAD_PER_DEG);
        const double pObject = directionAngleOf(po);
        ASSERT_NEAR(pObject, c.object, 1e-9);
        EXPECT_EQ(polarisationVerdict(), c.expected) << c.object << " " << c.reference;
    }
}

}  // namespace
