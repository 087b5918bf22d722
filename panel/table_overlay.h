#pragma once
// Over the video: "Paused — right click to resume" while tracking is paused
// (in every mode), and on the virtual table the outline of the part held and
// its place in the laser's frame beside it, as the ghosts give places.

// Into the current ImGui frame of the scene overlay (window pixels); the
// scene area's top left corner and width.
void drawTableOverlay(float x, float y, float width);

// The label of the held part: "mirror 1: x 2 mm, y 150 mm, -45°", or that
// a release puts it in the tray; false when nothing is held. In the window's
// language when translated.
bool heldPartLabel(bool translated, char *out, int size);
