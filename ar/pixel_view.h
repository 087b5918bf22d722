#pragma once
// Small squares are compared pixel by pixel, the way a camera makes them:
// the template looked up under each pixel's centre, blurred a little in its
// cells (the print seen through the pixel's footprint), then blurred in the
// image by the lens, whose blur is round on the sensor and not on an obliquely
// seen print. That keeps the phase of the pixel grid that resampling into
// cells would smear.

#include "ar/read_templates.h"
#include "ar/square_map.h"

const int AR_VIEW_PIXELS_MAX = 1600;       // pattern-area pixels
const int AR_VIEW_BOX_MAX = 2800;          // the box round them that the lens blur reaches
const int AR_LENS_LEVELS = 5;
const double AR_LENS_SIGMA[AR_LENS_LEVELS] = {0.0, 0.5, 0.75, 1.0, 1.3};  // px

// A square's pattern area as its pixels, and where each pixel of the box
// round it looks into a padded template.
struct ARPixelView {
    int n, boxW, boxH;
    float value[AR_VIEW_PIXELS_MAX];     // ink high, {1, u, v} removed, norm 1
    int at[AR_VIEW_PIXELS_MAX];          // its place in the box
    float basis[3][AR_VIEW_PIXELS_MAX];  // orthonormal over these pixels: 1, u, v
    // Per grid (the cells, then each pyramid block) and box pixel: the
    // template entry at or above-left of the pixel's centre, and the fractions.
    int index[1 + AR_READ_MIP_COUNT][AR_VIEW_BOX_MAX];
    float fx[1 + AR_READ_MIP_COUNT][AR_VIEW_BOX_MAX], fy[1 + AR_READ_MIP_COUNT][AR_VIEW_BOX_MAX];
};

// The pattern area's pixels of the square mapped by m and the box round them
// that the lens blur reaches. False when the box is too large or too few
// pixels lie in the area.
bool arViewPixels(const ARUint8 *image, const ARSquareMap &m, ARPixelView &pv);

// The template of footprint f under each box pixel's centre, bilinearly.
void arFillBox(const ARPixelView &pv, const float *padded, int f, float *box);

// Cosine of the pixels with the template filled into the box, seen through
// lens blur level lens, the template taken out of {1, u, v} as the pixels were.
double arScoreBox(const ARPixelView &pv, const float *filled, int lens);

// arFillBox, then arScoreBox.
double arScorePixels(const ARPixelView &pv, const float *padded, int f, int lens);

// The corners' error on a small square is a good part of a cell; a
// candidate is given the shift and scale of the corners that fit it
// best before the candidates are compared, so none loses to a misplaced edge.
// Its best score from start, the square's corners x, y (mean side side) being
// shifted and scaled; pv (the caller's scratch) is left at the last view tried.
double arAlignedScore(const ARUint8 *image, const double x[4], const double y[4], double side, const float *padded,
                      int f, int lens, double start, ARPixelView &pv);
