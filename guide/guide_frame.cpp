#include "guide/guide_frame.h"

#include <cstdio>

#include "guide/guide_settings.h"
#include "optics/live_variables.h"

GhostList gFrameGhosts;
int gStrayWarningCount = 0;
char gStrayWarnings[BEAM_COUNT][STRAY_WARNING_SIZE];

namespace {

// What the console last said of the reference bench: -2 nothing yet, -1 the
// laser marker is needed, else the number of components to place.
int gToldToPlace = -2;

// One console line whenever what is left to do changes, with the label of
// each component still to place, for the trainee who reads the console and
// for scripted runs.
void tellProgress(const GhostList &list)
{
    const int toPlace = list.laserSeen ? list.misplaced : -1;
    if (toPlace == gToldToPlace || !list.hasSection)
        return;
    gToldToPlace = toPlace;
    if (toPlace < 0)
        std::printf("reference bench: the laser marker is needed\n");
    else if (toPlace == 0)
        std::printf("reference bench: every component in place\n");
    else {
        std::printf("reference bench: %d of %d components to place", toPlace, list.count);
        const char *separator = ": ";
        for (int i = 0; i < list.count; i++)
            if (!list.ghost[i].inPlace) {
                std::printf("%s%s", separator, list.ghost[i].label);
                separator = "; ";
            }
        std::printf("\n");
    }
}

}  // namespace

void updateGuide()
{
    if (gShowReferenceBench) {
        // While a layout is shown in place of the markers (Optical Model)
        // the markers' laser relations are not kept fresh: nothing to compare.
        compareWithReferenceBench(opticalModel == 0 ? hologramMethod : -1, gFrameGhosts);
        tellProgress(gFrameGhosts);
    } else {
        gToldToPlace = -2;
    }
    gStrayWarningCount = gWarnStrayBeams ? findStrayBeams(gTableArea, gStrayWarnings) : 0;
}

const char (*strayWarningsShown(bool translated))[STRAY_WARNING_SIZE]
{
    static char worded[BEAM_COUNT][STRAY_WARNING_SIZE];
    if (!translated || gStrayWarningCount == 0)
        return gStrayWarnings;
    for (int i = findStrayBeams(gTableArea, worded, true); i < BEAM_COUNT; i++)
        worded[i][0] = '\0';
    return worded;
}

const GhostList *frameGhosts()
{
    return gShowReferenceBench ? &gFrameGhosts : nullptr;
}

void resetGuideFrame()
{
    gFrameGhosts = GhostList();
    gStrayWarningCount = 0;
    gToldToPlace = -2;
}
