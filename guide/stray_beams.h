#pragma once
// Where each traced beam ends, and the beams that leave the table without
// ending anywhere (laser safety: every beam must end on a plate, the object
// or the shielding slab; the power meter reads the beam and lets it go on).
// Reads beamPaths; no GL.

#include "optics/beam_path.h"

struct BeamEnd {
    int lastVertex;        // last committed vertex the plan draws
    int endElement;        // element the light ends on, -1 when none
    bool leavesTable;      // crosses the table's edge without ending
    double endPoint[2];    // the end element's vertex, the table crossing, or the head
    int pastElement;       // element of the last vertex before it leaves (3 = the laser)
};

// Beam b's end against the table area (x0, y0, x1, y1 in mm). The light ends
// at the first vertex on an element that ends beams (a slab only when it
// stopped the trace); before that, a segment that crosses out of the area
// makes the beam leave there.
void findBeamEnd(int b, const double area[4], BeamEnd &end);

const int STRAY_WARNING_SIZE = 192;   // room for a translation's wider characters

// The safety warnings of the current trace, one per leaving beam (a beam on
// the same path as beam 0 is not listed twice): "beam 1 leaves the table past
// mirror 3 — place the shielding slab", in the window's language when
// translated. Returns the number written (0..2).
int findStrayBeams(const double area[4], char warnings[BEAM_COUNT][STRAY_WARNING_SIZE], bool translated = false);
