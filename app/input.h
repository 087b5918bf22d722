#pragma once
// The instructor's keyboard, mouse and game-pad commands. Callbacks only set
// flags and requests that the next tracking or display turn reads.

void keyEvent(unsigned char key, int x, int y);
void keyUpEvent(unsigned char key, int x, int y);
void specialKeyEvent(int key, int x, int y);
void specialKeyUpEvent(int key, int x, int y);
void mouseEvent(int button, int state, int x, int y);
void joystickEvent(unsigned int buttonMask, int x, int y, int z);
void printHelp();

// What the keys x and z do to the control panel, installed by start-up (the
// panel is not built in every run, e.g. in tests).
struct PanelVisibility {
    void (*hide)();
    void (*show)();
};
void setPanelVisibility(const PanelVisibility &visibility);
