#pragma once
// The exposure's outcome under the text of the "Results" box: the dose
// against the recommended exposure, the replayed hologram as a picture and
// one line per factor that made it.

#include "evaluation/outcome.h"
#include "render/replay_shading.h"

// For the next "Results" box; picture may be null (no picture shown). Both
// are copied.
void showOutcomeInNextResults(const ExposureOutcome &outcome, const ReplayPicture *picture);
