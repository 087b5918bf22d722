#pragma once
// The UI scale as the trainee changes it: Ctrl+plus (or Ctrl+=) and
// Ctrl+minus step through the scales, Ctrl+0 goes back to the display's
// own; each change is kept in the configuration at once, so that a crash or a
// killed session keeps it too. The panel widens or narrows and the window
// with it, so that the scene keeps its size where the screen has room.

// At start, before the main window opens: the configuration's scale, else
// the display's (Xft.dpi).
void startWindowScale();

// A key of the main window or the panel with its modifiers (glutGetModifiers):
// true when it was a scale key and was taken.
bool windowScaleKey(unsigned char key, int modifiers);

// After each frame: once the panel's column has been laid out, a window
// too low for the Checks (a scale above 100 %) grows in height, as far as
// the screen allows.
void windowScaleFrameDone();
