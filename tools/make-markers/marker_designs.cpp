// The 25 printed marker designs and the pattern files made from them.
//
// [SECTION] Pattern samples and similarity
// [SECTION] Designs and their pattern files
// [SECTION] How far apart the designs are

#include "tools/make-markers/marker_designs.h"

#include <cmath>
#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Pattern samples and similarity
//-----------------------------------------------------------------------------

namespace {

const int SIDE = AR_PATT_SIZE_X;  // the pattern's side in samples, as the detector reads it

// Bit 4r + c is interior cell (r, c), 1 = black; in marker-index order. Found
// by a search over all 4 x 4 grids with 6..10 black cells, all connected to the
// border, whose other turns correlate at most 0 with themselves, for the set of
// 25 with the lowest largest correlation between any two under any turn.
const unsigned short DESIGNS[MARKER_COUNT] = {
    0x613f, 0x0d6a, 0x4dc5, 0x21e7, 0x079a, 0x3baa, 0x5079, 0x561e, 0x349d, 0x130d, 0x29b9, 0x1fc6, 0x3cb2,
    0x323b, 0x2c1b, 0x354e, 0x7e49, 0x10cf, 0x1d8b, 0x0abe, 0x1af3, 0x435b, 0x062f, 0x31d2, 0x0edd,
};

// Pattern cell value of orientation h (the upright design turned h x 90
// degrees counter-clockwise) at pattern row y, column x.
int patternValue(int marker, int h, int y, int x)
{
    // Turning counter-clockwise once: new (y, x) shows old (x, 15 - y).
    for (int k = 0; k < h; k++) {
        const int oy = x, ox = SIDE - 1 - y;
        y = oy;
        x = ox;
    }
    const int cell = SIDE / DESIGN_GRID;
    return designCell(marker, y / cell, x / cell) ? DESIGN_INK : DESIGN_PAPER;
}

// Mean-removed, normalised orientation h of a marker (grey is enough: the
// three planes are equal, so colour and BW comparison agree).
void unitVector(int marker, int h, double v[SIDE * SIDE])
{
    double mean = 0.0;
    for (int i = 0; i < SIDE * SIDE; i++) {
        v[i] = 255 - patternValue(marker, h, i / SIDE, i % SIDE);
        mean += v[i];
    }
    mean /= SIDE * SIDE;
    double power = 0.0;
    for (int i = 0; i < SIDE * SIDE; i++) {
        v[i] -= mean;
        power += v[i] * v[i];
    }
    power = std::sqrt(power);
    for (int i = 0; i < SIDE * SIDE; i++) v[i] /= power;
}

double similarity(int a, int ha, int b, int hb)
{
    double va[SIDE * SIDE], vb[SIDE * SIDE];
    unitVector(a, ha, va);
    unitVector(b, hb, vb);
    double dot = 0.0;
    for (int i = 0; i < SIDE * SIDE; i++) dot += va[i] * vb[i];
    return dot;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Designs and their pattern files
//-----------------------------------------------------------------------------

int designCell(int marker, int row, int col)
{
    return (DESIGNS[marker] >> (row * DESIGN_GRID + col)) & 1;
}

std::string designPatternText(int marker)
{
    std::string text;
    char value[8];
    for (int h = 0; h < 4; h++) {
        for (int plane = 0; plane < 3; plane++) {
            for (int y = 0; y < SIDE; y++) {
                for (int x = 0; x < SIDE; x++) {
                    std::snprintf(value, sizeof value, "%4d", patternValue(marker, h, y, x));
                    text += value;
                }
                text += '\n';
            }
        }
        text += '\n';
    }
    return text;
}

//-----------------------------------------------------------------------------
// [SECTION] How far apart the designs are
//-----------------------------------------------------------------------------

double designCrossSimilarity(int pair[2])
{
    double worst = -1.0;
    for (int a = 0; a < MARKER_COUNT; a++) {
        for (int b = a + 1; b < MARKER_COUNT; b++) {
            for (int h = 0; h < 4; h++) {
                const double s = similarity(a, 0, b, h);
                if (s > worst) {
                    worst = s;
                    if (pair) {
                        pair[0] = a;
                        pair[1] = b;
                    }
                }
            }
        }
    }
    return worst;
}

double designSelfSimilarity(int *marker)
{
    double worst = -1.0;
    for (int a = 0; a < MARKER_COUNT; a++) {
        for (int h = 1; h < 4; h++) {
            const double s = similarity(a, 0, a, h);
            if (s > worst) {
                worst = s;
                if (marker) *marker = a;
            }
        }
    }
    return worst;
}
