#pragma once
// The panel's controls in their order, drawn with Dear ImGui inside the
// panel's window. Used by the panel window and by tests.

struct ImFont;

// A control's callback waiting to run after the frame that fired it.
struct PanelCall {
    void (*callback)(int id);
    int id;
};
const int MAX_PANEL_CALLS = 8;  // callbacks one frame's clicks queue; one click makes one

// Width the column needs with this font (labels, fields, padding, scroll bar).
float panelContentWidth(const ImFont *font);

// A Dear ImGui context in the panel's compact look (the table and the Checks
// fit a 530-pixel window at 100 %), at the UI scale; it becomes current.
struct ImGuiContext;
ImGuiContext *createPanelContext();

// One frame of the panel: a window of this size filling the panel, with
// the column. Call between ImGui::NewFrame and ImGui::Render. Returns true
// when a control changed a value or fired.
bool drawPanelWindow(float width, float height);

// For the panel's sections in files of their own: queue a callback to run
// after the frame, and note an item's place as the controls do.
void panelFire(void (*callback)(int id), int id);
void panelNoteItem(const char *kind, const char *name);
// The same for a place that is no single item (screen pixels, corners).
void panelNoteRect(const char *kind, const char *name, float x0, float y0, float x1, float y1);

// The callbacks fired by the last frame, in firing order; the list is emptied.
int takePanelCalls(PanelCall *calls);

// For a section's own text field: the trainee edits it this frame, so keys go
// to the panel.
void panelNoteTextFieldActive();

// True while the trainee edits one of the panel's text fields.
bool panelTextFieldActive();

// What the control with this label shows: a spinner's or text field's
// text, a button's name, a listbox's item, a radio group's chosen button
// ("" when its value is none of them, or for any other label).
const char *panelShownText(const char *label);

// How tall the column must be for the Checks to show whole, in pixels at
// the current UI scale (from the last frame's layout, scaled when the scale
// changed since); 0 before the first frame.
int panelChecksBottom();
// The next frame scrolls the column so that the Checks end at its bottom
// (nothing moves where the whole column fits).
void bringChecksIntoView();

// The hologram method's name as its radio button shows it, in English
// ("Fresnel Hologram"); "" outside 0-2.
const char *hologramMethodName(int method);

// Where the last frame drew an item ("button", "spinner", "spinner up",
// "radio", "rollout", "field", "listbox", "header", "check": a check row from
// its verdict to the column's edge; by its English label) in the panel's own pixels. False when it
// was not drawn.
bool panelItemPlace(const char *kind, const char *name, int *x, int *y, int *w, int *h);

// Writes each control's place (in pixels of the main window; the panel sits
// offsetX to the right) to the debugger output when it changed since the
// last call, so scripted tests can point at controls.
void logPanelItemPlaces(int offsetX);
