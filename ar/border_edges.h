#pragma once
// The four outer edges of a marker's black border, fitted to the pixels
// across them. Each edge is a step from the paper round the square to the
// border's ink; seen through the lens and the pixels it is that step blurred,
// which tells both where the edge lies to a fraction of a pixel and how much
// the image is blurred there, whatever the design inside. A small square's
// corners, as the detector finds them, are off by a good part of a pattern
// cell; the fitted ones are not.

#include "ar/marker_info.h"

struct ARBorderFit {
    double x[4], y[4];  // corners where the fitted edges meet (observed pixels)
    double sigma;       // the edges' Gaussian blur, px
    double ink, paper;  // grey levels of the border and of the margin round it
};

// x, y: the square's corners in observed pixels, in order round it. 0 when the
// edges fit; 1 when they fit but are sharper than the blur can be told (sigma
// is then its least value); -1 when too few pixels lie across them or the fit
// does not settle near the corners given. A large square is fitted on a subset
// of its pixels.
int arFitBorderEdges(const ARUint8 *image, const double x[4], const double y[4], ARBorderFit *fit);
