#pragma once
// Start-up, the display turn and shutdown of the trainer.

#include "ar/gl.h"
#include "ar/param.h"

// The video background's drawing context, made by start-up; the draw-mode key
// and the mode report read it.
extern ARGL_CONTEXT_SETTINGS_REF gArglSettings;

// 1 = window, 0 = full screen; decided once from the command line.
extern int gScreenMode;

int parseScreenMode(int argc, char **argv);
int appInit(int argc, char **argv);
int setupVideo(const char *vconfName, const char *cparamName, ARParam *cparam);
int setupScreen();
int openMainWindow();

void displayFrame();
void reshapeWindow(int width, int height);
void visibilityChanged(int state);

// The idle callback: the tracking step, timed for scripted runs.
void trackingTurn();

// Runs once; later calls return at once. Releases only what was acquired.
void cleanup();
