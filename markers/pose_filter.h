#pragma once
// Steady poses: an adaptive low-pass filter per marker on the pose the
// drawing uses (the 1-euro filter of Casiez et al. 2012, on the translation
// and on the rotation as a quaternion). A still marker is smoothed hard, a
// moving one follows with little lag, because the cut-off frequency grows
// with the speed. The simulation and the checks keep reading m_pattTrans.

#include "markers/marker_table.h"

// Panel "Steady poses": on at start. Off, drawnPose is m_pattTrans itself.
extern bool gSteadyPoses;

// The filter's two settings (the configuration may change them).
//   gPoseMinCutoff: Hz, the cut-off of a still marker. Lower is steadier but
//     slower to settle after a small move.
//   gPoseBeta: s/mm, how fast the cut-off rises with the marker's speed
//     (corner speed for the rotation). Higher follows a sliding marker more
//     closely but lets more jitter through while it moves.
extern double gPoseMinCutoff;
extern double gPoseBeta;

// After every tracking turn that processed a frame, with the frame's time in
// seconds: every visible marker's filtered pose moves towards m_pattTrans; a
// marker seen again after it was lost starts at its new pose.
void updateSteadyPoses(double seconds);

// The pose to draw marker index with.
const double (*drawnPose(int index))[4];

// Tests: filter state and settings back to their start values.
void resetPoseFilter();
