/*
 * Keeps the bench model's poses in step with either the tracked markers or a reference layout. An
 * update clears the table first when the power-meter marker is hidden and then fills it from one
 * of the two sources, so a visible marker's pose is restored within the same call.
 */
#include "optics/element_table.h"

#include <initializer_list>

#include "markers/marker_geometry.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"

OpticalElement elementTable[ELEMENT_COUNT];

bool isElementPlaced(ElementType type)
{
    return elementTable[type].x != 0.0 || elementTable[type].y != 0.0;
}

void resetHalfSizes()
{
    for (OpticalElement &e : elementTable) {
        e.halfSizeX = 5.0;
        e.halfSizeY = 5.0;
        e.halfSizeZ = 5.0;
    }
    for (ElementType wide : {MK_HOLOGRAM_1, MK_HOLOGRAM_2, MK_SHIELDING_SLAB}) {
        elementTable[wide].halfSizeX = 10.0;
        elementTable[wide].halfSizeY = 10.0;
    }
}

// The dials keep their angle: it is what the trainee set by turning them.
static bool isDial(int i)
{
    return i == MK_WAVE_PLATE_ANGLE_1 || i == MK_WAVE_PLATE_ANGLE_2 || i == MK_POLARIZER_ANGLE_1;
}

void clearElementPositions()
{
    resetHalfSizes();
    for (int i = 0; i < ELEMENT_COUNT; i++) {
        // Skipping the whole entry leaves a dial's position as it was, not only its angle.
        if (isDial(i))
            continue;
        elementTable[i].angle = 0;
        if (i != MK_SWITCH) {
            elementTable[i].x = 0;
            elementTable[i].y = 0;
            elementTable[i].z = 0;
        }
    }
}

static void takePositionsFromMarkers()
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        CObject &entry = gMarkerObjects[i];
        if (!entry.m_visible)
            continue;
        computeLaserRelation(entry, i);
        const double *p = entry.m_wmatShowBaseAndTarget.relPosition;
        // A single zero coordinate is enough to store the position as (0, 0, 0): relative position
        // (0, 120, 5) leaves the element unplaced. The angle is still taken below.
        const bool onAxis = p[0] == 0.0 || p[1] == 0.0;
        // The switch and the wave-plate dials only turn; they never take a place.
        if (i != MK_SWITCH && i != MK_WAVE_PLATE_ANGLE_1 && i != MK_WAVE_PLATE_ANGLE_2) {
            elementTable[i].x = onAxis ? 0.0 : p[0];
            elementTable[i].y = onAxis ? 0.0 : p[1];
            elementTable[i].z = onAxis ? 0.0 : p[2];
        }
        elementTable[i].angle = entry.m_laserRel.meanAngle;
    }
}

void updateElementPositions()
{
    // While the meter marker is visible nothing is cleared, so with markers as the source an
    // element whose marker is hidden keeps its last pose.
    if (!gMarkerObjects[MK_POWER_METER].m_visible)
        clearElementPositions();
    if (opticalModel != 0)
        loadReferenceLayout(opticalModel - 1);
    else
        takePositionsFromMarkers();
}
