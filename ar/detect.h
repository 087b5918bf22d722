#pragma once
// Square-marker detection on one frame: binarise, label, trace contours, test
// for squares, fit edges, match patterns, then merge with the recent past.
//
// Patterns are sampled on the fitted sub-pixel corners; a square matched
// below 0.9 is sampled again the way ARToolKit 2.x does (its whole-pixel
// contour corners, truncated positions), since pattern files made by that
// toolkit's pattern maker carry its sampler's offset, and the better match
// counts. Toolkit files thus give the toolkit's confidence, and small markers
// of our own (20 px) are still read cell for cell.

#include "ar/marker_info.h"

// image: a frame of the current parameters' size (arInitCparam), BGR, 3 bytes
// a pixel, top row first. thresh: 0..255, see arLabeling. On 0, *marker_info
// points to *marker_num detections owned here and overwritten by the next call:
// the squares of this frame in raster order of their regions (id -1 when no
// pattern reached cf 0.5), then the markers seen in the last two calls and
// missing now, repeated unchanged.
//
// A remembered marker also lends its identity: a square at its place (area
// within 0.7..1.43 times, centroid within sqrt(area / 2) px) with a lower cf
// takes its id and cf, and its dir names the same corner on screen as before
// (its vertices may be numbered anew). So a marker keeps its id while briefly
// blurred, and keeps being reported for two calls after it vanished; the
// trainer's visibility relies on both.
//
// -1 without current camera parameters or with a null argument.
int arDetectMarker(ARUint8 *image, int thresh, ARMarkerInfo **marker_info, int *marker_num);

// Forgets the remembered markers (a new video source, a new image in a tool).
void arDetectMarkerReset();
