#include "guide/guide_settings.h"

namespace {
// The virtual camera's breadboard, on which the shipped benches lie.
const double DEFAULT_TABLE_AREA[4] = {-420, -330, 560, 760};
}  // namespace

bool gShowPlanView = false;
bool gShowReferenceBench = false;
bool gWarnStrayBeams = true;
double gTableArea[4] = {DEFAULT_TABLE_AREA[0], DEFAULT_TABLE_AREA[1], DEFAULT_TABLE_AREA[2], DEFAULT_TABLE_AREA[3]};

void resetGuideSettings()
{
    gShowPlanView = false;
    gShowReferenceBench = false;
    gWarnStrayBeams = true;
    for (int i = 0; i < 4; i++)
        gTableArea[i] = DEFAULT_TABLE_AREA[i];
}
