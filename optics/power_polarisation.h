#pragma once
// Dial markers to rotation angles, the wave plate and polariser handlers, the
// power-meter readings and the polarisation verdict of a Transfer recording.

#include "optics/hologram_setup.h"

extern double wavePlateAngle[2];  // degrees: half the normalised dial angle of 17 / 18
extern double polarizerAngle;     // degrees: normalised dial angle of 20
extern double opticalPower;       // uW/cm2; 0 when no reading was taken this frame

// After both beams are traced (a trace uses the previous frame's dials).
void updateDialAngles();

// Handlers for the dispatch table; they return the element type.
int applyWavePlate(int b, ElementType type);   // 15 or 16
int applyPolariser(int b, ElementType type);   // 19

// The meter (type 2) on beam b's path; returns 2.
int readPowerMeter(int b, ElementType type);

// Reading of the light leaving the object towards the meter, when beam b first
// reaches the object and has not passed through the meter.
void readObjectSidePower(int b);

// 0: polarisations agree and the object beam is not in 30..150; 1: agree and
// in 30..150 (P polarisation would be clearer); 2: they differ by 30 or more.
int polarisationVerdict();
