#pragma once
// The trainee's parameter panel: a column of controls docked on the right of
// the main window (its own GLUT sub-window, drawn with Dear ImGui). It holds
// the lens spinners, the hologram method, the advice, decision, shutter and
// laser buttons, the read-outs of each method, the sensitive material's
// exposure, the reference layout and laser colour lists, "GUI Hide" and
// "Exit". The live variables the core reads are in optics/live_variables.h.

#include "panel/panel_controls.h"

#include <string>

// The spinners' own values; the callbacks copy them into objectiveNA and
// collimatorFocalLength, which are what the simulation reads.
extern int ol1NA;             // 25: "OL1NA = 0." followed by 25 reads as NA 0.25
extern int ol2NA;             // 25
extern int cl1FocalLength;    // mm, 80
extern int cl2FocalLength;    // mm, 110
extern int cl3FocalLength;    // mm, 90

// What the trainee last typed into any text field of the panel.
extern std::string panelText;

// Controls the callbacks change.
extern Button laserButton;                 // "Laser OFF" / "Laser ON"
extern TextField denisyukReadouts[3];      // in rollout order
extern TextField fresnelReadouts[6];
extern TextField transferReadouts[7];
extern TextField exposureField;            // "exposure[uJ/cm2]: ", shows 80

// The sensitive material's recommended exposure the trainee sees in
// exposureField, uJ/cm2; its start value 80 while the field holds no
// positive number.
double recommendedExposure();

// The application's handlers. The panel takes over these GLUT callbacks of
// the main window and passes each event on, with the main window current:
// reshape (after docking the panel to the new size), keyboard and special
// keys (except while the trainee types into a panel text field), mouse
// buttons (clicks on the panel stay in the panel), idle. It also passes the
// display callback on, so that a message box can hold the scene frozen while
// it is shown. A null entry is an event not passed on (a null display
// leaves the main window to message boxes; a null idle registers none).
// viewport sets the scene's viewport inside the area the panel leaves (null:
// the whole area, as GLUI does).
struct ControlPanelCallbacks {
    void (*display)();
    void (*reshape)(int width, int height);
    void (*keyboard)(unsigned char key, int x, int y);
    void (*special)(int key, int x, int y);
    void (*mouse)(int button, int state, int x, int y);
    void (*idle)();
    void (*viewport)(int areaWidth, int areaHeight);
    // Key releases over the panel, passed on like the presses (the main
    // window's own releases reach the application directly).
    void (*keyboardUp)(unsigned char key, int x, int y);
    void (*specialUp)(int key, int x, int y);
};

// Builds the panel once, after the application registered its GLUT
// callbacks: docks it on the right of mainWindow (0, as in full screen: the
// current window), registers the dispatch above in the order display,
// reshape, keyboard, special, mouse, idle, and from then on shows message
// boxes inside the main window.
void buildControlPanel(int mainWindow, const ControlPanelCallbacks &callbacks);

// Hiding leaves the viewport alone; the caller sets the one it wants.
void hideControlPanel();
void showControlPanel();
bool isControlPanelShown();
// True once the panel exists and is hidden ("GUI Hide", key x).
bool isControlPanelHidden();

// Viewport of the main window minus the panel while it is shown.
void autoSetViewport();

// Once per frame, after the evaluation and the exposure step: the panel is
// redrawn when its "Checks" section or the laser button's name changed.
void refreshPanelAfterFrame();

// Width in pixels the docked panel takes from the main window: the one place
// it comes from, known before the main window is opened (it sizes it). It
// grows with the UI scale (platform/ui_scale.h).
int controlPanelWidth();

// After the UI scale changed: the panel takes its new width, docked again at
// the right of the main window as it is; the scene's area and viewport
// follow (a caller that wants the scene's size kept resizes the window).
void rescaleControlPanel();

// Every control and spinner value back to its start (the build's first step;
// tests). The core's live variables have their own reset.
void resetControlPanel();
