#pragma once
// Markers of one frame lie on one table. A small or nearly face-on square
// allows two poses (ar/pose.h) that its corners and edges can barely tell
// apart; the one to keep is the one whose face turns the way the table's
// does, and the table's turn is what the frame's markers agree on: the other
// pose of each is mirrored about its own line of sight, so those scatter.

#include "ar/marker_info.h"

// Two faces closer than 12 degrees lie on one table.
const double AR_TABLE_AGREE_COS = 0.978;

struct ARPosePair {
    int count;             // poses formed: 0, 1 or 2 (arGetTransMatPair)
    double conv[2][3][4];  // camera-from-marker, the better edge fit first
    double err[2], edge[2];
};

// choice[i] gets the pose of pairs[i] to keep, 0 or 1. The second is kept
// only when its face lies within 20 degrees of the table's and nearer than the
// first's, and its edges fit the square almost as well (at most four times the
// first's residual and half a squared pixel). Without a table that at least
// two markers agree on every choice is 0. Returns 1 when there was a table,
// and then table (may be null) gets its face's direction (camera frame, unit).
int arChoosePosesOnTable(const ARPosePair *pairs, int count, int *choice, double table[3] = nullptr);

// The same choice on a table known otherwise (face: its direction, camera
// frame, unit), such as the one remembered across frames (ar/table_memory.h).
void arChooseOnFace(const ARPosePair *pairs, int count, const double face[3], int *choice);

// How far off the table a kept pose may lie before it settles onto it: 5
// degrees on a table one frame's markers agree on; 3 on the table remembered
// over many frames (ar/table_memory.h), whose face is known to a fraction of a
// degree, so that a square seen face-on from afar (its tilt barely seen) is
// not left 3-5 degrees off (ar-accuracy's top-down rows).
const double AR_SETTLE_FRAME_DEG = 5.0;
const double AR_SETTLE_REMEMBERED_DEG = 3.0;

// A kept pose (conv, with its error err as arGetTransMat gives it) whose face
// lies more than offDegrees off the table is replaced by the pose with its face
// on the table when that fits the square's corners nearly as well (a mean
// squared corner error at most a quarter of a pixel squared above err): a small
// square's tilt is poorly seen, the table's is what many squares agree on,
// and a square tilted off the table truly fits such a pose clearly worse.
// Returns 1 when replaced.
int arSettleOnTable(const ARMarkerInfo *info, const double center[2], double width, const double table[3],
                    double conv[3][4], double *err, double offDegrees = AR_SETTLE_FRAME_DEG);
