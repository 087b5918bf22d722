#pragma once
// Over the video: "Paused — right click to resume" while tracking is paused
// (in every mode), and on the virtual table the outline of the part held (or
// turned by the wheel a moment ago) and its place in the laser's frame beside
// it, as the ghosts give places.

// Into the current ImGui frame of the scene overlay (window pixels); the
// scene area's top left corner and width; now on the clock noteTableTurn gets.
// Returns the height it took at the top centre (the pause hint), 0 for none,
// so that the notices go below it.
float drawTableOverlay(float x, float y, float width, long nowMs);

// The wheel turned part at nowMs (ms): its place shows for a moment.
void noteTableTurn(int part, long nowMs);

// The label of the part shown: "mirror 1: x 2 mm, y 150 mm, -45°", or that
// a release puts it in the tray; false when none is shown. In the window's
// language when translated.
bool heldPartLabel(bool translated, long nowMs, char *out, int size);
