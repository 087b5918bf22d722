// The three check sets with every bound, the derived quantities, the Transfer
// reconstruction and the exact console report.
#include "evaluation/setup_evaluation.h"

#include <cmath>

#include "evaluation/check_cases.h"

namespace {

// Each case of BOUND_CASES becomes a test of its own: it sets one quantity, evaluates and looks at
// one check. A bound that is moved, or that changes from strict to inclusive, therefore fails
// under the name of its method and check.
class CheckBounds : public CoreTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(CheckBounds, StrictBoundsDecideTheCheck)
{
    const BoundCase &c = GetParam();
    hologramMethod = c.method;
    setQuantity(c.quantity, c.value);
    evaluateSetup();
    // These two cases are meant to lie exactly on the bounds 2.5 and 3.5. If rounding moved the
    // quotient a little, the case would test a point beside the bound, so the ratio itself is
    // asserted first.
    if (c.quantity == TRANSFER_INTENSITY && (c.value == 0.75 || c.value == 1.05)) {
        ASSERT_EQ(setup.beamRatio, c.value == 0.75 ? 2.5 : 3.5);
    }
    EXPECT_EQ(setup.checkOk[c.check], c.passes)
        << "method " << c.method << " check " << c.check << " value " << c.value;
}

// Many cases share a method and a check, so the index at the end keeps the names unique: method 1,
// check 2, index 17 would give Fresnel_check2_17. The method picks from an array of three, so the
// table may hold only methods 0 to 2.
std::string boundCaseName(const ::testing::TestParamInfo<BoundCase> &info)
{
    const char *methods[] = {"Denisyuk", "Fresnel", "Transfer"};
    return std::string(methods[info.param.method]) + "_check" + std::to_string(info.param.check) + "_" +
           std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(AllMethods, CheckBounds, ::testing::ValuesIn(BOUND_CASES), boundCaseName);

} // namespace

class SetupEvaluation : public CoreTest {};

TEST_F(SetupEvaluation, DerivesTheQuantitiesFromTheRecord)
{
    hologramMethod = 0;
    // The arguments are plate x, y and then object x, y. The two points lie 30 and 40 apart, which
    // makes the distance exactly 50.
    placePlateAndObject(200, 350, 230, 390);
    setup.plate.angle = 135;
    setDirectionAngle(setup.referenceBeam.direction, 0);
    setup.referenceBeam.width = 41.5;
    setup.referenceBeam.intensity = 0.01;
    setup.objectBeam.intensity = 0.002;
    setup.objectPathLength = 560;
    setup.referencePathLength = 535;

    // Evaluating changes its own input: the object path of 560 becomes 610 in the record.
    // Evaluating the same record again would start from the longer path.
    evaluateSetup();
    EXPECT_DOUBLE_EQ(setup.referenceIncidence, -135);
    EXPECT_DOUBLE_EQ(setup.referenceCaliber, 41.5);
    // In numbers: -36.87 - 315 is -351.87, and one turn more gives 8.13 degrees, inside the 15
    // allowed.
    EXPECT_DOUBLE_EQ(setup.plateObjectDistance, 50);
    // atan2(-30, 40) - 135 - 180 is below -180 and wraps once.
    EXPECT_NEAR(setup.objectIncidence, std::atan2(-30.0, 40.0) * 180 / M_PI - 315 + 360, 1e-12);
    EXPECT_DOUBLE_EQ(setup.objectPathLength, 610);  // extended by the distance to the plate
    EXPECT_DOUBLE_EQ(setup.pathDifference, 75);
    EXPECT_DOUBLE_EQ(setup.objectIrradiance, 0.8);   // x 400
    EXPECT_DOUBLE_EQ(setup.referenceIrradiance, 40); // x 4000
    EXPECT_TRUE(setup.readyToExpose);
}

TEST_F(SetupEvaluation, ObjectIncidenceWrapsOnlyBelowMinus180)
{
    const struct {
        double plateAngle;
        double incidence;
    } cases[] = {{1, 179}, {-361, 181}, {0, -180}, {-180, 0}};
    // The object lies straight along y from the plate, so the incidence is 0 - plate angle - 180.
    // Angle 1 gives -181, which wraps to 179; angle 0 gives exactly -180 and stays; angle -361
    // gives 181, which stays too, because nothing wraps from above.
    for (const auto &c : cases) {
        resetHologramSetup();
        placePlateAndObject(100, 200, 100, 250);
        setup.plate.angle = c.plateAngle;
        evaluateSetup();
        EXPECT_EQ(setup.objectIncidence, c.incidence) << "plate angle " << c.plateAngle;
    }
}

TEST_F(SetupEvaluation, AllFourChecksMakeReadyAndTheResultIsReturned)
{
    hologramMethod = 0;
    placePlateAndObject(100, 200, 100, 250);
    setup.plate.angle = -180;          // object incidence 0
    setDirectionAngle(setup.referenceBeam.direction, -45);  // reference incidence 135
    // The return value and readyToExpose must tell the same verdict, since callers may use either.
    EXPECT_TRUE(evaluateSetup());
    EXPECT_TRUE(setup.readyToExpose);

    // The placing and the angles have to survive the reset, as the first three checks still pass
    // afterwards. Only the path check fails, and one failing check is enough to refuse.
    resetHologramSetup();
    setup.objectPathLength = 500;      // path difference 450
    EXPECT_FALSE(evaluateSetup());
    EXPECT_TRUE(setup.checkOk[0] && setup.checkOk[1] && setup.checkOk[2]);
}

TEST_F(SetupEvaluation, MethodOutsideTheTableRunsNoChecks)
{
    // The values just beyond each end of 0 to 2. The set-up below would pass all the Denisyuk
    // checks, so falling back to another method's checks would show as true.
    for (int method : {3, -1}) {
        hologramMethod = method;
        resetHologramSetup();
        placePlateAndObject(100, 200, 100, 250);
        setup.plate.angle = -180;
        setDirectionAngle(setup.referenceBeam.direction, -45);
        EXPECT_FALSE(evaluateSetup());
        for (bool ok : setup.checkOk)
            EXPECT_FALSE(ok);
        EXPECT_DOUBLE_EQ(setup.plateObjectDistance, 50);  // the quantities are still derived
    }
}

TEST_F(SetupEvaluation, FresnelAndTransferRatiosAreNotTrapped)
{
    hologramMethod = 1;
    setup.referenceBeam.intensity = 0.5;
    setup.objectBeam.intensity = 0.05;
    evaluateSetup();
    // With the factors 4000 for the reference and 400 for the object, this is 2000 / 20.
    EXPECT_NEAR(setup.beamRatio, 100, 1e-9);

    resetHologramSetup();
    // Dividing by zero must come through as infinity, not as an error or a replaced value.
    setup.objectBeam.intensity = 0;
    evaluateSetup();
    EXPECT_TRUE(std::isinf(setup.beamRatio));

    // Transfer divides the other way round, object beam by reference beam, so here the reference
    // is the one set to zero.
    hologramMethod = 2;
    resetHologramSetup();
    setup.objectBeam.intensity = 1;
    setup.referenceBeam.intensity = 0;
    evaluateSetup();
    EXPECT_TRUE(std::isinf(setup.beamRatio));
    // Infinity is above the upper bound of the ratio, so the check refuses it without a special
    // case.
    EXPECT_FALSE(setup.checkOk[2]);
}

TEST_F(SetupEvaluation, TransferCarriesOneAngleInBothIncidences)
{
    hologramMethod = 2;
    setup.object.angle = 100;
    setDirectionAngle(setup.objectBeam.direction, 0);
    placePlateAndObject(300, 330, 250, 250);
    // The plate angle and the reference direction are set to show that they are not used:
    // direction minus plate angle would give 10 - 40 = -30. Both fields must hold the object
    // beam's direction minus the object's angle, 0 - 100.
    setup.plate.angle = 40;
    setDirectionAngle(setup.referenceBeam.direction, 10);
    evaluateSetup();
    EXPECT_DOUBLE_EQ(setup.objectIncidence, -100);
    EXPECT_DOUBLE_EQ(setup.referenceIncidence, -100);
}

// Check 0 of the Transfer set: d minus the master's reproduction angle within
// (165, 195) in size, and only with a stored spacing.
TEST_F(SetupEvaluation, TransferReproductionAngleCheck)
{
    // Two rows lie exactly on a bound, 165 and -195, and must fail. One spacing on either side is
    // enough, and its sign does not matter.
    const struct {
        double left, right, reproduction, d;
        bool passes;
    } cases[] = {
        {0, 0, 0, 180, false},          // no spacing stored
        {900, 0, 0, 165, false},
        {900, 0, 0, 170, true},
        {0, -900, 0, -170, true},
        {900, 900, 10, -175, true},     // -185
        {900, 900, 20, -175, false},    // -195
        {900, 900, -135, 45, true},     // 180
    };
    hologramMethod = 2;
    for (const auto &c : cases) {
        resetHologramSetup();
        masterFringes = FringeRecord{0, c.reproduction, c.left, c.right};
        placePlateAndObject(300, 330, 250, 250);
        setDirectionAngle(setup.objectBeam.direction, 0);
        // The beam direction is 0, so the object's angle is the negative of the wanted d.
        setup.object.angle = -c.d;
        evaluateSetup();
        EXPECT_EQ(setup.checkOk[0], c.passes) << "d " << c.d << " reproduction " << c.reproduction;
    }
}

TEST_F(SetupEvaluation, TransferImageComesFromThePassingReconstruction)
{
    hologramMethod = 2;
    setup.image.x = 1;
    setup.image.y = 2;
    setup.image.z = 3;
    setup.image.angle = 4;
    placePlateAndObject(300, 330, 250, 250);
    setup.plate.angle = 0;
    setDirectionAngle(setup.referenceBeam.direction, 0);
    setDirectionAngle(setup.objectBeam.direction, -90);
    setup.object.angle = 90;  // d = -180

    evaluateSetup();  // both spacings 0: check 0 fails, image kept
    EXPECT_FALSE(setup.checkOk[0]);
    EXPECT_EQ(setup.image.x, 1);
    EXPECT_EQ(setup.image.angle, 4);
    EXPECT_EQ(setup.plate.x, 300);

    // The image angle is -45 and the reproduction angle 0, so d = -180 passes check 0. The
    // master's fringes are set before the reset and have to outlast it.
    masterFringes = FringeRecord{-45, 0, 8915.11, -8915.11};
    resetHologramSetup();
    placePlateAndObject(300, 330, 250, 250);
    // A passing check 0 makes evaluateSetup overwrite the plate with the reconstructed place. The
    // coordinates set just above are its input and are gone afterwards.
    evaluateSetup();
    ASSERT_TRUE(setup.checkOk[0]);
    // The reconstructed point (396.49984..., 208.49498...) moved by plate - object.
    EXPECT_NEAR(setup.plate.x, 396.4998449794482 + 300 - 250, 1e-9);
    // The shift is plate minus object, 50 in x and 80 in y, so the plate ends near (446.50,
    // 288.49).
    EXPECT_NEAR(setup.plate.y, 208.49498417360485 + 330 - 250, 1e-9);
    EXPECT_EQ(setup.plate.angle, -45 - 180);
    // The image takes over the plate's new place and angle, replacing the 1, 2, 3 and 4 that the
    // failed check had left alone.
    EXPECT_EQ(setup.image.x, setup.plate.x);
    EXPECT_EQ(setup.image.y, setup.plate.y);
    EXPECT_EQ(setup.image.z, setup.plate.z);
    EXPECT_EQ(setup.image.angle, -225);
}

TEST_F(SetupEvaluation, ReconstructImagePoint)
{
    masterFringes = FringeRecord{0, 0, 1200, 900};
    laserColor = 1;  // 540 nm
    const double position[3] = {0, 0, 55};
    double direction[3];
    setDirectionAngle(direction, 30);
    direction[2] = 9;  // z of position and direction is not used
    double p[3];
    reconstructImagePoint(position, 30, direction, p);
    EXPECT_NEAR(p[0], -132.49953485392948, 1e-9);
    EXPECT_NEAR(p[1], 99.09759613994024, 1e-9);
    // The position came in with z = 55, yet the result lies in the plane z = 0.
    EXPECT_EQ(p[2], 0);

    // With one spacing at zero there is no usable point. The test reads that from the coordinates,
    // at least one of which is then not finite.
    masterFringes.rightDiffractionAngle = 0;
    reconstructImagePoint(position, 30, direction, p);
    EXPECT_FALSE(std::isfinite(p[0]) && std::isfinite(p[1]));
}

namespace {

// The slots take text and not numbers, so each expected report spells out the rounding to one
// decimal by hand instead of repeating the format of the code under test.
const char MEASUREMENTS[] =
    "==============================================================================\n"
    "incident angle of reference beam                                     :%sdeg\n"
    "incident angle of object beam                                        :%sdeg\n"
    "optical path length of reference beam                                :%smm\n"
    "optical path length of object beam                                   :%smm\n"
    "distance between a hologram and an object                            :%smm\n"
    "optical path difference between a reference beam and an object beam  :%smm\n"
    "==============================================================================\n";

std::string measurementBlock(const char *ref, const char *obj, const char *refPath, const char *objPath,
                             const char *distance, const char *difference)
{
    // The filled block takes well under 1024 characters; snprintf would cut a longer one off, and
    // the comparison would then fail.
    char text[1024];
    std::snprintf(text, sizeof text, MEASUREMENTS, ref, obj, refPath, objPath, distance, difference);
    return text;
}

const std::string RULE45 = "=============================================\n";

} // namespace

TEST_F(SetupEvaluation, ColonsStandInColumn70)
{
    // Without this flag printSetupReport prints nothing, and the search for the lines below would
    // find none.
    setup.reportEnabled = true;
    const std::string out = captureStdout([] { printSetupReport(); });
    size_t start = out.find('\n') + 1;  // after the first rule
    for (int line = 2; line <= 7; line++) {
        const size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(out.find(':', start), start + 69) << "line " << line;
        start = end + 1;
    }
}

TEST_F(SetupEvaluation, DenisyukReportReadyToExpose)
{
    hologramMethod = 0;
    setup.reportEnabled = true;
    placePlateAndObject(100, 200, 100, 250);
    setup.plate.angle = -180;
    setDirectionAngle(setup.referenceBeam.direction, -45);
    // The second decimal shows the rounding: 535.04 prints as 535.0, and 562.24 plus the distance
    // of 50 is 612.24, printed as 612.2. Their difference is 77.2.
    setup.referencePathLength = 535.04;
    setup.objectPathLength = 562.24;
    evaluateSetup();
    const std::string expected =
        measurementBlock("135.0", "0.0", "535.0", "612.2", "50.0", "77.2") +
        "incident angle of reference beam\n:OK\n"
        "incident angle of object beam\n:OK\n"
        "distance between a hologram and an object\n:OK\n"
        "optical path difference between a reference beam and an object beam\n:OK\n"
        "The optical setup for Denisyuk Hologram\n" +
        RULE45 + "Ready to expose!!\n" + RULE45;
    EXPECT_EQ(captureStdout([] { printSetupReport(); }), expected);
}

TEST_F(SetupEvaluation, FresnelReportWithEveryAdvice)
{
    hologramMethod = 1;
    setup.reportEnabled = true;
    // Every check is made to fail: reference incidence 0, object incidence -180, distance 600, and
    // an object path of 0 + 600 against 100, which leaves 500.
    placePlateAndObject(100, 200, 100, 800);  // 600 mm, object incidence -180 + ...
    setup.plate.angle = 0;
    setDirectionAngle(setup.referenceBeam.direction, 0);
    setup.referencePathLength = 100;
    setup.objectPathLength = 0;
    evaluateSetup();
    const std::string expected =
        measurementBlock("0.0", "-180.0", "100.0", "600.0", "600.0", "500.0") +
        "incident angle of reference beam\n:Please set within 45±15 degrees\n"
        "incident angle of object beam\n:Please set within 0±15 degrees.\n"
        "distance between a hologram and an object\n:Please set within 100 mm.\n"
        "optical path difference between a reference beam and an object beam\n:Please set within 100 mm.\n"
        "The optical setup for Fresnel Hologram\n" +
        RULE45 + "Not ready to expose.\n" + RULE45;
    EXPECT_EQ(captureStdout([] { printSetupReport(); }), expected);
}

TEST_F(SetupEvaluation, TransferReportWithoutSpacings)
{
    hologramMethod = 2;
    setup.reportEnabled = true;
    // The points lie 50 and 80 apart, a distance of 94.3. The object path becomes 480 + 94.3 =
    // 574.3, and minus 600 that gives -25.7, which passes because only the size of the difference
    // counts.
    placePlateAndObject(300, 330, 250, 250);
    setDirectionAngle(setup.objectBeam.direction, 0);
    setup.object.angle = 135;  // d = -135: check 1 fails
    setup.objectBeam.intensity = 0.9;
    setup.referenceBeam.intensity = 1;
    setup.objectPathLength = 480;
    setup.referencePathLength = 600;
    evaluateSetup();
    const std::string expected =
        measurementBlock("-135.0", "-135.0", "600.0", "574.3", "94.3", "-25.7") +
        "incident angle of reproduction beam\n:Please set within 45±15 degrees.\n"
        "incident angle of reference beam\n:Please set within -135±15 degrees.\n"
        "the power ratio of the reconstructed beam and the reference beam\n:OK\n"
        "optical path difference between the reconstructed beam and the reference beam\n:OK\n"
        "The optical setup for Transfer Hologram\n" +
        RULE45 + "Not ready to expose.\n" + RULE45;
    EXPECT_EQ(captureStdout([] { printSetupReport(); }), expected);
}

TEST_F(SetupEvaluation, TransferAdviceWhenRatioAndPathFail)
{
    hologramMethod = 2;
    setup.reportEnabled = true;
    // An intensity of 0.9 against 1 passes in the test above; 0.5 against 1 falls below the lower
    // bound.
    setup.objectBeam.intensity = 0.5;
    setup.referenceBeam.intensity = 1;
    setup.objectPathLength = 1000;
    evaluateSetup();
    const std::string out = captureStdout([] { printSetupReport(); });
    // Searched as one text, so the two pieces of advice must also follow each other directly and
    // in this order.
    EXPECT_NE(out.find("the power ratio of the reconstructed beam and the reference beam\n"
                       ":Please set power ratio about 1:3 (reconstructed : reference).\n"
                       "optical path difference between the reconstructed beam and the reference beam\n"
                       ":Please set within 50 mm.\n"),
              std::string::npos);
}

TEST_F(SetupEvaluation, ReportForAMethodOutsideTheTable)
{
    hologramMethod = 3;
    setup.reportEnabled = true;
    evaluateSetup();
    // The measurements and the verdict are still printed, but no check lines and no title. "-0.0"
    // is a negative zero, which printf shows with its sign, so the expected text has to carry it.
    const std::string expected = measurementBlock("-0.0", "-180.0", "0.0", "0.0", "0.0", "0.0") + RULE45 +
                                 "Not ready to expose.\n" + RULE45;
    EXPECT_EQ(captureStdout([] { printSetupReport(); }), expected);
}

TEST_F(SetupEvaluation, NoReportWhileDisabledButTheChecksRun)
{
    hologramMethod = 0;
    setup.reportEnabled = false;
    placePlateAndObject(100, 200, 100, 250);
    setup.plate.angle = -180;
    setDirectionAngle(setup.referenceBeam.direction, -45);
    // Both calls are captured, so a line printed by evaluateSetup itself would show here as well.
    const std::string out = captureStdout([] {
        evaluateSetup();
        printSetupReport();
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(setup.readyToExpose);
}
