/*
 * Follows the two laser beams across a bench of placed elements and checks the paths, intensities
 * and hologram data they leave behind. A beam moves step by step along its direction; when it
 * meets an element, that element acts on the beam's state and normally a vertex is recorded. Tests
 * place elements in the global table, trace, and read beamPaths and hologramSetup. A trace changes
 * the beams, so a second one needs resetBeams, or initOpticalTables followed by placing the
 * elements again. The last test compares the fast trace with a plain loop that tests for a hit at
 * every turn.
 */
#include <cmath>
#include <cstring>
#include <random>

#include "optics/angles.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "optics_fixture.h"

namespace {

using BeamTraceTest = OpticsTest;

TEST_F(BeamTraceTest, StartUpLeavesBothBeamsAtTheLaser)
{
    for (int i = 0; i < ELEMENT_COUNT; i++) {
        const bool wide = i == MK_HOLOGRAM_1 || i == MK_HOLOGRAM_2 || i == MK_SHIELDING_SLAB;
        EXPECT_EQ(elementTable[i].halfSizeX, wide ? 10.0 : 5.0) << i;
        EXPECT_EQ(elementTable[i].halfSizeY, wide ? 10.0 : 5.0) << i;
        EXPECT_EQ(elementTable[i].halfSizeZ, 5.0) << i;
        EXPECT_FALSE(isElementPlaced(i));
    }
    for (const BeamPath &path : beamPaths) {
        EXPECT_EQ(path.vertexCount, 1);
        EXPECT_EQ(path.elementAt[0], MK_LASER);
        EXPECT_EQ(path.state.element, MK_LASER);
        EXPECT_EQ(path.state.position[1], 12.5);
        EXPECT_EQ(path.positionAt[0][1], 12.5);
        EXPECT_EQ(path.state.width, 4.0);
        EXPECT_EQ(path.state.intensity, 1.0);
        EXPECT_EQ(path.state.wavelength, 630);
        EXPECT_EQ(path.segmentLength[0], 0.0);
        // Direction angles count from +y and grow towards -x, so the vector (cos 45, sin 45),
        // which leans towards +x, reads as -45.
        EXPECT_NEAR(directionAngleOf(path.state.polarisation), -45, 1e-12);
        EXPECT_EQ(path.state.polarisation[0], std::cos(45 * RAD_PER_DEG));
        EXPECT_EQ(path.state.polarisation[1], std::sin(45 * RAD_PER_DEG));
    }
    EXPECT_EQ(opticalPower, 0.0);
    EXPECT_FALSE(hologramSetup.plateReached);
}

TEST_F(BeamTraceTest, WavelengthFollowsTheLaserColour)
{
    const int table[][2] = {{0, 630}, {1, 540}, {2, 460}, {3, 630}, {-1, 630}};
    for (const auto &c : table) {
        // Colours outside the table, here 3 and -1, fall back to 630. The new colour reaches the
        // beams through resetBeams.
        laserColor = c[0];
        resetBeams();
        EXPECT_EQ(beamPaths[0].state.wavelength, c[1]);
        EXPECT_EQ(beamPaths[1].state.wavelength, c[1]);
    }
}

TEST_F(BeamTraceTest, EmptyTableGivesStraightBeamsOf5000Steps)
{
    traceBeams();
    const double expected = stepIntensity(BEAM_STEP_MAX);
    for (const BeamPath &path : beamPaths) {
        EXPECT_EQ(path.vertexCount, 1);
        EXPECT_EQ(path.state.stepCount, BEAM_STEP_MAX);
        EXPECT_EQ(path.state.position[0], 0.0);
        EXPECT_EQ(path.state.position[1], 12.5 + BEAM_STEP_MAX);
        // Slot vertexCount, here 1, lies past the recorded vertices and moves with the head, so
        // the open last segment has an end point.
        EXPECT_EQ(path.positionAt[1][1], path.state.position[1]);  // follows the head
        EXPECT_EQ(path.state.intensity, expected);
    }
    EXPECT_FALSE(advanceBeam(0));  // the head no longer moves
    EXPECT_EQ(beamPaths[0].state.position[1], 12.5 + BEAM_STEP_MAX);
}

struct RelativeCase {
    double facing, vx, vy, expected;
};

// The result is the vector's direction angle minus the facing angle, brought back by one full turn
// if needed: facing -170 with direction 170 gives 340, then 340 - 360 = -20. The vector's length
// and its z value, here 99, play no part.
TEST_F(BeamTraceTest, RelativeAngleWrapsOnceIntoHalfTurns)
{
    const RelativeCase cases[] = {
        {0, 0, 1, 0},       {90, 0, 1, -90},   {270, 0, 1, 90},    // 270 normalises to -90
        {350, -1, 0, 100},  {10, 0, -1, 170},  {-170, -std::sin(170 * RAD_PER_DEG), std::cos(170 * RAD_PER_DEG), -20},
        {190, 0, 1, 170},   {180, 0, 1, -180}, {45, 1, 1, -90},
    };
    for (const RelativeCase &c : cases) {
        const double v[3] = {c.vx, c.vy, 99};
        EXPECT_NEAR(relativeAngle(c.facing, v), c.expected, 1e-9) << c.facing;
    }
}

struct ClipCase {
    double width, aperture;
    bool clips;
};

// Width 30 at aperture 20 leaves (20 / 30)² = 0.444 whatever the intensity was before; multiplying
// would give 0.222. A beam exactly as wide as the aperture is left alone.
TEST_F(BeamTraceTest, ClipReplacesTheIntensityOnlyForWiderBeams)
{
    const ClipCase cases[] = {{30, 20, true}, {4, 20, false}, {20, 20, false}, {-30, 5, false}};
    for (const ClipCase &c : cases) {
        resetBeams();
        BeamPath &path = beamPaths[0];
        path.state.width = c.width;
        path.state.intensity = 0.5;
        clipBeamToAperture(0, c.aperture);
        const double ratio = c.aperture / c.width;
        EXPECT_EQ(path.state.intensity, c.clips ? ratio * ratio : 0.5) << c.width;
        EXPECT_EQ(path.state.width, c.clips ? c.aperture : c.width);
        EXPECT_EQ(path.clipped, c.clips ? 1 : 0);
    }
}

TEST_F(BeamTraceTest, SpreadWidensTheBeamAndThinsItsIntensity)
{
    beamPaths[0].spread = 0.25;
    EXPECT_TRUE(advanceBeam(0));
    EXPECT_EQ(beamPaths[0].state.width, 4.25);
    // The width grows first, from 4 to 4.25, and the loss is then worked out from the new width
    // and one more spread: (4.25 / 4.5)² * 0.999, about 0.891.
    const double kept = 4.25 / (4.25 + 0.25);
    EXPECT_EQ(beamPaths[0].state.intensity, 0.999 * (kept * kept));
    EXPECT_EQ(beamPaths[0].state.position[1], 13.5);
}

TEST_F(BeamTraceTest, VerticesRecordStateSegmentsAndClipping)
{
    place(MK_MIRROR_1, 0, 100, 45);      // turns the beam towards -x
    place(MK_HOLOGRAM_1, -100, 100, 0);
    beamPaths[0].state.width = 30;       // the mirror clips it to its aperture
    beamPaths[1].state.width = 30;
    traceBeams();
    const BeamPath &path = beamPaths[0];
    // The vertices at 1 and 2 are read below, so the test has to stop here if they were not
    // recorded.
    ASSERT_GE(path.vertexCount, 3);
    EXPECT_EQ(path.elementAt[1], MK_MIRROR_1);
    EXPECT_EQ(path.elementAt[2], MK_HOLOGRAM_1);
    EXPECT_EQ(path.clippedAt[1], 1);
    EXPECT_EQ(path.clippedAt[2], 0);
    EXPECT_EQ(path.stateAt[1].width, mirrorAperture);
    EXPECT_NEAR(directionAngleOf(path.directionAt[1]), 90, 1e-9);
    EXPECT_EQ(path.segmentLength[1], planarDistance(path.positionAt[0], path.positionAt[1]));
    EXPECT_EQ(path.segmentLength[2], planarDistance(path.positionAt[1], path.positionAt[2]));
    EXPECT_NEAR(path.positionAt[1][1], 98.5, 1e-9);  // hit at 93.5, then 5 steps in
    // Reference path: from the start point to the head at the plate.
    EXPECT_TRUE(hologramSetup.plateReached);
    // 86 is the way from y = 12.5 to the mirror vertex at 98.5, and 99 the way along -x to the
    // head at x = -99, short of the plate's centre at -100.
    EXPECT_NEAR(hologramSetup.referencePathLength, 86 + 99, 1e-9);
    EXPECT_EQ(hologramSetup.referencePathLength, path.segmentLength[1] + path.segmentLength[2]);
    EXPECT_EQ(hologramSetup.plate.x, -100.0);
}

TEST_F(BeamTraceTest, BothBeamsFollowTheSamePathWithoutASplitter)
{
    place(MK_MIRROR_1, 0, 300, 30);
    place(MK_HOLOGRAM_1, -200, 400, 0);
    traceBeams();
    ASSERT_EQ(beamPaths[0].vertexCount, beamPaths[1].vertexCount);
    for (int k = 0; k < beamPaths[0].vertexCount; k++) {
        EXPECT_EQ(beamPaths[0].elementAt[k], beamPaths[1].elementAt[k]);
        EXPECT_EQ(beamPaths[0].positionAt[k][0], beamPaths[1].positionAt[k][0]);
        EXPECT_EQ(beamPaths[0].positionAt[k][1], beamPaths[1].positionAt[k][1]);
    }
}

struct SlabCase {
    double angle;
    int code;
};

// The beam runs along +y, so a slab at 90 or 270 degrees is met edge on. Up to and including 10
// degrees off it lets the beam through with code 3; beyond that, as at 79.9, code 24 ends the
// trace.
TEST_F(BeamTraceTest, SlabLetsGrazingLightPassAndStopsTheRest)
{
    const SlabCase cases[] = {{90, 3}, {80, 3}, {100, 3}, {270, 3}, {79.9, 24}, {100.1, 24}, {0, 24}, {180, 24}};
    for (const SlabCase &c : cases) {
        SCOPED_TRACE(c.angle);
        initOpticalTables();
        place(MK_SHIELDING_SLAB, 0, 100, c.angle);
        place(MK_MIRROR_2, 0, 200, 45);
        EXPECT_EQ(stepUntilHit(0), c.code);
        // stepUntilHit has already moved the beam and recorded the slab, so the full trace needs
        // fresh tables and the same bench again.
        initOpticalTables();
        place(MK_SHIELDING_SLAB, 0, 100, c.angle);
        place(MK_MIRROR_2, 0, 200, 45);
        traceBeams();
        const BeamPath &path = beamPaths[0];
        EXPECT_EQ(path.elementAt[1], MK_SHIELDING_SLAB);
        if (c.code == 24) {
            EXPECT_EQ(path.vertexCount, 2);  // stopped: no further vertices, the head stays
            EXPECT_LT(path.state.stepCount, 100);
        } else {
            EXPECT_EQ(path.elementAt[2], MK_MIRROR_2);
        }
    }
}

// Recording a vertex makes the element the beam's current one, which keeps it from acting again
// while the beam is still inside its box. With the table full nothing is recorded, the current
// element stays as it was, and the plate takes its 10 % three times: 0.9³ = 0.729.
TEST_F(BeamTraceTest, FullVertexTableLetsAnElementActAgain)
{
    place(MK_WAVE_PLATE_1, 0, 100, 90);  // misaligned: only the 10 % loss, once per meeting
    traceBeams();
    EXPECT_EQ(beamPaths[0].vertexCount, 2);
    EXPECT_NEAR(beamPaths[0].state.intensity, stepIntensity(BEAM_STEP_MAX) * 0.9, 1e-15);

    initOpticalTables();
    place(MK_WAVE_PLATE_1, 0, 100, 90);
    // Counting starts at 1 because the laser already holds vertex 0.
    for (int k = 1; k < BEAM_VERTEX_MAX; k++)
        commitVertex(0, MK_HOLO_MODE);
    ASSERT_EQ(beamPaths[0].vertexCount, BEAM_VERTEX_MAX);
    traceBeams();
    // Met at 93.5, 99.5 and 105.5: three losses, no vertex, element unchanged.
    EXPECT_EQ(beamPaths[0].vertexCount, BEAM_VERTEX_MAX);
    EXPECT_EQ(beamPaths[0].state.element, MK_HOLO_MODE);
    EXPECT_NEAR(beamPaths[0].state.intensity, stepIntensity(BEAM_STEP_MAX) * 0.9 * 0.9 * 0.9, 1e-15);
}

TEST_F(BeamTraceTest, ElementsWithoutEffectAreMetWithoutVertices)
{
    const int none[] = {MK_SWITCH, MK_RESET, MK_HOLO_MODE, MK_WAVE_PLATE_ANGLE_1, MK_WAVE_PLATE_ANGLE_2,
                        MK_POLARIZER_ANGLE_1};
    for (int type : none) {
        initOpticalTables();
        place(type, 0, 100, 0);
        traceBeams();
        EXPECT_EQ(beamPaths[0].vertexCount, 1) << type;
        EXPECT_EQ(beamPaths[0].state.position[0], 0.0);
    }
}

TEST_F(BeamTraceTest, UnplacedElementsStillStandAtTheOrigin)
{
    // Heading back to the origin, the beam meets the unplaced hologram plate
    // there first (its box is the widest): it is reached, but not copied.
    aim(0, 0, 40, 180);
    EXPECT_EQ(stepUntilHit(0), 1);
    EXPECT_EQ(beamPaths[0].elementAt[1], MK_HOLOGRAM_1);
    EXPECT_TRUE(hologramSetup.plateReached);
    // The table gives this plate a half size of 10, so the 0 shows that its entry was not copied
    // into hologramSetup.
    EXPECT_EQ(hologramSetup.plate.halfSizeX, 0.0);
}

// The outgoing beam passes y = 60 without a vertex, since the laser is still its current element.
// After the mirror has taken that place, the returning beam can meet the laser.
TEST_F(BeamTraceTest, LaserPlacedByALayoutIsMetWithAVertex)
{
    place(MK_MIRROR_1, 0, 100, 90);  // sends the beam back towards -y
    place(MK_LASER, 0, 60, 0);
    traceBeams();
    ASSERT_GE(beamPaths[0].vertexCount, 3);
    EXPECT_EQ(beamPaths[0].elementAt[1], MK_MIRROR_1);
    EXPECT_EQ(beamPaths[0].elementAt[2], MK_LASER);
}

}  // namespace

namespace {

// The trace as the plain loop: every turn one step and one hit test.
void traceEveryStep()
{
    for (int b = 0; b < BEAM_COUNT; b++)
        for (int turn = 0; turn < BEAM_STEP_MAX; turn++) {
            // The result is ignored on purpose: at the step limit the head stays put and the
            // remaining turns do no further stepping. Only code 24 ends a beam early.
            advanceBeam(b);
            if (traceStep(b) == 24)
                break;
        }
}

// Fills the bench with 1 to 12 random draws from the 21 listed types. In three of four cases x is
// a multiple of 5 from 0 to 35, and the angle a multiple of 45, so that beams really hit
// something. The order of the draws decides which benches a seed gives.
void randomBench(std::mt19937 &random)
{
    static const ElementType types[] = {
        MK_POL_MIRROR, MK_POWER_METER, MK_PBS, MK_MIRROR_1, MK_MIRROR_2, MK_HOLOGRAM_1, MK_OBJECT,
        MK_COLLIMATE_LENS_3, MK_COLLIMATE_LENS_1, MK_OBJECT_LENS_1, MK_OBJECT_LENS_2, MK_WAVE_PLATE_1,
        MK_WAVE_PLATE_2, MK_POLARIZER_1, MK_MIRROR_3, MK_HOLOGRAM_2, MK_COLLIMATE_LENS_2,
        MK_SHIELDING_SLAB, MK_WAVE_PLATE_ANGLE_1, MK_POLARIZER_ANGLE_1, MK_HOLO_MODE};
    std::uniform_real_distribution<double> x(-250, 250), y(-50, 400), angle(0, 360);
    std::uniform_int_distribution<int> count(1, 12), coin(0, 3), step(0, 7);
    initOpticalTables();
    const int n = count(random);
    for (int k = 0; k < n; k++) {
        // The upper bound 20 is the last index of types and has to grow with the list.
        const ElementType type = types[std::uniform_int_distribution<int>(0, 20)(random)];
        // Mostly on the laser's axis or at right angles, as real benches are.
        const double px = coin(random) == 0 ? x(random) : 0.5 * step(random) * 10;
        const double a = coin(random) == 0 ? angle(random) : 45.0 * step(random);
        place(type, px, y(random), a);
    }
    objectiveNA[0] = 0.1 + 0.1 * coin(random);
    collimatorFocalLength[1] = 10 + 50 * coin(random);
    wavePlateAngle[0] = 10.0 * step(random);
    polarizerAngle = 20.0 * step(random);
}

// Spreading beams that grow into an element beside their path, along y and
// (after a mirror) along x: the cases a skip that forgot the growth would miss.
void spreadingBench(int variant)
{
    initOpticalTables();
    // Half a unit off the axis, the lens is still hit by the beam and makes it spread; the element
    // further on stands 40 to the side and is reached only by a widened beam.
    place(MK_OBJECT_LENS_1, 0.5, 50, 0);
    if (variant == 0) {
        place(MK_MIRROR_2, 40, 200, 10);
    } else {
        place(MK_MIRROR_1, 0.5, 120, 45);    // now along -x
        place(MK_HOLOGRAM_1, -200, 160, 0);  // 40 mm beside the path
    }
}

// Two spreading benches and 400 random ones are traced twice, first by the plain loop for the
// expected values, then by traceBeams. A skip that jumps over even one real hit shows up as a
// difference.
TEST_F(BeamTraceTest, SkippingSureMissesGivesTheResultsOfTestingEveryStep)
{
    std::mt19937 random(20240611);
    for (int bench = 0; bench < 402; bench++) {
        SCOPED_TRACE(bench);
        if (bench < 2)
            spreadingBench(bench);
        else
            randomBench(random);
        traceEveryStep();
        // A copy is needed because the second trace writes into the same beamPaths.
        BeamPath expectedPaths[BEAM_COUNT];
        std::memcpy(expectedPaths, beamPaths, sizeof beamPaths);
        const HologramSetup expectedSetup = hologramSetup;
        const double expectedPower = opticalPower;

        // Puts the beams back to the laser but leaves elements and settings in place;
        // initOpticalTables would clear the bench.
        resetBeams();
        traceBeams();
        // Comparing bytes is stricter than comparing values: the skipping trace has to repeat the
        // same floating point operations in the same order, as a result that is merely close
        // fails.
        ASSERT_EQ(std::memcmp(expectedPaths, beamPaths, sizeof beamPaths), 0);
        ASSERT_EQ(std::memcmp(&expectedSetup, &hologramSetup, sizeof hologramSetup), 0);
        ASSERT_EQ(std::memcmp(&expectedPower, &opticalPower, sizeof opticalPower), 0);
    }
}

}  // namespace
