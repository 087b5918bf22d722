#include "guide/guide_frame.h"

#include "guide/guide_settings.h"
#include "optics/live_variables.h"

GhostList gFrameGhosts;
int gStrayWarningCount = 0;
char gStrayWarnings[BEAM_COUNT][STRAY_WARNING_SIZE];

void updateGuide()
{
    if (gShowReferenceBench)
        compareWithReferenceBench(hologramMethod, gFrameGhosts);
    gStrayWarningCount = gWarnStrayBeams ? findStrayBeams(gTableArea, gStrayWarnings) : 0;
}

const GhostList *frameGhosts()
{
    return gShowReferenceBench ? &gFrameGhosts : nullptr;
}

void resetGuideFrame()
{
    gFrameGhosts = GhostList();
    gStrayWarningCount = 0;
}
