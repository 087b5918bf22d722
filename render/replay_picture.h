#pragma once
// The replay picture of an exposure from the scene: the mascot view drawn
// into the back buffer and read back small, the frame's own pixels put back
// after it, then shaded by the outcome (render/replay_shading.h).

#include "render/replay_shading.h"

const int REPLAY_PICTURE_WIDTH = 192;   // 4:3, small enough for the box and the log
const int REPLAY_PICTURE_HEIGHT = 144;  // 4:3 with the width

// With the main window's context current, inside a frame (the camera
// projection set). False, picture black, without a viewport to draw in.
bool renderReplayPicture(const ExposureOutcome &outcome, ReplayPicture &picture);

// The last exposure's picture (empty until there is one).
extern ReplayPicture gReplayPicture;
