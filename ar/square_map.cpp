/*
 * Solves the projective map from the unit square onto four image corners, and blends the four
 * pixels around a sub-pixel position into one grey level.
 */
#include "ar/square_map.h"

#include <algorithm>

#include "ar/param.h"

int arSquareMapMake(const double x[4], const double y[4], ARSquareMap *map)
{
    const double dx1 = x[1] - x[2], dx2 = x[3] - x[2], dx3 = x[0] - x[1] + x[2] - x[3];
    const double dy1 = y[1] - y[2], dy2 = y[3] - y[2], dy3 = y[0] - y[1] + y[2] - y[3];
    double g = 0.0, h = 0.0;
    // Both are zero for a parallelogram, as x = 0, 2, 3, 1 gives 0 - 2 + 3 - 1: g and h stay 0 and
    // the map is affine.
    if (dx3 != 0.0 || dy3 != 0.0) {
        const double det = dx1 * dy2 - dx2 * dy1;
        if (det == 0.0) return -1;
        g = (dx3 * dy2 - dx2 * dy3) / det;
        h = (dx1 * dy3 - dx3 * dy1) / det;
    }
    ARSquareMap &m = *map;
    m.g = g;
    m.h = h;
    m.a = x[1] - x[0] + g * x[1];
    m.b = x[3] - x[0] + h * x[3];
    m.c = x[0];
    m.d = y[1] - y[0] + g * y[1];
    m.e = y[3] - y[0] + h * y[3];
    m.f = y[0];
    return m.a * m.e - m.b * m.d == 0.0 ? -1 : 0;
}

double arGreyAt(const ARUint8 *image, double x, double y)
{
    const int w = arParam.xsize, h = arParam.ysize;
    // The negated test also turns NaN away.
    if (!(x >= 0.0 && y >= 0.0 && x <= w - 1.0 && y <= h - 1.0)) return -1.0;
    // The last column steps back one to keep its right neighbour inside the row: w = 640, x = 639
    // gives x0 = 638, fx = 1.
    const int x0 = std::min((int)x, w - 2), y0 = std::min((int)y, h - 2);
    const double fx = x - x0, fy = y - y0;
    const ARUint8 *p = image + ((size_t)y0 * w + x0) * 3;
    const size_t row = (size_t)w * 3;
    const double a = p[0] + p[1] + p[2], b = p[3] + p[4] + p[5];
    const double c = p[row] + p[row + 1] + p[row + 2], d = p[row + 3] + p[row + 4] + p[row + 5];
    return ((a + (b - a) * fx) * (1.0 - fy) + (c + (d - c) * fx) * fy) / 3.0;
}
