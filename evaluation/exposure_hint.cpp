/*
 * Runs a trial evaluation of the set-up for the exposure prompt and words its outcome.
 * exposureHint copies what the prompt needs into an ExposureHint while the global record holds the
 * trial values; formatExposureHint then works from that copy alone.
 */
#include "evaluation/exposure_hint.h"

#include <cstdio>

#include "evaluation/outcome.h"
#include "evaluation/setup_evaluation.h"
#include "optics/hologram_setup.h"
#include "platform/translate.h"

ExposureHint exposureHint(double recommended)
{
    // The evaluation adds to the record's path length and overwrites the
    // plate in Transfer: this frame's own evaluation must find it untouched.
    const HologramSetup kept = hologramSetup;
    ExposureHint h = {};
    h.ready = evaluateSetup();
    h.plateReached = hologramSetup.plateReached;
    h.referenceIrradiance = hologramSetup.plateReached ? hologramSetup.referenceIrradiance : 0.0;
    h.objectIrradiance = hologramSetup.objectReached ? hologramSetup.objectIrradiance : 0.0;
    h.recommended = recommended;
    // With 17.7 and 1.2 µW/cm² the sum is 18.9, so a dose of 80 µJ/cm² takes about 4.2 s.
    h.seconds = suggestedExposureTime(h.referenceIrradiance + h.objectIrradiance, recommended);
    // Must come before the restore: the rows are read from hologramSetup.
    h.rowCount = currentCheckRows(h.rows) ? CHECK_ROW_COUNT : 0;
    hologramSetup = kept;
    return h;
}

void formatExposureHint(const ExposureHint &h, char *irradiance, char *suggestion, int size, bool tr)
{
    // Written as a negation so that a NaN time also ends here.
    if (!h.plateReached || !(h.seconds > 0)) {
        std::snprintf(irradiance, size, "%s", translateIf(tr, N_("no beam reaches the plate: nothing would be recorded")));
        suggestion[0] = '\0';
        return;
    }
    std::snprintf(irradiance, size, translateIf(tr, N_("at the plate: reference %.1f µW/cm², object %.1f µW/cm²")),
                  h.referenceIrradiance, h.objectIrradiance);
    std::snprintf(suggestion, size, translateIf(tr, N_("%g µJ/cm² in about %.1f s")), h.recommended, h.seconds);
}
