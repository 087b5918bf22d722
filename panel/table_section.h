#pragma once
// The panel's virtual table (on the virtual camera only, under its own header
// "Virtual table", closed at start): the switch "Build
// with the mouse", snapping, undo and redo, "Save bench…" and the parts tray
// - the parts not on the table, each put on a free spot in view by a click;
// and on every video source the instructors' "Save as reference layout".

// True when what the section shows changed since it was last drawn (a part
// went to or came from the tray, a step was recorded). Once per frame.
bool updateTableSection();

// Draws the section into the current ImGui window; true when a control was
// used (or the tray changed, which moves the column).
bool drawTableSection();

// Tests: nothing drawn yet.
void resetTableSection();
