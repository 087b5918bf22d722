#pragma once
// The help over the scene: one line per key or input that does something,
// keys on the left, what they do on the right; any key closes it.

struct HelpLine {
    const char *keys;   // "1 / 2 / 3"
    const char *text;   // what they do
};

// Shows the lines (kept by the caller for as long as the help is open).
void openHelpOverlay(const HelpLine *lines, int count);
void closeHelpOverlay();
bool isHelpOverlayOpen();

// Draws the open help into the current ImGui frame, in the middle of the
// scene area (x, y, width, height).
void drawHelpOverlay(float x, float y, float width, float height);
