#pragma once
// calibrate --camera N (or --video SOURCE): a live window over the video that
// shows the board's corners as they are found, how many views are taken, a map
// of where in the image boards have been seen, and after solving the
// reprojection error. A view is taken when the board is found away from every
// view before (or with the space bar); Enter solves, Esc ends.

#include <string>

#include "tools/calibrate/calibration.h"

// source: camera:N, file:PATH or synthetic:SCENE (as OPTICORA_VIDEO takes them).
// viewsWanted > 0: solve, write and end once that many views are taken.
// Returns the exit status.
int runLiveCalibration(Calibration &c, const std::string &source, int viewsWanted, const char *out);
