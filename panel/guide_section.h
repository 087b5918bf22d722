#pragma once
// The panel's guide switches under the Checks section: "Plan view" (key v),
// "Show the reference bench" (key g), "Steady poses" and "Warn of stray
// beams", and the stray-beam safety warnings of the last frame.

// True when what the section shows changed since it was last drawn (a key
// flipped a switch, a warning came or went). Once per frame. Allocates nothing.
bool updateGuideSection();

// Draws the section into the current ImGui window; true when a box was clicked.
bool drawGuideSection();

// Tests: back to the start (nothing drawn yet).
void resetGuideSection();
