#pragma once
// How far apart two [R|t] poses are, for pose tests and the accuracy benchmark.
#include <algorithm>
#include <cmath>

// Angle of the rotation between them (of a^T b), in degrees.
inline double rotationErrorDeg(const double a[3][4], const double b[3][4])
{
    double trace = 0.0;
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++)
            trace += a[k][i] * b[k][i];
    return std::acos(std::max(-1.0, std::min(1.0, (trace - 1.0) / 2.0))) * 180.0 / M_PI;
}

// Distance between their translations, in the poses' unit.
inline double translationError(const double a[3][4], const double b[3][4])
{
    return std::hypot(a[0][3] - b[0][3], a[1][3] - b[1][3], a[2][3] - b[2][3]);
}
