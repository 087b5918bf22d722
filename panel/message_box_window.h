#pragma once
// The message box inside the main window: modal, the caption as its title,
// the text, one OK button; Enter, Escape or a click on OK closes it. It is a
// sub-window of its own, centred over the scene and the panel, so the scene's
// GL state and frame are never touched: while it is open the scene is not
// redrawn (it stays frozen), the application sees no input, and a nested
// event loop runs until the box is dismissed.

// Once, after the panel (so that the box lies above it).
void initMessageBoxWindow(int mainWindow);

// Shows the box and returns when it is dismissed. A box asked for while one
// is open goes to standard error as "[caption] text".
void runMessageBox(const char *text, const char *caption);

bool isMessageBoxOpen();

// A key typed anywhere in the main window while the box is open.
void messageBoxKeyboard(unsigned char key);
