#pragma once
// Detection stages 4, 5 and 7 for one region: its contour, the square test on
// the contour's corners, and the edge lines with their intersections.

#include "ar/label.h"

#define AR_CHAIN_MAX 10000

// Outer boundary of the region in the last labelling, traced clockwise on
// screen from its first pixel, then turned to start at the point farthest from
// it and closed by repeating that point. Returns the point count (closing point
// included), or -1 when the contour reaches AR_CHAIN_MAX - 1 points.
int arTraceContour(const ARRegion &region, int xs[AR_CHAIN_MAX], int ys[AR_CHAIN_MAX]);

// Square test: corner[0..3] are contour indices in contour order (corner[0] = 0)
// and corner[4] the closing index. A corner splits an arc while its squared
// distance from the chord exceeds area / 75. 1 for a square, else 0.
int arGetSquareCorners(const int *xs, const int *ys, int count, int area, int corner[5]);

// Fits the four edges between the corners on ideal coordinates. Each edge
// point is found to a fraction of a pixel where the frame's light-to-dark step
// crosses its middle level, searched from the contour points (5 % trimmed at
// each end) along the image axis nearest the edge's normal; that removes the
// threshold's bias (the dark region grows or shrinks with it) and most of the
// pixel grid's. The points are made ideal and fitted by their principal axis.
// An edge with too little contrast falls back to the contour points themselves
// (ARToolKit's fit). scale = 2 in half mode (contour of the half image; the
// edges are still found on the full frame). line i runs from vertex i to
// vertex i + 1, (a, b) is its unit normal pointing into the square. 1, or 0
// when two consecutive edges are parallel or an edge has too few points.
int arFitSquareLines(const ARUint8 *image, const int *xs, const int *ys, const int corner[5], int scale,
                     double line[4][3], double vertex[4][2]);
