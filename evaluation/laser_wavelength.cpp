/*
 * Maps laserColor to whole nanometres, which callers hold as double before dividing.
 */
#include "evaluation/laser_wavelength.h"

#include "optics/live_variables.h"

int laserWavelength()
{
    switch (laserColor) {
    case 0:
        return 630;
    case 1:
        return 540;
    case 2:
        return 460;
    default:
        return 0;
    }
}
