#pragma once
// The loaded patterns as the read checks (ar/acceptance.h) compare them: each
// pattern and turn, ink high, at blur levels in its cells, and in its whole
// border of ink as a small square's pixels see it, blurred or through a
// texture pyramid's blocks. Things that are no design are seen the same ways.

#include "ar/marker_info.h"
#include "ar/pattern.h"

// Template blur levels in pattern cells; a read is compared at the levels its
// scale makes likely (a pixel's footprint and a little lens blur).
const int AR_READ_LEVELS = 12;
const double AR_READ_LEVEL_SIGMA[AR_READ_LEVELS] = {0.0, 0.3, 0.5, 0.7, 0.9, 1.1, 1.35, 1.6, 1.9, 2.2, 2.6, 3.0};

// The pattern area in its whole border of ink, AR_READ_PAD cells wide: the
// lens blur carries the border's edge into a small square's area.
const int AR_READ_PAD = 8, AR_READ_PADDED = AR_PATT_SIZE_X + 2 * AR_READ_PAD;

// A rendered print at a small scale is read from a texture pyramid: means of
// blocks of 2 or 4 cells, aligned to the square, looked up bilinearly. No
// Gaussian footprint gives that, and the misfit hid one character's difference.
const int AR_READ_MIP_COUNT = 2;
const int AR_READ_MIP_BLOCK[AR_READ_MIP_COUNT] = {2, 4};  // cells
// Padded templates: the blur levels, then the blocks.
const int AR_READ_FOOTPRINTS = AR_READ_LEVELS + AR_READ_MIP_COUNT;

// One pattern slot, in its four turns.
struct ARReadTemplate {
    int loaded, active;
    double power[4];
    float level[AR_READ_LEVELS][4][AR_PATT_CELLS];  // mean 0, norm 1, ink high
    // The same seen with its border, not normalised.
    float padded[AR_READ_FOOTPRINTS][4][AR_READ_PADDED * AR_READ_PADDED];
};

// Things that are no design: a bore in a dark block, a square of paper. A
// read must name its pattern better than these too; blurred small, a letter
// design and a light blob are otherwise alike.
const int AR_READ_SHAPES = 5;
struct ARReadShapes {
    float padded[AR_READ_SHAPES][AR_READ_FOOTPRINTS][AR_READ_PADDED * AR_READ_PADDED];
};
// Made on the first call (by whichever thread comes first), then kept.
const ARReadShapes &arReadShapes();

// The grid a padded template of footprint f is held on: 0 the cells, 1 + b
// pyramid block b (AR_READ_PADDED / AR_READ_MIP_BLOCK[b] entries to a row).
inline int arReadFootprintGrid(int f)
{
    return f < AR_READ_LEVELS ? 0 : 1 + f - AR_READ_LEVELS;
}

// Mean and a planar shading gradient removed, norm 1: prints under a lamp
// brighten towards one side, and that says nothing about the design.
void arReadNormalise(float *v);

// The caller's templates follow the loaded patterns (a reload changes a slot's norms).
void arReadRefreshTemplates(ARReadTemplate templates[AR_PATT_NUM_MAX]);
