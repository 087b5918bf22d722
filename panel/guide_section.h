#pragma once
// The panel's guide switches: "Plan view" (key v), "Show the reference bench"
// (key g), "Steady poses", "Warn of stray beams" and "Colour-blind safe
// colours"; and the stray-beam safety warnings of the last frame, shown under
// the Checks section whether the switches are open or not.

// True when what the section shows changed since it was last drawn (a key
// flipped a switch, a warning came or went). Once per frame. Allocates nothing.
bool updateGuideSection();

// Draws the warnings into the current ImGui window: always, since they are
// about the trainee's eyes. Once per panel frame.
void drawStrayWarnings();

// Draws the switches into the current ImGui window; true when one was clicked.
bool drawGuideSwitches();

// Tests: back to the start (nothing drawn yet).
void resetGuideSection();
