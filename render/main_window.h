#pragma once
// The main window every drawing returns to.

// GLUT id of the main window, 0 in full screen; the start-up sets it.
extern int gMainWindow;

// Makes the main window current again; in full screen (id 0) the one
// context stays current.
void makeMainWindowCurrent();
