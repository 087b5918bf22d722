#pragma once
// What an exposure would leave on the plate, worked out from the set-up at
// the moment of the exposure: the time that gives the recommended dose, the
// dose against it, the fringe visibility (beam ratio, polarisation, path
// difference against the laser's coherence length), the modulation the dose
// records and the diffraction efficiency of the hologram type the method
// makes. Pure functions and one record of the last exposure; no window, no
// GL. The model, its sources and its constants: docs/hologram-model.md.
//
// [SECTION] the factors, each on its own
// [SECTION] the exposure as a whole

#include <string>
#include <vector>

// [Exposure] of the configuration file.
struct ExposureSettings {
    double underBelow;          // a dose below this fraction of the recommended one is under-exposed
    double overAbove;           // above this fraction, over-exposed
    double coherenceLength[3];  // mm, red, green, blue laser
};
extern ExposureSettings gExposureSettings;

// The recommended exposure when the panel gives none (its start value).
const double DEFAULT_RECOMMENDED_EXPOSURE = 80.0;   // uJ/cm2

enum DoseVerdict { DOSE_NONE, DOSE_UNDER, DOSE_WELL, DOSE_OVER };

//-----------------------------------------------------------------------------
// [SECTION] the factors, each on its own
//-----------------------------------------------------------------------------

// 2 sqrt(K) / (1 + K) for beam ratio K; 0 unless K is positive and finite.
double ratioVisibility(double beamRatio);
// |cos| of the angle between the two beams' polarisation vectors (planar);
// 0 when either has no length.
double polarisationOverlap(const double a[3], const double b[3]);
// exp(-|path difference| / coherence length); 0 for a length of 0 or less.
double temporalCoherence(double pathDifference, double coherenceLength);
// The material's recorded modulation, 0..1, at dose against recommended.
double doseModulation(double dose, double recommended);
// Fog of an over-exposure, 0..1 (0 at or below the recommended dose).
double doseFog(double dose, double recommended);
DoseVerdict doseVerdict(double dose, double recommended);
// Kogelnik's coupling strength of a lossless phase grating at Bragg
// incidence: pi n1 d / (lambda sqrt(cR cS)), d and lambda in nm.
double couplingStrength(double indexModulation, double thicknessNm, double wavelengthNm, double cR, double cS);
double reflectionEfficiency(double nu);     // tanh^2
double transmissionEfficiency(double nu);   // sin^2
// cos of the angle inside an emulsion of index n of light meeting the
// plate at incidence (degrees from its facing, either side).
double obliquity(double incidence, double n);
// Seconds that give recommended (uJ/cm2) at irradiance (uW/cm2); 0 when no
// light arrives.
double suggestedExposureTime(double irradiance, double recommended);

//-----------------------------------------------------------------------------
// [SECTION] the exposure as a whole
//-----------------------------------------------------------------------------

struct ExposureOutcome {
    bool valid;                  // a method with results (0-2) was exposed
    bool stopped;                // ended early by the trainee or the laser
    double seconds;              // the light's time on the plate
    double recommended;          // uJ/cm2
    double objectIrradiance;     // uW/cm2 at the plate, 0 when no beam arrives
    double referenceIrradiance;  // uW/cm2
    double dose;                 // uJ/cm2
    DoseVerdict verdict;
    double beamRatio;            // reference : object irradiance
    double ratioVisibility;
    double polarisationAngle;    // degrees between the beams' polarisations, 0..90
    double polarisationOverlap;
    double pathDifference;       // |mm|
    double coherenceLength;      // mm
    double coherence;
    double visibility;           // the three factors together
    double modulation;           // of the dose
    double fog;
    bool reflection;             // a reflection (else transmission) hologram
    double nu;                   // coupling strength
    double efficiency;           // 0..1
    double bestEfficiency;       // of this type at visibility 1 and the right dose
};

// The outcome of seconds of light on the set-up of the last evaluation
// (hologramSetup, hologramMethod, laserColor) against recommended.
ExposureOutcome computeExposureOutcome(double seconds, double recommended, bool stopped);

// The last exposure's outcome (valid false until there is one) and its
// number since the start, so that readers see a new one.
extern ExposureOutcome gExposureOutcome;
extern int gExposureOutcomeCount;
void recordExposureOutcome(const ExposureOutcome &outcome);

// "93.3 µJ/cm² — 17 % above 80 µJ/cm²: well exposed". translated: in the
// window's language.
std::string doseVerdictLine(const ExposureOutcome &outcome, bool translated = false);
// One line per factor: beam ratio, polarisation, path difference, dose,
// efficiency.
std::vector<std::string> outcomeFactorLines(const ExposureOutcome &outcome, bool translated = false);
// The word of a verdict: "under-exposed", "well exposed", "over-exposed", "none".
const char *doseVerdictName(DoseVerdict verdict);

// Tests: settings at their defaults, no outcome.
void resetExposureOutcome();
