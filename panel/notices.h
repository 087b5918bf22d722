#pragma once
// What the window says beyond its controls' labels, over the top of the
// scene: the mode the window is in and the key that leaves it (panel hidden:
// "z: show the panel"; mascot view: "o: back to the bench"), while the mode
// lasts, and a notice for a few seconds when a control did more than its
// label says (a bench that sets the method) or nothing at all (and why).

// Shows text (in the window's language) as the notice from now on; it
// replaces the one shown. The text also goes to the debugger output.
void showNotice(const char *text);

// The hints of the modes on now and the notice if still due; true when
// anything is to be drawn. Once per frame, before drawNotices.
bool updateNotices();

// Draws them over the top of the scene area (x, y, width, height).
void drawNotices(float x, float y, float width, float height);

// Tests: no notice, no mode hint logged.
void resetNotices();
