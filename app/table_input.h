#pragma once
// The mouse and keys of the virtual table (vtable/): window pixels become
// the camera picture's pixels through the scene's viewport. Each call does
// nothing (and returns false) unless vtableActive().

// A button event on the scene: a left press on a part takes it (true: the
// press is the part's, the video is not paused), a right press on a part
// starts turning it, the wheel over a part turns it (5 degrees a notch, 1
// with Shift), a release puts the held part down. modifiers as glutGetModifiers.
bool tableMouse(int button, int state, int x, int y, int modifiers);
// The pointer moved with a button held: the held part follows.
void tableMotion(int x, int y);
// Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo, Delete the held part to the tray.
// True when the key was the table's.
bool tableKey(unsigned char key, int modifiers);
