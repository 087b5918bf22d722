#pragma once
// Marker pose from one detection: camera-from-marker [R | t] in mm.
//
// Marker frame: origin at center (the square's centre is at center), x to the
// right and y up (towards the pattern's top row) of the upright pattern, z out
// of the printed face; width is the outer side of the black square in mm. The
// corners are the detection's ideal vertices, the pattern's top-left being
// vertex[(4 - dir) % 4].
//
// The pose minimises the corners' reprojection error. A square seen small or
// nearly face-on has two poses that fit almost equally (its tilt mirrored about
// the line of sight); both are refined and the better one is kept, so the pose
// does not flip between them on noise alone.
//
// Result: the mean squared corner distance in pixels (per corner) of the pose,
// measured in ideal coordinates, or in the frame's own (observed) coordinates
// when arFittingMode is AR_FITTING_TO_INPUT; -1 when no pose can be formed
// (degenerate corners), and then conv is not written.

#include "ar/marker_info.h"

double arGetTransMat(const ARMarkerInfo *marker_info, const double center[2], double width, double conv[3][4]);

// The same, continuing from prev_conv (the last pose of this marker; it may be
// the same array as conv). Starts from prev_conv's rotation; when the result
// fits worse than 1 px^2, or prev_conv is no rotation at all (e.g. all zero for
// a marker never seen), the fresh estimate of arGetTransMat is used instead
// when it fits better.
double arGetTransMatCont(const ARMarkerInfo *marker_info, const double prev_conv[3][4], const double center[2],
                         double width, double conv[3][4]);

// Both poses of the ambiguity, the one arGetTransMat keeps first: conv[k], its
// error as arGetTransMat returns it in err[k] and in edge[k] how far its edges
// lie from the fitted edge lines (squared ideal pixels over points along
// them). Returns how many poses were formed: 0, 1 or 2.
int arGetTransMatPair(const ARMarkerInfo *marker_info, const double center[2], double width, double conv[2][3][4],
                      double err[2], double edge[2]);

// The pose whose face points along normal (camera frame: the marker's z axis,
// as conv[.][2]), with its turn about it and its place fitted to the corners;
// for a marker known to lie on a plane. Error as arGetTransMat returns it.
double arGetTransMatOnPlane(const ARMarkerInfo *marker_info, const double center[2], double width,
                            const double normal[3], double conv[3][4]);
