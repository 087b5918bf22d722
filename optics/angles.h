#pragma once
// Angle conventions of the bench: degrees; the direction angle of a planar
// vector (vx, vy) is atan2(-vx, vy), 0 along +y and positive towards -x, in
// (-180, 180]. Facing angles use the same sense.

#include "markers/angle_units.h"

double directionAngle(double vx, double vy);

// a - 360 when a > 180, else a (a single fold, not a full wrap).
double normaliseAngle(double a);

// Turns (v[0], v[1]) by psi degrees; v[2] is left alone.
void turnVector(double v[3], double psiDegrees);

// Signed angle from a facing angle to a planar vector (only v[0], v[1] are
// read), in [-180, 180].
double relativeAngle(double facingAngle, const double *v);

// Distance in the table plane (x and y only).
double planarDistance(const double p[3], const double q[3]);
