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

// What the next box of one caption shows under its text, once (the
// exposure's outcome under "Results"); the text itself, the console and the
// debugger output are unchanged. Null takes it back.
struct BoxAddition {
    const char *caption;
    // Its size with text wrapped at wrap pixels.
    void (*contentSize)(float wrap, float *width, float *height);
    // Draws it inside the box's window, under the text.
    void (*draw)();
};
void setNextBoxAddition(const BoxAddition *addition);

// From an addition's draw: tells scripts, once per box, where its last item
// lies in pixels of the main window ("message box KIND "caption" at ...").
void noteBoxItem(const char *kind);

// A modal dialog of another kind in the same box: the caption as its title,
// the content its functions give, within the box's ImGui context.
struct ModalDialog {
    // The content's size with text wrapped at wrap pixels.
    void (*contentSize)(float wrap, float *width, float *height);
    // Draws the content inside the box's window; true when it is finished.
    bool (*draw)(bool firstFrame);
    // Between events, may be null; true when the dialog finished by other
    // means (an answer typed on the console).
    bool (*poll)();
    // Keys typed anywhere in the main window go into the dialog's fields
    // (else Enter and Escape close it).
    bool takesText;
    // The label of the last item drawn, whose place scripts are told.
    const char *lastItem;
};

// Shows the dialog and returns when it is finished; does nothing while
// another box is open or before the box window exists.
void runModalDialog(const ModalDialog &dialog, const char *caption);
bool canRunModalDialog();

// Places the next item in the middle of the dialog's width.
void centreNextItem(float width);

// A key typed anywhere in the main window while the box is open.
void messageBoxKeyboard(unsigned char key);
