#pragma once
// The trainer's dialogs and texts in the window beyond the panel's controls:
// the exposure prompt, the exposure's status, the voice captions and the help
// overlay.

// Right after glutInit: until the panel is built, a message box (a start-up
// failure) is a window of its own; batch mode keeps the console form.
void startOwnWindowBoxes();

// Once, after the panel is built, with the main window current.
void startWindowDialogs();

// The keyboard as the window has it: a key while the help is shown only
// closes it; Ctrl+plus, Ctrl+minus and Ctrl+0 change the UI scale
// (app/window_scale.h); otherwise the key does what it always does, and ?
// and / also show the help in the window. From GLUT's keyboard callbacks.
void windowKeyEvent(unsigned char key, int x, int y);
void windowSpecialKeyEvent(int key, int x, int y);

// Mouse buttons in the main window: a press on the exposure strip's "Stop
// exposure" ends the exposure and goes no further (the press and its
// release); any other goes to the keyboard-and-mouse commands.
void windowMouseEvent(int button, int state, int x, int y);
