#include "state/frame_update.h"

#include <cstdio>

#include "evaluation/exposure.h"
#include "evaluation/fringes.h"
#include "markers/marker_geometry.h"
#include "markers/marker_table.h"
#include "markers/report_flags.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/power_polarisation.h"

unsigned char gFirstFrameDone = 0;

static const double ALIGNMENT_TOLERANCE = 20.0;  // degrees

// Laser -> objective lens 1 -> hologram plate 1 -> object, stopping at the
// first pair judged NO (the judge never passes 13 -> 7).
static bool alignmentChainOk()
{
    const int chain[][2] = {
        {MK_LASER, MK_OBJECT_LENS_1},
        {MK_OBJECT_LENS_1, MK_HOLOGRAM_1},
        {MK_HOLOGRAM_1, MK_OBJECT},
    };
    for (const auto &pair : chain) {
        if (!judgePair(pair[0], pair[1], gMarkerObjects[pair[0]].m_visible,
                       gMarkerObjects[pair[1]].m_visible, ALIGNMENT_TOLERANCE))
            return false;
    }
    return true;
}

void updateFrameState()
{
    computeMarkerAxes();
    gMarkerObjects[0].updateLaserRelations();
    resetBeams();
    updateElementPositions();
    traceBeams();
    updateDialAngles();
    laserMarkerVisible = gMarkerObjects[MK_LASER].m_visible == 1 ? 1 : 0;

    // After the trace, so the first frame is still traced with the positions
    // it was given.
    if (gFirstFrameDone == 0) {
        gFirstFrameDone = 1;
        clearElementPositions();
        clearFringeSpacings();
    }

    if (alignmentChainOk() && (flgF3 || flgF4))
        std::printf("\n ******** Ready to expose!! ******** \n\n");
}

void perFrameUpdate()
{
    updateFrameState();
    exposureStep();
}

void resetFrameUpdate()
{
    gFirstFrameDone = 0;
    laserMarkerVisible = 0;
}
