#pragma once
// The exposure in the window: the prompt for the exposure time as a modal
// dialog ("please input exposure time [sec]", a number field with the focus,
// OK and Cancel; Enter is OK, Escape is Cancel; an answer the console would
// refuse is refused in place, the dialog staying open), and, over the scene, what
// the exposure is doing (waiting for the laser to go off, the countdown as a
// progress bar with seconds and "Stop exposure").

// Makes the dialog the exposure's answer reader. Batch mode and a run
// without the box window keep the console's next line. While the dialog is
// open a line typed on the console is taken as well when standard input is
// a terminal, whichever comes first.
void installExposurePrompt();

// Once per frame, after the exposure step: the laser button reads what the
// laser does during an exposure. True when the panel needs a frame.
bool updateExposureStatus();

// Draws the status strip into the current ImGui frame, at the top of the
// scene area whose top left is (x, y); nothing while the exposure is idle.
void drawExposureStatus(float x, float y, float sceneWidth);

// Whether (x, y), in pixels of the main window, lies on the strip's "Stop
// exposure" button as last drawn, while an exposure counts down.
bool exposureStopButtonAt(int x, int y);

// What the strip shows now ("" when idle), for tests and scripted runs.
const char *exposureStatusText();

// Tests: the prompt closed and empty, the strip idle, the console's reader back.
void resetExposurePrompt();
