#pragma once
// The size of the window's texts and controls (panel, captions, boxes, the
// exposure prompt, the help): a percentage of the sizes the window is laid
// out in, 100 giving exactly those pixels. UiScale= in [Window] of the
// configuration keeps the trainee's choice; without it the display's
// resolution decides (96 dpi = 100 %), so that a high-resolution screen is
// readable from the first start.

#include <string>

extern int gUiScale;   // percent, 100 at start

const int UI_SCALE_MIN = 75;   // percent: the first of the steps
const int UI_SCALE_MAX = 200;  // percent: the last of the steps
// The steps Ctrl+plus and Ctrl+minus go through.
const int UI_SCALE_STEPS[] = {75, 90, 100, 110, 125, 150, 175, 200};

// pixels at the current scale (pixels itself at 100 %).
float scaledPixels(float pixels);

// The next step above (direction > 0) or below (< 0) percent, which need not
// be a step itself; percent when there is none that way.
int nextUiScale(int percent, int direction);

// A setting's percentage: a whole number from 75 to 200, a "%" after it
// allowed, blanks around it ignored; 0 for anything else.
int parseUiScale(const char *text);

// The step nearest to dpi / 96 (ties go up), within 75-200; 100 for a dpi of
// 0 or less (not known).
int dpiUiScale(double dpi);

// UiScale= of [Window] in the data file at path; 0 when missing or not valid.
int uiScaleSetting(const char *path);

// Keeps percent as UiScale= in [Window] of the data file at path, every other
// line as it was; 0 takes the line out (the display decides again). Writes
// where the file was found unless that is the install's or read-only, else
// the user's copy in the state folder. The path written, "" after a line on
// the console saying why not.
std::string keepUiScale(const char *path, int percent);
