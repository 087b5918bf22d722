#pragma once
// The flat bench model: one element per marker index (the element type equals
// the marker index and shares the MK_* constants). Lengths in mm in the laser
// marker's frame (laser at the origin, beam along +y, z up), angles in degrees.

#include "markers/marker_table.h"

typedef int ElementType;

struct OpticalElement {
    double x, y, z;               // z is copied with the position, not used by the tracer
    double halfSizeX, halfSizeY;  // hit box half widths
    double halfSizeZ;             // set, never tested
    double reserved[3];           // always 0
    double angle;                 // facing angle
};

const int ELEMENT_COUNT = MARKER_COUNT;  // one element per marker index
const double mirrorAperture = 20.0;  // mm, the mirror's opening for a beam met at a slant (clipAtMirror)

extern OpticalElement elementTable[ELEMENT_COUNT];

// Placed when x or y is non-zero; an element at exactly (0, 0) is off the table
// (yet still takes part in the hit test, at the origin).
bool isElementPlaced(ElementType type);

// Half sizes 5.0, except 10.0 across the plates (7, 22) and the slab (24).
void resetHalfSizes();

// Half sizes reset; angle 0 and position 0 for every entry but the dials 17, 18
// and 20 (whose angle stays); entry 0 keeps its position.
void clearElementPositions();

// The per-frame position update: clears the positions while the power-meter
// marker is hidden, then fills entries from the reference layout of method
// opticalModel - 1, or else from the laser-relative poses of visible markers.
void updateElementPositions();
