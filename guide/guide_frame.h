#pragma once
// What the guide found in the current frame, for the drawing and the panel.
// Updated once per displayed frame after the frame update, only for the
// switches that are on; nothing is allocated.

#include "guide/reference_bench.h"
#include "guide/stray_beams.h"

extern GhostList gFrameGhosts;                               // while gShowReferenceBench; empty
                                                             // while a layout is shown (opticalModel)
extern int gStrayWarningCount;                               // while gWarnStrayBeams, else 0
extern char gStrayWarnings[BEAM_COUNT][STRAY_WARNING_SIZE];

void updateGuide();

// The frame's stray-beam warnings as a window shows them: gStrayWarnings, or
// the same beams' worded anew in the window's language when translated.
const char (*strayWarningsShown(bool translated))[STRAY_WARNING_SIZE];

// The ghosts of this frame, or null while the hint is off (for the plan).
const GhostList *frameGhosts();

// Tests: nothing found.
void resetGuideFrame();
