#pragma once
// The guide's switches and its settings from the configuration.

// Switches the keys and the panel toggle.
extern bool gShowPlanView;          // key v: the plan inset
extern bool gShowReferenceBench;    // key g: ghosts of the reference bench
extern bool gWarnStrayBeams;        // beams leaving the table listed as warnings (on at start)

// The table's extent in the laser marker's frame (mm): x0, y0, x1, y1. A
// beam crossing it without ending anywhere is a stray beam.
extern double gTableArea[4];

// A component this close to its laid-out place counts as in place.
const double GHOST_DISTANCE_TOLERANCE = 5.0;   // mm
const double GHOST_ANGLE_TOLERANCE = 3.0;      // degrees

// Tests: switches and settings back to their start values.
void resetGuideSettings();
