// The exposure's outcome.
//
// [SECTION] constants of the material
// [SECTION] the factors
// [SECTION] the exposure as a whole
// [SECTION] lines for the trainee

#include "evaluation/outcome.h"

#include <algorithm>
#include <cmath>

#include "evaluation/laser_wavelength.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/format_text.h"
#include "platform/translate.h"

// Half a stop either way (x0.71 .. x1.41) is about the latitude a
// holographic plate forgives; the panel's recommended dose is its middle.
// Coherence lengths: what the classroom lasers of each colour typically give
// (a single-mode red diode, a green DPSS module, a multi-mode blue diode).
const ExposureSettings DEFAULT_EXPOSURE_SETTINGS = {0.7, 1.4, {200.0, 100.0, 50.0}};
ExposureSettings gExposureSettings = DEFAULT_EXPOSURE_SETTINGS;
ExposureOutcome gExposureOutcome = {};
int gExposureOutcomeCount = 0;

namespace {

//-----------------------------------------------------------------------------
// [SECTION] constants of the material
//-----------------------------------------------------------------------------

const double PI = 3.14159265358979323846;
const double DEG = PI / 180.0;  // radians per degree
// Spread of the modulation-vs-dose curve in log10 of the dose: one stop
// (log10 2), so that a dose half or twice the right one still records 61 %.
const double DOSE_LATITUDE = 0.30103;
const double EMULSION_THICKNESS_NM = 7000.0;  // a holographic silver-halide plate's emulsion, ~7 um
const double EMULSION_INDEX = 1.5;            // about that of gelatin
// The largest index modulation the processed emulsion holds; with it a
// well-set bench replays at some tens of per cent, as processed plates do.
const double INDEX_MODULATION_MAX = 0.02;
// Angles the lines call parallel or crossed.
const double PARALLEL_WITHIN = 1.0;  // degrees apart: closer, the line says "parallel"
const double CROSSED_FROM = 89.0;    // degrees apart: further, "crossed" (an overlap below 0.02)

double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// Degrees from the plate's normal of light at incidence a, on either side.
double offNormal(double a)
{
    const double m = std::fabs(a);
    return m <= 90.0 ? m : 180.0 - m;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] the factors
//-----------------------------------------------------------------------------

double ratioVisibility(double k)
{
    if (!(k > 0) || !std::isfinite(k))
        return 0.0;
    return 2.0 * std::sqrt(k) / (1.0 + k);
}

double polarisationOverlap(const double a[3], const double b[3])
{
    const double la = std::hypot(a[0], a[1]);
    const double lb = std::hypot(b[0], b[1]);
    if (!(la > 0) || !(lb > 0))
        return 0.0;
    return clamp01(std::fabs(a[0] * b[0] + a[1] * b[1]) / (la * lb));
}

double temporalCoherence(double pathDifference, double coherenceLength)
{
    if (!(coherenceLength > 0) || !std::isfinite(pathDifference))
        return 0.0;
    return std::exp(-std::fabs(pathDifference) / coherenceLength);
}

double doseModulation(double dose, double recommended)
{
    if (!(dose > 0) || !(recommended > 0) || !std::isfinite(dose))
        return 0.0;
    const double stops = std::log10(dose / recommended) / DOSE_LATITUDE;
    return std::exp(-0.5 * stops * stops);
}

double doseFog(double dose, double recommended)
{
    if (!(recommended > 0) || !(dose > recommended))
        return 0.0;
    return 1.0 - doseModulation(dose, recommended);
}

DoseVerdict doseVerdict(double dose, double recommended)
{
    if (!(dose > 0) || !(recommended > 0))
        return DOSE_NONE;
    if (dose < gExposureSettings.underBelow * recommended)
        return DOSE_UNDER;
    if (dose > gExposureSettings.overAbove * recommended)
        return DOSE_OVER;
    return DOSE_WELL;
}

double couplingStrength(double n1, double d, double lambda, double cR, double cS)
{
    if (!(lambda > 0) || !(cR > 0) || !(cS > 0))
        return 0.0;
    return PI * n1 * d / (lambda * std::sqrt(cR * cS));
}

double reflectionEfficiency(double nu)
{
    const double t = std::tanh(nu);
    return t * t;
}

double transmissionEfficiency(double nu)
{
    const double s = std::sin(nu);
    return s * s;
}

double obliquity(double incidence, double n)
{
    const double inside = std::asin(std::sin(offNormal(incidence) * DEG) / n);
    return std::cos(inside);
}

double suggestedExposureTime(double irradiance, double recommended)
{
    if (!(irradiance > 0) || !(recommended > 0))
        return 0.0;
    return recommended / irradiance;
}

//-----------------------------------------------------------------------------
// [SECTION] the exposure as a whole
//-----------------------------------------------------------------------------

ExposureOutcome computeExposureOutcome(double seconds, double recommended, bool stopped)
{
    const HologramSetup &s = hologramSetup;
    ExposureOutcome o = {};
    o.valid = hologramMethod >= 0 && hologramMethod <= 2;
    o.stopped = stopped;
    o.seconds = seconds;
    o.recommended = recommended;
    // Only light that reaches the plate this frame; the beam copies keep
    // the last arrival's values after a beam is lost.
    o.referenceIrradiance = s.plateReached ? s.referenceIrradiance : 0.0;
    o.objectIrradiance = s.objectReached ? s.objectIrradiance : 0.0;
    o.dose = (o.objectIrradiance + o.referenceIrradiance) * seconds;
    o.verdict = doseVerdict(o.dose, recommended);
    o.beamRatio = o.objectIrradiance > 0 ? o.referenceIrradiance / o.objectIrradiance : 0.0;
    o.ratioVisibility = ratioVisibility(o.beamRatio);
    o.polarisationOverlap = polarisationOverlap(s.objectBeam.polarisation, s.referenceBeam.polarisation);
    o.polarisationAngle = std::acos(o.polarisationOverlap) / DEG;
    o.pathDifference = std::fabs(s.pathDifference);
    o.coherenceLength = laserColor >= 0 && laserColor <= 2 ? gExposureSettings.coherenceLength[laserColor] : 0.0;
    o.coherence = temporalCoherence(o.pathDifference, o.coherenceLength);
    o.visibility = o.ratioVisibility * o.polarisationOverlap * o.coherence;
    o.modulation = doseModulation(o.dose, recommended);
    o.fog = doseFog(o.dose, recommended);
    // Denisyuk records a reflection hologram; Fresnel a transmission
    // master; Transfer, its reference from the far side, a reflection copy.
    // All are thick (Kogelnik's Q = 2 pi lambda d / (n Lambda^2) is far above
    // 10 for a 7 um emulsion and sub-micron fringes).
    o.reflection = hologramMethod != 1;
    const double cR = obliquity(s.referenceIncidence, EMULSION_INDEX);
    const double cS = obliquity(s.objectIncidence, EMULSION_INDEX);
    const double lambda = laserWavelength();
    const double full = couplingStrength(INDEX_MODULATION_MAX, EMULSION_THICKNESS_NM, lambda, cR, cS);
    o.nu = full * o.visibility * o.modulation;
    o.efficiency = o.reflection ? reflectionEfficiency(o.nu) : transmissionEfficiency(o.nu);
    o.bestEfficiency = o.reflection ? reflectionEfficiency(full) : transmissionEfficiency(std::min(full, PI / 2));
    return o;
}

void recordExposureOutcome(const ExposureOutcome &outcome)
{
    gExposureOutcome = outcome;
    gExposureOutcomeCount++;
}

//-----------------------------------------------------------------------------
// [SECTION] lines for the trainee
//-----------------------------------------------------------------------------

const char *doseVerdictName(DoseVerdict verdict)
{
    switch (verdict) {
    case DOSE_UNDER:
        return N_("under-exposed");
    case DOSE_WELL:
        return N_("well exposed");
    case DOSE_OVER:
        return N_("over-exposed");
    case DOSE_NONE:
        break;
    }
    return N_("nothing recorded");
}

std::string doseVerdictLine(const ExposureOutcome &o, bool tr)
{
    if (o.verdict == DOSE_NONE && o.objectIrradiance + o.referenceIrradiance > 0)
        return translateIf(tr, N_("the light was on for no time: nothing was recorded"));
    if (o.verdict == DOSE_NONE)
        return translateIf(tr, N_("no light reached the plate: nothing was recorded"));
    const double percent = (o.dose / o.recommended - 1.0) * 100.0;
    const char *format = percent >= 0 ? N_("%.1f µJ/cm² — %.0f %% above %g µJ/cm²: %s")
                                      : N_("%.1f µJ/cm² — %.0f %% below %g µJ/cm²: %s");
    return formatText(translateIf(tr, format), o.dose, std::fabs(percent), o.recommended,
                      translateIf(tr, doseVerdictName(o.verdict)));
}

std::vector<std::string> outcomeFactorLines(const ExposureOutcome &o, bool tr)
{
    std::vector<std::string> lines;
    if (!(o.referenceIrradiance > 0))
        lines.push_back(translateIf(tr, N_("beam ratio: no reference beam at the plate: visibility 0")));
    else if (!(o.objectIrradiance > 0))
        lines.push_back(translateIf(tr, N_("beam ratio: no object beam at the plate: visibility 0")));
    else
        lines.push_back(formatText(translateIf(tr, N_("beam ratio %.1f: visibility %.2f")), o.beamRatio,
                                   o.ratioVisibility));
    if (o.polarisationAngle < PARALLEL_WITHIN)
        lines.push_back(translateIf(tr, N_("polarisation: parallel")));
    else if (o.polarisationAngle > CROSSED_FROM)
        lines.push_back(translateIf(tr, N_("polarisation: crossed: no fringes")));
    else
        lines.push_back(formatText(translateIf(tr, N_("polarisation %.0f° apart: %.2f")), o.polarisationAngle,
                                   o.polarisationOverlap));
    lines.push_back(formatText(translateIf(tr, N_("path difference %.0f mm of %.0f mm coherence: %.2f")),
                               o.pathDifference, o.coherenceLength, o.coherence));
    lines.push_back(formatText(translateIf(tr, N_("dose: %s (modulation %.2f)")),
                               translateIf(tr, doseVerdictName(o.verdict)), o.modulation));
    lines.push_back(formatText(translateIf(tr, o.reflection ? N_("efficiency about %.1f %% (reflection hologram)")
                                                            : N_("efficiency about %.1f %% (transmission hologram)")),
                               o.efficiency * 100.0));
    return lines;
}

void resetExposureOutcome()
{
    gExposureSettings = DEFAULT_EXPOSURE_SETTINGS;
    gExposureOutcome = ExposureOutcome{};
    gExposureOutcomeCount = 0;
}
