#pragma once
// Chessboard views filmed by the virtual camera through a lens of known
// intrinsics and no distortion, for the calibration tests.
#include <string>

// The lens the views are filmed through: 640 x 480 frames.
const double VIEW_FX = 600.0, VIEW_FY = 604.0, VIEW_CX = 324.0, VIEW_CY = 236.0;
// A board of 9 x 7 squares (8 x 6 inner corners) of VIEW_SQUARE mm.
const double VIEW_SQUARE = 18.0;

// Films `count` views (at most 10) of the board from different places into
// dir/view_00.png ...; false after a failure is recorded.
bool filmBoardViews(const std::string &dir, int count);

// The camera file at path holds the lens the views were filmed through:
// focal lengths within 1 %, principal point within 2 px.
void expectTheViewsLens(const std::string &path);
