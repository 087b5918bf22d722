#pragma once
// Fringe spacings at the two edges of a recorded plate and the angle of its
// image. masterFringes comes from a Fresnel exposure (or the fringe file) and
// drives the Transfer check; transferFringes comes from a Transfer exposure.

#include "optics/element_table.h"

struct FringeRecord {
    double imageAngle;             // degrees
    double reproductionAngle;      // degrees: the recording's reference direction turned by half a turn
    double leftDiffractionAngle;   // nm: fringe spacing lambda / (2 sin theta) at the left edge
    double rightDiffractionAngle;  // nm: the same at the right edge
};

extern FringeRecord masterFringes;
extern FringeRecord transferFringes;

// Plate p facing a, second element q facing b, beam direction d (x, y read):
// fills all four fields of r. The edges lie 7 mm either side of p's centre.
void computeFringes(FringeRecord &r, const OpticalElement &p, double a, const OpticalElement &q,
                    double b, const double d[3]);

// The inner step: reproductionAngle and both spacings (imageAngle untouched).
void fringeSpacings(FringeRecord &r, const OpticalElement &p, double a, const OpticalElement &q,
                    const double d[3]);

// What the first frame (and the frame after key r) clears: everything but the
// reproduction angles.
void clearFringeSpacings();

// Tests: both records all zero.
void resetFringes();
