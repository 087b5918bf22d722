// The results of a finished exposure and the fringe file it leaves.
//
// [SECTION] Texts
// [SECTION] Results

#include "evaluation/exposure_results.h"

#include <cmath>

#include "evaluation/fringe_file.h"
#include "evaluation/fringes.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "platform/format_text.h"
#include "platform/message_box.h"
#include "platform/translate.h"

// Left as it was by an exposure whose method has no results, since showExposureResults returns
// before assigning it.
std::string gResultsText;
// Set before the file is written, so it holds the lines even when writing fails or is switched
// off. Exposures of the other methods leave it alone.
std::string gFringeFileText;

//-----------------------------------------------------------------------------
// [SECTION] Texts
//-----------------------------------------------------------------------------

namespace {

// The results texts per method, filled with the measured values; translated where shown.
const char *const DENISYUK_RESULTS = N_(
    "The photography optical system of Denisyuk Hologram\n"
    "angle of incidence of object light=%.1lf [deg]\n"
    "angle of incidence of reference light=%.1lf [deg]\n"
    "optical path difference=%.1lf [mm]\n"
    "exposure value=%.1lf[μJ/cm2]");

const char *const FRESNEL_RESULTS = N_(
    "The photography optical system of Fresnel Hologram\n"
    "angle of incidence of object light=%.1lf [deg]\n"
    "angle of incidence of reference light=%.1lf [deg]\n"
    "optical path difference=%.1lf [mm] (%s is longer)");

// The conversions must keep the order of the arguments in formatExposureResults: three numbers,
// the longer beam's name, two numbers, the polarisation line. A translation has to keep that order
// too.
const char *const TRANSFER_RESULTS = N_(
    "The photography optical system of Transfer Hologram\n"
    "angle of incidence of object light=%.1lf [deg]\n"
    "angle of incidence of reference light=%.1lf [deg]\n"
    "optical path difference=%.1lf [mm] (%s is longer)\n"
    "exposure value=%.1lf[μJ/cm2]\n"
    "the ratio of reproduction light and reference light=1:%.1lf\n"
    "%s");

// The polarisation line, by polarisationVerdict's code (0, 1, 2).
const char *const VERDICT_TEXT[3] = {
    N_("angle of polarization[OK]"),
    N_("angle of polarization[OK](A clear image will be obtained if you use P polarization. )"),
    N_("angle of polarization{NG]"),
};

const char *longerBeamName(double pathDifference, bool translated)
{
    return translateIf(translated, pathDifference >= 0 ? N_("object light") : N_("reference light"));
}

const char *verdictText(int verdict, bool translated)
{
    // A code outside the table gives an empty last line instead of an index past the end.
    return verdict >= 0 && verdict <= 2 ? translateIf(translated, VERDICT_TEXT[verdict]) : "";
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Results
//-----------------------------------------------------------------------------

double exposureValue(double t)
{
    // For example, (1.2 + 17.7) µW/cm² over 4.2 s gives about 79.4 µJ/cm².
    return (hologramSetup.objectIrradiance + hologramSetup.referenceIrradiance) * t;
}

// Reads hologramSetup as it stands, so evaluateSetup must have run for the current frame;
// endExposure does that before it shows the results.
bool formatExposureResults(double t, std::string &text, bool translated)
{
    const HologramSetup &s = hologramSetup;
    const double exposure = exposureValue(t);
    switch (hologramMethod) {
    case 0:
        // The path difference keeps its sign here, because this text does not name the longer
        // beam.
        text = formatText(translateIf(translated, DENISYUK_RESULTS), s.objectIncidence, s.referenceIncidence,
                          s.pathDifference, exposure);
        return true;
    case 1:
        text = formatText(translateIf(translated, FRESNEL_RESULTS), s.objectIncidence, s.referenceIncidence,
                          std::fabs(s.pathDifference), longerBeamName(s.pathDifference, translated));
        return true;
    case 2:
        text = formatText(translateIf(translated, TRANSFER_RESULTS), s.objectIncidence, s.referenceIncidence,
                          std::fabs(s.pathDifference), longerBeamName(s.pathDifference, translated), exposure,
                          s.beamRatio, verdictText(polarisationVerdict(), translated));
        return true;
    default:
        text.clear();
        return false;
    }
}

bool showExposureResults(double t)
{
    std::string text;
    // No results is not a failure: false is kept for a fringe file that could not be written. The
    // box and the fringes are skipped.
    if (!formatExposureResults(t, text))
        return true;
    gResultsText = text;
    std::string windowText;
    // Formatted a second time into its own string, so that the stored text stays English.
    if (translating())
        formatExposureResults(t, windowText, true);
    showMessageBox(text.c_str(), N_("Results"), windowText.empty() ? nullptr : windowText.c_str());

    const HologramSetup &s = hologramSetup;
    if (hologramMethod == 1) {
        // Has to precede the two steps below: writeFringeFile takes no record but writes whatever
        // masterFringes holds.
        computeFringes(masterFringes, s.plate, s.plate.angle, s.object, s.object.angle,
                       s.referenceBeam.direction);
        gFringeFileText = formatFringeFile(masterFringes);
        if (gFringeFileOut)
            return writeFringeFile(gFringeFileOut);
    } else if (hologramMethod == 2) {
        // Transfer fringes stay in memory only; masterFringes and the fringe file are not touched.
        computeFringes(transferFringes, s.object, s.object.angle, s.image, s.image.angle,
                       s.objectBeam.direction);
    }
    return true;
}

// Clears the texts only; the computed fringe records keep their values.
void resetExposureResults()
{
    gResultsText.clear();
    gFringeFileText.clear();
}
