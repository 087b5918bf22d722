#pragma once
#include "panel/help_overlay.h"
// The instructor's keyboard, mouse and game-pad commands. Callbacks only set
// flags and requests that the next tracking or display turn reads.

void keyEvent(unsigned char key, int x, int y);
void keyUpEvent(unsigned char key, int x, int y);
void specialKeyEvent(int key, int x, int y);
void specialKeyUpEvent(int key, int x, int y);
void mouseEvent(int button, int state, int x, int y);
void joystickEvent(unsigned int buttonMask, int x, int y, int z);
void printHelp();

// Whether key opens the help (? and /), and the window's help: one line per
// key that does something, from the same table the dispatch uses, then the
// function keys and the mouse. Returns the number of lines written.
bool isHelpKey(unsigned char key);
int keyHelpLines(HelpLine *lines, int capacity);

// What the keys x and z do to the control panel, installed by start-up (the
// panel is not built in every run, e.g. in tests).
struct PanelVisibility {
    void (*hide)();
    void (*show)();
};
void setPanelVisibility(const PanelVisibility &visibility);
