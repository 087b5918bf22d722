/*
 * Turns fake marker poses into bench positions and checks what lands in elementTable. Tests write
 * poses into gMarkerObjects with showMarker, hide markers by clearing m_visible, call
 * updateElementPositions and read the table back. Both tables are global, so the fixture resets
 * them around each test and then shows the laser at the origin. The last test also runs whole
 * frames and watches a counter fed by the replaced operator new.
 */
#include <cmath>
#include <cstdlib>
#include <new>

#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "optics_fixture.h"

namespace {

// Allocation counter for the no-allocation check below.
int gNewCalls = 0;

}  // namespace

// Replacing the global operator new makes plain new expressions and standard containers in this
// program count. A zero size is raised to 1 because malloc(0) may return null, which would be
// mistaken for running out of memory.
void *operator new(std::size_t size)
{
    ++gNewCalls;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory comes from malloc above, so it has to go back through free.
void operator delete(void *p) noexcept
{
    std::free(p);
}

// Compilers may call this sized form instead of the plain one, so it must release memory the same
// way.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// With the laser marker's pose the identity, a marker's pose is its bench
// position and turn exactly.
void showMarker(int index, double x, double y, double z, double phiDegrees)
{
    CObject &e = gMarkerObjects[index];
    const double phi = phiDegrees * M_PI / 180;
    const double pose[3][4] = {
        {std::cos(phi), -std::sin(phi), 0, x}, {std::sin(phi), std::cos(phi), 0, y}, {0, 0, 1, z}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            e.m_pattTrans[r][c] = pose[r][c];
    e.m_visible = 1;
}

class ElementPositionsTest : public OpticsTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the marker table, so the laser can only be shown after it.
        OpticsTest::SetUp();
        showMarker(MK_LASER, 0, 0, 0, 0);
    }
};

TEST_F(ElementPositionsTest, VisibleMarkersGiveTheirLaserRelativePlaces)
{
    showMarker(MK_MIRROR_1, 120, 80, 3, 30);
    showMarker(MK_HOLOGRAM_1, 0, 150, 0, 45);   // x exactly 0: off the table
    showMarker(MK_SWITCH, 50, 60, 0, 20);       // switch and wave-plate dials only turn
    showMarker(MK_WAVE_PLATE_ANGLE_1, 50, 70, 0, 200);
    showMarker(MK_POLARIZER_ANGLE_1, 50, 80, 0, 100);  // the polariser dial takes both
    updateElementPositions();
    EXPECT_EQ(elementTable[MK_MIRROR_1].x, 120.0);
    EXPECT_EQ(elementTable[MK_MIRROR_1].y, 80.0);
    EXPECT_EQ(elementTable[MK_MIRROR_1].z, 3.0);
    // The angle has been through sine and cosine, so it gets a tolerance, while the coordinates
    // are compared exactly.
    EXPECT_NEAR(elementTable[MK_MIRROR_1].angle, 30, 1e-12);
    EXPECT_FALSE(isElementPlaced(MK_HOLOGRAM_1));
    EXPECT_NEAR(elementTable[MK_HOLOGRAM_1].angle, 45, 1e-12);
    EXPECT_FALSE(isElementPlaced(MK_SWITCH));
    EXPECT_NEAR(elementTable[MK_SWITCH].angle, 20, 1e-12);
    EXPECT_FALSE(isElementPlaced(MK_WAVE_PLATE_ANGLE_1));
    EXPECT_NEAR(elementTable[MK_WAVE_PLATE_ANGLE_1].angle, 200, 1e-12);
    EXPECT_EQ(elementTable[MK_POLARIZER_ANGLE_1].y, 80.0);
    EXPECT_FALSE(isElementPlaced(MK_LASER));  // the frame's own origin
}

TEST_F(ElementPositionsTest, HiddenPowerMeterTakesLostMarkersOffTheBench)
{
    showMarker(MK_MIRROR_1, 120, 80, 0, 30);
    showMarker(MK_WAVE_PLATE_ANGLE_2, 10, 10, 0, 60);
    updateElementPositions();
    // Only the flag changes and the old pose stays in m_pattTrans, so the zeros expected below
    // come from the update reacting to visibility.
    gMarkerObjects[MK_MIRROR_1].m_visible = 0;
    gMarkerObjects[MK_WAVE_PLATE_ANGLE_2].m_visible = 0;
    updateElementPositions();
    EXPECT_FALSE(isElementPlaced(MK_MIRROR_1));
    EXPECT_EQ(elementTable[MK_MIRROR_1].angle, 0.0);
    EXPECT_NEAR(elementTable[MK_WAVE_PLATE_ANGLE_2].angle, 60, 1e-12);  // dials keep their angle

    // With the meter in view, lost markers keep their last place.
    showMarker(MK_POWER_METER, -50, 40, 0, 0);
    // The previous update took the mirror off the bench, so it needs a place again before it can
    // be lost a second time.
    showMarker(MK_MIRROR_1, 120, 80, 0, 30);
    updateElementPositions();
    gMarkerObjects[MK_MIRROR_1].m_visible = 0;
    updateElementPositions();
    EXPECT_EQ(elementTable[MK_MIRROR_1].x, 120.0);
}

TEST_F(ElementPositionsTest, LastValuesStandWhileTheLaserIsHidden)
{
    showMarker(MK_POWER_METER, -50, 40, 0, 0);
    showMarker(MK_MIRROR_1, 120, 80, 0, 30);
    updateElementPositions();
    // The mirror moves in the same frame that loses the laser. Still reading 120 and 30 degrees
    // shows that the new pose was ignored, and the visible meter rules out clearing.
    showMarker(MK_MIRROR_1, 10, 10, 0, 90);
    gMarkerObjects[MK_LASER].m_visible = 0;
    updateElementPositions();
    EXPECT_EQ(elementTable[MK_MIRROR_1].x, 120.0);
    EXPECT_NEAR(elementTable[MK_MIRROR_1].angle, 30, 1e-12);
}

TEST_F(ElementPositionsTest, ClearingKeepsDialAnglesAndTheSwitchPosition)
{
    place(MK_SWITCH, 3, 4, 10);
    place(MK_WAVE_PLATE_ANGLE_1, 3, 4, 10);
    place(MK_POLARIZER_ANGLE_1, 3, 4, 10);
    place(MK_MIRROR_3, 3, 4, 10);
    // A value other than the start-up one, so the 10 expected below shows that clearing restores
    // the slab's size.
    elementTable[MK_SHIELDING_SLAB].halfSizeX = 1;
    clearElementPositions();
    EXPECT_EQ(elementTable[MK_SWITCH].x, 3.0);
    EXPECT_EQ(elementTable[MK_SWITCH].angle, 0.0);
    EXPECT_EQ(elementTable[MK_WAVE_PLATE_ANGLE_1].x, 3.0);  // skipped altogether
    EXPECT_EQ(elementTable[MK_WAVE_PLATE_ANGLE_1].angle, 10.0);
    EXPECT_EQ(elementTable[MK_POLARIZER_ANGLE_1].angle, 10.0);
    EXPECT_FALSE(isElementPlaced(MK_MIRROR_3));
    EXPECT_EQ(elementTable[MK_MIRROR_3].angle, 0.0);
    EXPECT_EQ(elementTable[MK_SHIELDING_SLAB].halfSizeX, 10.0);
}

TEST_F(ElementPositionsTest, FramesWithMarkersAllocateNothing)
{
    showMarker(MK_POWER_METER, -50, 300, 0, 0);
    // The splitter sends beam 0 straight on through the lens to the object, and beam 1 along +x to
    // the mirror, which turns it to +y: 2 * (-45) - (-90) = 0. The x of 0.5 keeps elements placed,
    // since exactly 0 means off the table.
    showMarker(MK_PBS, 0.5, 100, 0, 0);
    showMarker(MK_MIRROR_1, 80, 100, 0, 315);
    showMarker(MK_HOLOGRAM_1, 80, 300, 0, 180);
    showMarker(MK_OBJECT_LENS_1, 0.5, 200, 0, 0);
    showMarker(MK_OBJECT, 0.5, 300, 0, 0);
    // Taken after the markers are shown, so only the frames themselves are measured.
    const int before = gNewCalls;
    for (int frame = 0; frame < 3; frame++) {
        resetBeams();
        updateElementPositions();
        traceBeams();
        updateDialAngles();
    }
    EXPECT_EQ(gNewCalls, before);
    // Both targets being reached shows that the frames did real tracing work, so the unchanged
    // count means something.
    EXPECT_TRUE(hologramSetup.plateReached);
    EXPECT_TRUE(hologramSetup.objectReached);
}

}  // namespace
