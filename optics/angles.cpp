/*
 * Planar angle helpers in degrees; relativeAngle subtracts a folded facing angle from
 * directionAngle's result.
 */
#include "optics/angles.h"

#include <cmath>

double directionAngle(double vx, double vy)
{
    return std::atan2(-vx, vy) * DEG_PER_RAD;
}

double normaliseAngle(double a)
{
    return a > 180 ? a - 360 : a;
}

void turnVector(double v[3], double psiDegrees)
{
    const double c = std::cos(psiDegrees * RAD_PER_DEG);
    const double s = std::sin(psiDegrees * RAD_PER_DEG);
    // Both old components are kept because v[0] is overwritten before v[1] needs it.
    const double vx = v[0];
    const double vy = v[1];
    v[0] = c * vx - s * vy;
    v[1] = c * vy + s * vx;
}

double relativeAngle(double facingAngle, const double *v)
{
    double d = directionAngle(v[0], v[1]) - normaliseAngle(facingAngle);
    // Direction 170 against facing 190, folded to -170, gives 340 and ends at -20.
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

double planarDistance(const double p[3], const double q[3])
{
    const double dx = q[0] - p[0];
    const double dy = q[1] - p[1];
    return std::sqrt(dx * dx + dy * dy);
}
