#pragma once
// Detection stages 1-3: binarise the frame, label its dark 8-connected regions
// and keep those that may be a marker.

#include "ar/marker_info.h"

// One dark region kept by arLabeling. Coordinates are of the labelled image
// (half size in half mode).
struct ARRegion {
    int label;              // value of its pixels in arLabelImage()
    int area;               // pixel count
    double pos[2];          // centroid
    int xmin, xmax, ymin, ymax;
    int startX, startY;     // its first pixel in raster order
};

// A pixel is dark when B + G + R <= 3 * thresh; the outermost rows and columns
// count as light. In half mode only pixels (2x, 2y) are used and the image is
// labelled at half size. Regions of AR_AREA_MIN..AR_AREA_MAX pixels (a quarter
// of both in half mode) whose box stays off the one-pixel frame are kept, in
// raster order of their first pixel. Writes arImage while arDebug is set.
// Returns the number kept (regions points to storage owned here, valid until
// the next call), or -1 without current camera parameters.
int arLabeling(const ARUint8 *image, int thresh, const ARRegion **regions);

// Labels of the last arLabeling, row-major, arLabelWidth() wide.
const int *arLabelImage();
int arLabelWidth();
int arLabelHeight();
