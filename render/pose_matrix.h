#pragma once
// A marker pose (camera-from-marker 3x4, mm) as the current OpenGL matrix:
// the right-handed model-view that gsub_lite makes from it, at scale 1.0.

void loadPoseMatrix(const double pose[3][4]);
