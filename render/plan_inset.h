#pragma once
// The plan view as an inset in the upper right corner of the scene (key v,
// the panel's "Plan view"): the same plan data the SVG is written from,
// 240 x 240 pixels. Leaves the viewport and both matrices as it found them,
// lighting and the depth test off.

// Draws the current frame's plan when gShowPlanView is on.
void drawPlanInset();

// Where the inset lies in a scene viewport of this size (pixels, y up:
// x0, y0, x1, y1); false while the plan view is off.
bool planInsetArea(int sceneWidth, int sceneHeight, float area[4]);
