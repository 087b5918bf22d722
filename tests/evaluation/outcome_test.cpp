// The exposure's outcome on numbers worked by hand (a calculator, not the
// code): the factors one by one, then whole exposures of a bench set up in
// the record, and the lines the trainee reads.
#include "evaluation/outcome.h"

#include <fstream>

#include "evaluation/core_fixture.h"
#include "evaluation/exposure_hint.h"
#include "evaluation/outcome_config.h"
#include "optics/hologram_setup.h"

namespace {

using ExposureOutcomeTest = CoreTest;

TEST_F(ExposureOutcomeTest, EachFactorOnHandWorkedNumbers)
{
    // 2 sqrt(K) / (1 + K): K = 3 gives 2 x 1.7320508 / 4.
    EXPECT_DOUBLE_EQ(ratioVisibility(1.0), 1.0);
    EXPECT_NEAR(ratioVisibility(3.0), 0.8660254, 1e-7);
    EXPECT_NEAR(ratioVisibility(1.0 / 3.0), 0.8660254, 1e-7);   // either beam the stronger
    EXPECT_EQ(ratioVisibility(0.0), 0.0);                        // one beam missing
    EXPECT_EQ(ratioVisibility(INFINITY), 0.0);

    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, minusX[3] = {-1, 0, 0};
    const double at60[3] = {0.5, 0.8660254, 0}, none[3] = {0, 0, 0};
    EXPECT_DOUBLE_EQ(polarisationOverlap(x, x), 1.0);
    EXPECT_DOUBLE_EQ(polarisationOverlap(x, minusX), 1.0);   // a polarisation has no sign
    EXPECT_DOUBLE_EQ(polarisationOverlap(x, y), 0.0);        // crossed
    EXPECT_NEAR(polarisationOverlap(x, at60), 0.5, 1e-7);
    EXPECT_EQ(polarisationOverlap(x, none), 0.0);

    // exp(-|dL| / Lc): e^-1 = 0.3678794, e^-3 = 0.0497871.
    EXPECT_DOUBLE_EQ(temporalCoherence(0.0, 200.0), 1.0);
    EXPECT_NEAR(temporalCoherence(200.0, 200.0), 0.3678794, 1e-7);
    EXPECT_NEAR(temporalCoherence(-200.0, 200.0), 0.3678794, 1e-7);   // the reference the longer
    EXPECT_NEAR(temporalCoherence(600.0, 200.0), 0.0497871, 1e-7);
    EXPECT_EQ(temporalCoherence(10.0, 0.0), 0.0);

    // exp(-s^2 / 2), s the stops from the right dose: one stop 0.6065307,
    // two stops e^-2 = 0.1353353, a tenth 3.3219 stops: e^-5.5176 = 0.0040155.
    EXPECT_DOUBLE_EQ(doseModulation(80.0, 80.0), 1.0);
    EXPECT_NEAR(doseModulation(160.0, 80.0), 0.6065307, 1e-6);
    EXPECT_NEAR(doseModulation(40.0, 80.0), 0.6065307, 1e-6);
    EXPECT_NEAR(doseModulation(320.0, 80.0), 0.1353353, 1e-6);
    EXPECT_NEAR(doseModulation(8.0, 80.0), 0.0040155, 1e-6);
    EXPECT_EQ(doseModulation(0.0, 80.0), 0.0);
    EXPECT_EQ(doseFog(40.0, 80.0), 0.0);                       // too little never fogs
    EXPECT_NEAR(doseFog(320.0, 80.0), 1.0 - 0.1353353, 1e-6);

    // Kogelnik: nu = pi 0.02 7000 / 630 = 0.6981317 rad (40 degrees).
    const double nu = couplingStrength(0.02, 7000.0, 630.0, 1.0, 1.0);
    EXPECT_NEAR(nu, 0.6981317, 1e-7);
    EXPECT_NEAR(reflectionEfficiency(nu), 0.3638268, 1e-7);    // tanh 0.6981 = 0.6031806
    EXPECT_NEAR(transmissionEfficiency(nu), 0.4131759, 1e-7);  // sin 40 = 0.6427876
    EXPECT_NEAR(couplingStrength(0.02, 7000.0, 630.0, 0.25, 1.0), 2 * 0.6981317, 1e-6);
    EXPECT_EQ(couplingStrength(0.02, 7000.0, 0.0, 1.0, 1.0), 0.0);   // no wavelength, no grating

    // 45 degrees outside, sin 45 / 1.5 = 0.4714045 inside: cos = sqrt(7/9).
    EXPECT_DOUBLE_EQ(obliquity(0.0, 1.5), 1.0);
    EXPECT_NEAR(obliquity(45.0, 1.5), 0.8819171, 1e-7);
    EXPECT_NEAR(obliquity(-135.0, 1.5), 0.8819171, 1e-7);      // from the far side
    EXPECT_NEAR(obliquity(180.0, 1.5), 1.0, 1e-12);

    EXPECT_NEAR(suggestedExposureTime(18.9, 80.0), 4.2328042, 1e-7);
    EXPECT_EQ(suggestedExposureTime(0.0, 80.0), 0.0);
}

TEST_F(ExposureOutcomeTest, DoseVerdictBandsAreTheConfiguredFractions)
{
    const struct {
        double dose;
        DoseVerdict verdict;
    } cases[] = {
        {0.0, DOSE_NONE}, {8.0, DOSE_UNDER}, {55.9, DOSE_UNDER}, {56.0, DOSE_WELL},
        {93.3, DOSE_WELL}, {112.0, DOSE_WELL}, {112.1, DOSE_OVER}, {559.8, DOSE_OVER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doseVerdict(c.dose, 80.0), c.verdict) << c.dose;
}

// A bench set by hand: the reference from straight behind the plate and the
// object straight in front (obliquity 1), the red laser, coherence 200 mm.
struct BenchCase {
    const char *name;
    int method;
    double reference, object;   // uW/cm2 at the plate
    bool crossed;
    double pathDifference;      // mm
    double seconds;
    // Worked by hand: visibility, modulation, efficiency.
    double visibility, modulation, efficiency;
    DoseVerdict verdict;
};

// nu0 = 0.6981317 at visibility and modulation 1; nu = nu0 V m;
// reflection tanh^2 nu, transmission sin^2 nu.
const BenchCase BENCHES[] = {
    // K 1, parallel, no path difference, 20 uW/cm2 x 4 s = 80: tanh^2 0.6981317.
    {"ratio_1_right_dose", 0, 10, 10, false, 0, 4, 1.0, 1.0, 0.3638268, DOSE_WELL},
    // K 3: V 0.8660254, nu 0.6045998, tanh 0.5403146.
    {"ratio_3", 0, 15, 5, false, 0, 4, 0.8660254, 1.0, 0.2919399, DOSE_WELL},
    {"crossed", 0, 10, 10, true, 0, 4, 0.0, 1.0, 0.0, DOSE_WELL},
    // dL = Lc: V e^-1, nu 0.2568283, tanh 0.2513265.
    {"path_difference_lc", 0, 10, 10, false, 200, 4, 0.3678794, 1.0, 0.0631650, DOSE_WELL},
    // dL = 3 Lc: V e^-3, nu 0.0347579.
    {"path_difference_3lc", 0, 10, 10, false, -600, 4, 0.0497871, 1.0, 0.0012071, DOSE_WELL},
    // A tenth of the time: 8 uJ/cm2, m 0.0040155, nu 0.0028033.
    {"under_exposed", 0, 10, 10, false, 0, 0.4, 1.0, 0.0040155, 0.0000079, DOSE_UNDER},
    // Four times: 320 uJ/cm2, two stops, m e^-2, nu 0.0944819, tanh 0.0942018.
    {"over_exposed", 0, 10, 10, false, 0, 16, 1.0, 0.1353353, 0.0088740, DOSE_OVER},
    // Fresnel records a transmission hologram: sin^2 40 degrees.
    {"fresnel_transmission", 1, 10, 10, false, 0, 4, 1.0, 1.0, 0.4131759, DOSE_WELL},
};

void PrintTo(const BenchCase &c, std::ostream *os)
{
    *os << c.name;
}

class BenchOutcomeTest : public CoreTest, public ::testing::WithParamInterface<BenchCase> {};

TEST_P(BenchOutcomeTest, VisibilityModulationAndEfficiencyAsWorkedByHand)
{
    const BenchCase &c = GetParam();
    hologramMethod = c.method;
    laserColor = 0;
    HologramSetup &s = hologramSetup;
    s.plateReached = s.objectReached = true;
    s.referenceIrradiance = c.reference;
    s.objectIrradiance = c.object;
    s.referenceIncidence = 180.0;
    s.objectIncidence = 0.0;
    s.pathDifference = c.pathDifference;
    s.referenceBeam.polarisation[0] = 1.0;
    s.objectBeam.polarisation[c.crossed ? 1 : 0] = 1.0;

    const ExposureOutcome o = computeExposureOutcome(c.seconds, 80.0, false);
    EXPECT_TRUE(o.valid);
    EXPECT_NEAR(o.dose, (c.reference + c.object) * c.seconds, 1e-9);
    EXPECT_NEAR(o.visibility, c.visibility, 1e-6);
    EXPECT_NEAR(o.modulation, c.modulation, 1e-6);
    EXPECT_NEAR(o.efficiency, c.efficiency, 1e-6);
    EXPECT_EQ(o.verdict, c.verdict);
    EXPECT_EQ(o.reflection, c.method != 1);
    EXPECT_LE(o.efficiency, o.bestEfficiency);
}

INSTANTIATE_TEST_SUITE_P(Benches, BenchOutcomeTest, ::testing::ValuesIn(BENCHES),
                         [](const ::testing::TestParamInfo<BenchCase> &info) { return std::string(info.param.name); });

TEST_F(ExposureOutcomeTest, LightThatNoLongerReachesThePlateRecordsNothing)
{
    // The beam copies keep the last arrival's irradiance after the beam is
    // lost; the outcome must not count it.
    hologramMethod = 0;
    HologramSetup &s = hologramSetup;
    s.referenceIrradiance = 17.7;
    s.objectIrradiance = 1.2;
    s.referenceBeam.polarisation[0] = s.objectBeam.polarisation[0] = 1.0;
    s.plateReached = false;
    s.objectReached = true;
    const ExposureOutcome o = computeExposureOutcome(4.0, 80.0, false);
    EXPECT_EQ(o.referenceIrradiance, 0.0);
    EXPECT_NEAR(o.dose, 4.8, 1e-9);
    EXPECT_EQ(o.visibility, 0.0);
    EXPECT_EQ(o.efficiency, 0.0);
    EXPECT_EQ(outcomeFactorLines(o)[0], "beam ratio: no reference beam at the plate: visibility 0");

    hologramMethod = 5;
    EXPECT_FALSE(computeExposureOutcome(4.0, 80.0, false).valid);
}

TEST_F(ExposureOutcomeTest, LinesSayTheDoseAndEveryFactor)
{
    hologramMethod = 0;
    laserColor = 0;
    HologramSetup &s = hologramSetup;
    s.plateReached = s.objectReached = true;
    s.referenceIrradiance = 17.64;
    s.objectIrradiance = 1.2;
    s.referenceIncidence = -135.0;
    s.pathDifference = 77.3;
    s.referenceBeam.polarisation[0] = s.objectBeam.polarisation[0] = 1.0;
    // 18.84 x 4.9522 s = 93.3 uJ/cm2, 16.6 % above 80.
    const ExposureOutcome o = computeExposureOutcome(4.9522, 80.0, false);
    EXPECT_EQ(doseVerdictLine(o), "93.3 µJ/cm² — 17 % above 80 µJ/cm²: well exposed");
    const std::vector<std::string> lines = outcomeFactorLines(o);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "beam ratio 14.7: visibility 0.49");   // 2 sqrt 14.7 / 15.7 = 0.4884
    EXPECT_EQ(lines[1], "polarisation: parallel");
    EXPECT_EQ(lines[2], "path difference 77 mm of 200 mm coherence: 0.68");   // e^-0.3865
    EXPECT_EQ(lines[3], "dose: well exposed (modulation 0.98)");   // 0.2219 stops: e^-0.0246
    EXPECT_EQ(lines[4].rfind("efficiency about ", 0), 0u);

    const ExposureOutcome under = computeExposureOutcome(0.5, 80.0, false);
    EXPECT_EQ(doseVerdictLine(under), "9.4 µJ/cm² — 88 % below 80 µJ/cm²: under-exposed");
    s.objectBeam.polarisation[0] = 0.0;
    s.objectBeam.polarisation[1] = 1.0;
    EXPECT_EQ(outcomeFactorLines(computeExposureOutcome(4.9522, 80.0, false))[1], "polarisation: crossed: no fringes");
    EXPECT_EQ(doseVerdictLine(computeExposureOutcome(0.0, 80.0, true)),
              "the light was on for no time: nothing was recorded");
    s.plateReached = s.objectReached = false;
    EXPECT_EQ(doseVerdictLine(computeExposureOutcome(4.0, 80.0, false)),
              "no light reached the plate: nothing was recorded");
}

TEST_F(ExposureOutcomeTest, ConfigurationBandsAndCoherenceLengths)
{
    ScratchDir dir;
    const struct {
        const char *text;
        int refused;
        double under, over, green;
    } cases[] = {
        {"[Exposure]\nUnderBelow=0.5\nOverAbove=2\nCoherenceLength=300 150 40\n", 0, 0.5, 2.0, 150.0},
        {"[Other]\nUnderBelow=0.5\n", 0, 0.7, 1.4, 100.0},
        {"[Exposure]\nUnderBelow=-1\nOverAbove=x\nCoherenceLength=300 0 40\n", 3, 0.7, 1.4, 100.0},
        {"[Exposure]\nUnderBelow=0.9\nOverAbove=0.8\n", 1, 0.9, 1.4, 100.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        resetExposureOutcome();
        const std::string path = dir.path() + "/Opticora.ini";
        std::ofstream(path) << c.text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadExposureConfig(path.c_str()), c.refused);
        testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(gExposureSettings.underBelow, c.under);
        EXPECT_DOUBLE_EQ(gExposureSettings.overAbove, c.over);
        EXPECT_DOUBLE_EQ(gExposureSettings.coherenceLength[1], c.green);
    }
}

}  // namespace

namespace {

// The prompt's hint comes between the frame's trace and its evaluation:
// it must evaluate without leaving a trace of it in the record.
TEST_F(ExposureOutcomeTest, HintGivesIrradianceTimeAndFailingChecksAndLeavesTheRecord)
{
    hologramMethod = 0;
    HologramSetup &s = hologramSetup;
    s.plateReached = s.objectReached = true;
    s.referenceBeam.intensity = 0.0044;   // x 4000 = 17.6 uW/cm2
    s.objectBeam.intensity = 0.003;       // x 400 = 1.2 uW/cm2
    s.objectPathLength = 300;
    s.referencePathLength = 250;
    s.plate.x = 100;
    s.object.x = 100;
    s.object.y = 50;   // 50 mm off along +y: object incidence -180, check 1 fails
    const ExposureHint hint = exposureHint(80.0);
    // The evaluation's traces: the path to the plate added, the fields filled.
    EXPECT_EQ(s.objectPathLength, 300);
    EXPECT_EQ(s.plateObjectDistance, 0);
    EXPECT_EQ(s.objectIrradiance, 0);
    EXPECT_FALSE(s.checkOk[0]);
    EXPECT_NEAR(hint.referenceIrradiance, 17.6, 1e-9);
    EXPECT_NEAR(hint.objectIrradiance, 1.2, 1e-9);
    EXPECT_NEAR(hint.seconds, 80.0 / 18.8, 1e-9);
    EXPECT_FALSE(hint.ready);
    ASSERT_EQ(hint.rowCount, CHECK_ROW_COUNT);
    EXPECT_FALSE(hint.rows[1].ok);
    char irradiance[160], suggestion[160];
    formatExposureHint(hint, irradiance, suggestion, sizeof irradiance, false);
    EXPECT_STREQ(irradiance, "at the plate: reference 17.6 µW/cm², object 1.2 µW/cm²");
    EXPECT_STREQ(suggestion, "80 µJ/cm² in about 4.3 s");

    s.plateReached = false;
    formatExposureHint(exposureHint(80.0), irradiance, suggestion, sizeof irradiance, false);
    EXPECT_STREQ(irradiance, "no beam reaches the plate: nothing would be recorded");
    EXPECT_STREQ(suggestion, "");
}

}  // namespace
