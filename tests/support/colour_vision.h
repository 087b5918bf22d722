#pragma once
// Colours as viewers see them, for tests that judge colours: CIE L*a*b* of
// an sRGB colour for the normal observer and for protanopia or deuteranopia
// (the simulation of Vienot, Brettel and Mollon, in linear RGB), and the
// CIE76 distance between two of them.

#include <cmath>

namespace colour_vision {

struct Lab {
    double L, a, b;
};

enum Viewer { NORMAL, PROTAN, DEUTAN };
const Viewer VIEWERS[] = {NORMAL, PROTAN, DEUTAN};

inline double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double labF(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// r, g, b in 0..1.
inline Lab seen(double red, double green, double blue, Viewer viewer)
{
    double r = linear(red), g = linear(green), b = linear(blue);
    if (viewer != NORMAL) {
        const double m[2][3][3] = {
            {{0.11238, 0.88762, 0.0}, {0.11238, 0.88762, 0.0}, {0.00401, -0.00401, 1.0}},
            {{0.29275, 0.70725, 0.0}, {0.29275, 0.70725, 0.0}, {-0.02234, 0.02234, 1.0}},
        };
        const double(&k)[3][3] = m[viewer - 1];
        const double rr = k[0][0] * r + k[0][1] * g + k[0][2] * b;
        const double gg = k[1][0] * r + k[1][1] * g + k[1][2] * b;
        const double bb = k[2][0] * r + k[2][1] * g + k[2][2] * b;
        r = rr, g = gg, b = bb;
    }
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    return {116.0 * labF(y) - 16.0, 500.0 * (labF(x) - labF(y)), 200.0 * (labF(y) - labF(z))};
}

// A pixel of 8-bit RGB.
inline Lab seenPixel(const unsigned char *rgb, Viewer viewer)
{
    return seen(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, viewer);
}

inline double distance(const Lab &p, const Lab &q)
{
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

}  // namespace colour_vision
