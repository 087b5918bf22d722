#pragma once
// What the measurements time: one frame through our detector and the pose of
// every identified marker, ArUco's detector, and the floor (grey, threshold,
// connected components).

#include "ar/marker_info.h"

// Detection with an empty history and the trainer's acceptance of its reads,
// then arGetTransMat for each id >= 0 on the corners its border fit
// (arUseRefinedCorners), as the trainer's tracking poses them.
// Returns the detections (owned by the detector) and their count.
int benchDetectAndPose(unsigned char *bgr, ARMarkerInfo **info, double poses[][3][4], double *errors);
// ArUco DICT_4X4_50 with default parameters; returns the markers found (-1 without ArUco).
int benchAruco(const unsigned char *bgr, int w, int h);
// Grey + threshold 100 + 8-connected labels; returns the component count.
int benchFloor(const unsigned char *bgr, int w, int h);
