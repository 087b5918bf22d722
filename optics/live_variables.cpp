/*
 * Defines the control-panel values and a function that restores them. The defaults stand both in
 * the initialisers and in the reset, so change them together.
 */
#include "optics/live_variables.h"

double objectiveNA[2] = {0.25, 0.25};
int collimatorFocalLength[3] = {80, 110, 90};
int hologramMethod = 0;
int opticalModel = 0;
int laserColor = 0;
bool laserOn = false;
bool shutterRequested = false;

void resetLiveVariables()
{
    objectiveNA[0] = 0.25;
    objectiveNA[1] = 0.25;
    collimatorFocalLength[0] = 80;
    collimatorFocalLength[1] = 110;
    collimatorFocalLength[2] = 90;
    hologramMethod = 0;
    opticalModel = 0;
    laserColor = 0;
    laserOn = false;
    shutterRequested = false;
}
