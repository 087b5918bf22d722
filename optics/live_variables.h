#pragma once
// Control-panel values the core reads. The panel writes them (its spinners'
// own ints stay with the panel); they start at the panel's defaults so the
// simulation sees consistent values before anyone touches a control.

extern double objectiveNA[2];          // 0.25, 0.25 (panel OL1NA / OL2NA divided by 100)
extern int collimatorFocalLength[3];   // mm: 80, 110, 90 (CL1, CL2, CL3)
extern int hologramMethod;             // 0 Denisyuk, 1 Fresnel, 2 Transfer
extern int opticalModel;               // 0 none, 1..3 reference layout of method 0..2
extern int laserColor;                 // 0 red, 1 green, 2 blue
extern bool laserOn;
extern bool shutterRequested;

// Tests: every live variable back to its start value.
void resetLiveVariables();
