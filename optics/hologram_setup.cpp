/*
 * Holds the one record that the trace and the evaluation share, with the functions that reset and
 * fill it. The store functions copy whole elements, so plate and object are snapshots that later
 * changes to the element table do not touch.
 */
#include "optics/hologram_setup.h"

HologramSetup hologramSetup;

// Position, half sizes and reserved values; the facing angle stays.
static void clearPlacement(OpticalElement &e)
{
    // Saved first because value-initialising the element zeroes its angle too.
    const double angle = e.angle;
    e = OpticalElement{};
    e.angle = angle;
}

void resetHologramSetup()
{
    HologramSetup &s = hologramSetup;
    s.plateReached = false;
    s.plate2Reached = false;
    s.objectReached = false;
    s.objectPathLength = 0;
    s.referencePathLength = 0;
    clearPlacement(s.plate);
    clearPlacement(s.object);

    s.readyToExpose = false;
    for (bool &ok : s.checkOk)
        ok = false;
    s.plateObjectDistance = 0;
    s.objectIrradiance = 0;
    s.referenceIrradiance = 0;
    s.beamRatio = 0;
    s.pathDifference = 0;
}

static bool hasBothCoordinates(ElementType type)
{
    // Stricter than isElementPlaced: an element at (0, 120) counts as placed there but is not
    // copied here.
    return elementTable[type].x != 0.0 && elementTable[type].y != 0.0;
}

void storePlate(ElementType type)
{
    if (hasBothCoordinates(type))
        hologramSetup.plate = elementTable[type];
}

void storeObject(ElementType type)
{
    if (hasBothCoordinates(type))
        hologramSetup.object = elementTable[type];
    hologramSetup.objectReached = true;
}

void clearHologramSetup()
{
    hologramSetup = HologramSetup{};
}
