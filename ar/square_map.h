#pragma once
// The projective map from the unit square onto a quadrilateral: (0,0), (1,0),
// (1,1), (0,1) go to corners 0..3, exactly. Pattern sampling and the read
// checks look into a square through it.

#include "ar/marker_info.h"

struct ARSquareMap {
    double a, b, c, d, e, f, g, h;  // x = (a u + b v + c) / w, y = (d u + e v + f) / w, w = g u + h v + 1
};

// 0, or -1 for a degenerate quadrilateral.
int arSquareMapMake(const double x[4], const double y[4], ARSquareMap *map);

inline void arSquareMapApply(const ARSquareMap &m, double u, double v, double *x, double *y)
{
    const double w = m.g * u + m.h * v + 1.0;
    *x = (m.a * u + m.b * v + m.c) / w;
    *y = (m.d * u + m.e * v + m.f) / w;
}

// Grey (mean of B, G, R) of a frame of the current camera's size at a
// sub-pixel position, bilinear; -1 off the frame.
double arGreyAt(const ARUint8 *image, double x, double y);
