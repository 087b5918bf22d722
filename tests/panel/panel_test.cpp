// The panel's values, callbacks and read-outs, without a display.

#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "evaluation/exposure.h"
#include "panel/control_panel.h"
#include "panel/exposure_prompt.h"
#include "panel/panel_controls.h"
#include "panel/panel_callbacks.h"
#include "panel/panel_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The panel's values, labels and read-outs are globals shared by the tests, so each test starts by
// putting them back to their defaults and emptying the last evaluation. Without this a value left
// by one test would decide the outcome of the next. The exposure's own state is not reset here; a
// test that touches it has to do so itself.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLiveVariables();
        resetControlPanel();
        clearHologramSetup();
    }
};

struct ShownCase {
    const char *label;
    const char *shown;
};

TEST_F(PanelTest, StartsWithTheDefaultsEveryControlShows)
{
    // The labels are the keys panelShownText looks controls up by, so their odd spelling and
    // trailing blanks must stay in step with the panel's own.
    const ShownCase cases[] = {
        {"OL1NA = 0.", "25"},
        {"OL2NA = 0.", "25"},
        {"CL1FocalLenght[mm] : ", "80"},
        {"CL2FocalLenght[mm] : ", "110"},
        {"CL3FocalLenght[mm] : ", "90"},
        {"Hologram Method", "Denisyuk Hologram"},
        {"Optical Model", "None"},
        {"Laser Color", "Red"},
        {"Laser OFF", "Laser OFF"},
        {"exposure[uJ/cm2]: ", "80"},
    };
    for (const ShownCase &c : cases)
        EXPECT_STREQ(panelShownText(c.label), c.shown) << c.label;

    EXPECT_EQ(ol1NA, 25);
    EXPECT_EQ(ol2NA, 25);
    EXPECT_EQ(cl1FocalLength, 80);
    EXPECT_EQ(cl2FocalLength, 110);
    EXPECT_EQ(cl3FocalLength, 90);
    EXPECT_FALSE(laserOn);
    EXPECT_FALSE(shutterRequested);
    EXPECT_EQ(panelText, "");
    // The core sees the same values before any spinner is touched.
    EXPECT_DOUBLE_EQ(objectiveNA[0], 0.25);
    EXPECT_DOUBLE_EQ(objectiveNA[1], 0.25);
    EXPECT_EQ(collimatorFocalLength[0], cl1FocalLength);
    EXPECT_EQ(collimatorFocalLength[1], cl2FocalLength);
    EXPECT_EQ(collimatorFocalLength[2], cl3FocalLength);
    for (const TextField &f : denisyukReadouts)
        EXPECT_STREQ(f.m_text, "") << f.m_label;
}

// Each list is driven by its variable as a zero-based index: the values in range give an item's
// name, while one past the last item (4 and 3) or a negative index (-1) must give an empty text
// instead of reading outside the items.
TEST_F(PanelTest, ListsShowWhatTheirVariableNamesAndNothingOutsideTheirItems)
{
    opticalModel = 3;
    laserColor = 2;
    hologramMethod = 1;
    EXPECT_STREQ(panelShownText("Optical Model"), "Transfer Hologram");
    EXPECT_STREQ(panelShownText("Laser Color"), "Blue");
    EXPECT_STREQ(panelShownText("Hologram Method"), "Fresnel Hologram");
    opticalModel = 4;
    laserColor = -1;
    hologramMethod = 3;
    EXPECT_STREQ(panelShownText("Optical Model"), "");
    EXPECT_STREQ(panelShownText("Laser Color"), "");
    EXPECT_STREQ(panelShownText("Hologram Method"), "");
}

// One typed entry: the limits, the value before it, the text as typed, and the value that must
// stand afterwards.
struct TypedCase {
    int minValue, maxValue;
    int before;
    const char *typed;
    int after;
};

// A whole number, blanks around it allowed, is accepted and clamped: "301" with limits 10 to 300
// becomes 300, and a number too long for an int ends at the upper limit. Text that is not a whole
// number, such as "12.5" or a lone "-", leaves the old 80 in place.
TEST(IntSpinner, TypedValuesAreClampedToTheLimitsAndOtherTextIsRefused)
{
    const TypedCase cases[] = {
        {10, 50, 25, "60", 50},      // NA spinner
        {10, 50, 25, "5", 10},
        {10, 300, 80, "5", 10},      // focal-length spinner
        {10, 300, 80, "300", 300},
        {10, 300, 80, "301", 300},
        {10, 300, 80, " 120 ", 120},
        {10, 300, 80, "-7", 10},
        {10, 300, 80, "99999999999999999999", 300},
        {10, 300, 80, "", 80},
        {10, 300, 80, "12.5", 80},
        {10, 300, 80, "-", 80},
    };
    for (const TypedCase &c : cases) {
        int value = c.before;
        IntSpinner spinner = {&value, 0, 0, 1.0f, {}};
        // The limits go in before the value, because setting a value clamps it to the limits in
        // force at that moment.
        spinnerSetLimits(spinner, c.minValue, c.maxValue);
        spinnerSetIntVal(spinner, c.before);
        spinnerSetText(spinner, c.typed);
        EXPECT_EQ(value, c.after) << "typed \"" << c.typed << "\"";
        // The text must be rewritten from the resulting value as well, so that a refused or
        // clamped entry does not stay on show: "60" turns into "50", "12.5" back into "80".
        EXPECT_EQ(std::string(spinner.m_text), std::to_string(c.after)) << "typed \"" << c.typed << "\"";
    }
}

// A step adds the direction times the speed, here 5, and then clamps: 80 goes to 85, 298 would
// reach 303 and stops at 300, 12 would fall to 7 and stops at 10.
TEST(IntSpinner, ArrowsStepBySpeedWithinTheLimits)
{
    int value = 0;
    IntSpinner spinner = {&value, 0, 0, 5.0f, {}};
    spinnerSetLimits(spinner, 10, 300);
    spinnerSetIntVal(spinner, 80);
    spinnerStep(spinner, 1);
    EXPECT_EQ(value, 85);
    spinnerSetIntVal(spinner, 298);
    spinnerStep(spinner, 1);
    EXPECT_EQ(value, 300);
    spinnerSetIntVal(spinner, 12);
    spinnerStep(spinner, -1);
    EXPECT_EQ(value, 10);
    EXPECT_STREQ(spinner.m_text, "10");
    // The value is set after the limits: one outside them is clamped at once.
    spinnerSetIntVal(spinner, 1000);
    EXPECT_EQ(value, 300);
}

struct TruncationCase {
    float value;
    const char *shown;
};

// The edge cases are the point here: -0.4 must not show as "-0", 3e9 does not fit a 32-bit int,
// and infinities and NaN have no integer value at all, so they show as words.
TEST(TextField, FloatsShowAsWholeNumbersTruncatedTowardZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const TruncationCase cases[] = {
        {2.9f, "2"},     {-0.4f, "0"},    {12.7f, "12"},  {-2.9f, "-2"}, {0.0f, "0"},
        {-0.0f, "0"},    {300.0f, "300"}, {3e9f, "3000000000"},
        {inf, "inf"},    {-inf, "-inf"},  {std::nanf(""), "nan"},
    };
    for (const TruncationCase &c : cases) {
        TextField field = {"label", ""};
        textFieldSetFloatVal(field, c.value);
        EXPECT_STREQ(field.m_text, c.shown) << c.value;
    }
}

TEST_F(PanelTest, LaserButtonNamesTheStateAfterThePressAndTwoPressesReturnToOff)
{
    onPanelControl(3);
    EXPECT_TRUE(laserOn);
    EXPECT_STREQ(laserButton.m_name, "Laser ON");
    onPanelControl(3);
    EXPECT_FALSE(laserOn);
    EXPECT_STREQ(laserButton.m_name, "Laser OFF");
}

// The label still reads "Laser OFF" while the laser is on. The press must derive the new label
// from laserOn after flipping it; a label that merely swapped its own text would now read "Laser
// ON".
TEST_F(PanelTest, LaserButtonFollowsTheLaserTheExposureLeftOn)
{
    laserOn = true;   // the exposure switches the laser without the label
    onPanelControl(3);
    EXPECT_FALSE(laserOn);
    EXPECT_STREQ(laserButton.m_name, "Laser OFF");
}

// Button 1 sets the request and does not toggle it, otherwise the second press would cancel the
// first.
TEST_F(PanelTest, ShatterOnTwiceLeavesOnePendingRequestAndTouchesNothingElse)
{
    onPanelControl(1);
    onPanelControl(1);
    EXPECT_TRUE(shutterRequested);
    EXPECT_FALSE(laserOn);
    EXPECT_STREQ(laserButton.m_name, "Laser OFF");
}

// 0 and 5 lie just outside the button ids in use, 1 to 4.
TEST_F(PanelTest, UnknownButtonIdsDoNothing)
{
    for (int id : {0, 5, -1, 100})
        onPanelControl(id);
    EXPECT_FALSE(shutterRequested);
    EXPECT_FALSE(laserOn);
}

// The spinner variables hold hundredths, so 40 becomes an aperture of 0.40. As in the panel, the
// variable changes first and the callback then carries it over.
TEST_F(PanelTest, EitherNASpinnerRecomputesBothApertures)
{
    ol2NA = 40;
    onObjectiveNA(2);
    EXPECT_DOUBLE_EQ(objectiveNA[0], 0.25);
    EXPECT_DOUBLE_EQ(objectiveNA[1], 0.40);
    ol1NA = 10;
    onObjectiveNA(1);
    EXPECT_DOUBLE_EQ(objectiveNA[0], 0.10);
    EXPECT_DOUBLE_EQ(objectiveNA[1], 0.40);
}

// Two variables change but the callback runs once; the second length keeps its default of 110.
TEST_F(PanelTest, AnyFocalLengthSpinnerCopiesAllThree)
{
    cl1FocalLength = 150;
    cl3FocalLength = 20;
    onCollimatorFocalLength(4);   // the id is not used
    EXPECT_EQ(collimatorFocalLength[0], 150);
    EXPECT_EQ(collimatorFocalLength[1], 110);
    EXPECT_EQ(collimatorFocalLength[2], 20);
}

// The last evaluation: path |1234.9 - 1000.2| = 234.7, caliber 12.6,
// incidence -135.8, irradiances 4 (object) and 40 (reference).
void setEvaluation()
{
    hologramSetup.objectPathLength = 1234.9;
    hologramSetup.referencePathLength = 1000.2;
    hologramSetup.referenceCaliber = 12.6;
    hologramSetup.referenceIncidence = -135.8;
    hologramSetup.objectIrradiance = 4.0;
    hologramSetup.referenceIrradiance = 40.0;
}

struct ReadoutCase {
    TextField *field;
    const char *shown;
};

// Compares the first count fields, so shown must hold at least that many strings. The method goes
// into the message to tell the loop's cases apart.
void expectReadouts(TextField *fields, int count, const char *const *shown, const char *method)
{
    for (int i = 0; i < count; ++i)
        EXPECT_STREQ(fields[i].m_text, shown[i]) << method << ": " << fields[i].m_label;
}

TEST_F(PanelTest, ShootingDecisionFillsOnlyTheRolloutOfTheCurrentMethod)
{
    // Seven blanks, enough for the longest rollout, so the same array serves all three.
    const char *const none[7] = {"", "", "", "", "", "", ""};
    const char *const denisyuk[3] = {"234", "12", "-135"};
    // path, caliber, reference angle 0, objective/illumination angle, ratio 40/4, power 44
    const char *const fresnel[6] = {"234", "12", "0", "-135", "10", "44"};
    // The seventh transfer read-out stays blank even after the press.
    const char *const transfer[7] = {"234", "12", "0", "-135", "10", "44", ""};
    struct MethodCase {
        int method;
        const char *const *denisyuk, *const *fresnel, *const *transfer;
    } cases[] = {
        {0, denisyuk, none, none},
        {1, none, fresnel, none},
        {2, none, none, transfer},
        {3, none, none, none},
        {-1, none, none, none},
    };
    for (const MethodCase &c : cases) {
        // Clears the read-outs filled by the previous case, which would otherwise show up in a
        // rollout expected to be blank.
        resetControlPanel();
        setEvaluation();
        hologramMethod = c.method;
        onPanelControl(2);
        std::string method = "method " + std::to_string(c.method);
        expectReadouts(denisyukReadouts, 3, c.denisyuk, method.c_str());
        expectReadouts(fresnelReadouts, 6, c.fresnel, method.c_str());
        expectReadouts(transferReadouts, 7, c.transfer, method.c_str());
    }
}

// The read-outs are a snapshot: the caliber of 99 shows only after the second press, and until
// then the old 12 stays.
TEST_F(PanelTest, ReadoutsChangeOnlyWhenShootingDecisionIsPressed)
{
    setEvaluation();
    hologramMethod = 0;
    onPanelControl(2);
    hologramSetup.referenceCaliber = 99.0;
    EXPECT_STREQ(denisyukReadouts[1].m_text, "12");
    onPanelControl(2);
    EXPECT_STREQ(denisyukReadouts[1].m_text, "99");
}

// The fixture leaves the object irradiance at zero, so the ratio is 40/0, infinity in floating
// point, while the power is still 40 + 0. With both beams dark it is 0/0, which is NaN.
TEST_F(PanelTest, BeamRatioWithoutObjectLightShowsInfinityNotGarbage)
{
    hologramSetup.referenceIrradiance = 40.0;
    hologramMethod = 1;
    onPanelControl(2);
    EXPECT_STREQ(fresnelReadouts[4].m_text, "inf");
    EXPECT_STREQ(fresnelReadouts[5].m_text, "40");
    hologramSetup.referenceIrradiance = 0.0;
    onPanelControl(2);
    EXPECT_STREQ(fresnelReadouts[4].m_text, "nan");
}

TEST_F(PanelTest, TextFieldCallbackEchoesWhatWasTyped)
{
    panelText = "123";
    testing::internal::CaptureStdout();
    onPanelText(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "123\n");
}

TEST_F(PanelTest, ExitEndsTheProgramWithStatusZero)
{
    // A fresh process: a forked copy of this one would run the exit handlers
    // without the sound library's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(onPanelExit(0), testing::ExitedWithCode(0), "");
}

}  // namespace

// The strip over the scene says what the exposure does: the countdown, or
// the shutter waiting for the laser; nothing when idle, also after a reset.
TEST_F(PanelTest, TheExposureStripFollowsTheExposure)
{
    // The fixture does not cover the exposure's state, so it is reset here and again at the end,
    // to keep a running exposure out of later tests.
    resetExposureState();
    resetExposurePrompt();
    exposing = true;
    exposureTime = 20;
    exposureStart = 100;
    // Elapsed time is now minus start, 112 - 100 = 12.0 of the 20 seconds.
    exposureNow = 112;
    EXPECT_TRUE(updateExposureStatus());
    EXPECT_STREQ(exposureStatusText(), "exposing: 12.0 / 20.0 s");
    exposing = false;
    exposureTime = 0;
    shutterRequested = true;
    laserOn = true;
    updateExposureStatus();
    EXPECT_STREQ(exposureStatusText(), "switch the laser off to expose");
    // The request and the laser are both still on; the reset blanks the text itself, without
    // waiting for the next update.
    resetExposurePrompt();
    EXPECT_STREQ(exposureStatusText(), "");
    resetExposureState();
}
