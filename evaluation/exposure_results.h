#pragma once
// The results of a finished exposure, shown in the modal "Results" box, and
// what the recording leaves behind: the master hologram's fringes (Fresnel,
// also written to the fringe file) or the transfer hologram's (Transfer).

#include <string>

// Formats the results text of hologramMethod for an exposure of t seconds
// into text, sized to fit however long the numbers print. False (text empty)
// for a method outside 0-2, which has no results. translated: in the window's
// language, for the box (the log and the live view keep the English).
bool formatExposureResults(double t, std::string &text, bool translated = false);

// The exposure of t seconds on the plate, in µJ/cm2: both irradiances of the
// last evaluation times t.
double exposureValue(double t);

// The box, then the fringes of the method. False only when a Fresnel fringe
// file was due and could not be written.
bool showExposureResults(double t);

// What the last results box said (in English), and the six lines of the last fringe
// computation of a Fresnel exposure; both empty until there is one. Kept for
// scripted runs that report the final state.
extern std::string gResultsText;
extern std::string gFringeFileText;

// Tests: both texts empty.
void resetExposureResults();
