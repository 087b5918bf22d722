// The check rows: their verdicts are the evaluation's, their bounds say what
// the checks test, and their texts read as the panel shows them.
#include "evaluation/check_rows.h"

#include "evaluation/check_cases.h"
#include "evaluation/setup_evaluation.h"

namespace {

std::string rowText(const CheckRow &row)
{
    char text[CHECK_ROW_TEXT_SIZE];
    formatCheckRow(row, text);
    return text;
}

class CheckRowBounds : public CoreTest, public ::testing::WithParamInterface<BoundCase> {};

// A row that shows one bound while the check tests another would tell the
// trainee to aim at the wrong number: every bound case of the check sets
// must land on the same side of the row's bound.
TEST_P(CheckRowBounds, RowBoundAgreesWithTheCheck)
{
    const BoundCase &c = GetParam();
    hologramMethod = c.method;
    setQuantity(c.quantity, c.value);
    evaluateSetup();
    CheckRow rows[CHECK_ROW_COUNT];
    ASSERT_TRUE(currentCheckRows(rows));
    const CheckRow &row = rows[c.check];
    EXPECT_EQ(row.ok, setup.checkOk[c.check]);
    EXPECT_TRUE(row.measured);
    EXPECT_EQ(withinBound(row, row.value), c.passes)
        << "method " << c.method << " check " << c.check << " value " << c.value << ": " << rowText(row);
}

INSTANTIATE_TEST_SUITE_P(AllMethods, CheckRowBounds, ::testing::ValuesIn(BOUND_CASES));

}  // namespace

class CheckRows : public CoreTest {};

TEST_F(CheckRows, TextsNameValueBoundAndVerdict)
{
    const struct {
        int method;
        Quantity quantity;
        double value;
        int check;
        const char *text;
    } cases[] = {
        {0, REF_INCIDENCE, -134.7, 0, "reference incidence −134.7° (needs −150…−120) OK"},
        {0, REF_INCIDENCE, 134.7, 0, "reference incidence 134.7° (needs 120…150) OK"},
        {0, REF_INCIDENCE, 45, 0, "reference incidence 45.0° (needs 120…150) NG"},
        {0, OBJ_INCIDENCE, -3.25, 1, "object incidence −3.2° (needs −15…15) OK"},
        {0, DISTANCE, 120, 2, "object distance 120.0 mm (needs < 100 mm) NG"},
        {1, DISTANCE, 300, 2, "object distance 300.0 mm (needs < 500 mm) OK"},
        {1, REF_INCIDENCE, -45, 0, "reference incidence −45.0° (needs −60…−30) OK"},
        {0, PATH_DIFFERENCE, -200, 3, "path difference −200.0 mm (needs < 100 mm) OK"},
        {2, TRANSFER_D, -135, 1, "reference incidence −135.0° (needs outside −145…−125) NG"},
        {2, TRANSFER_INTENSITY, 0.9, 2, "beam ratio 3.00 (needs 2.5…3.5) OK"},
        {2, TRANSFER_PATH, -249.5, 3, "path difference 249.5 mm (needs < 250 mm) OK"},
    };
    for (const auto &c : cases) {
        hologramMethod = c.method;
        setQuantity(c.quantity, c.value);
        evaluateSetup();
        CheckRow rows[CHECK_ROW_COUNT];
        ASSERT_TRUE(currentCheckRows(rows));
        EXPECT_EQ(rowText(rows[c.check]), c.text);
    }
}

TEST_F(CheckRows, TransferReproductionNeedsARecordedMaster)
{
    hologramMethod = 2;
    setQuantity(TRANSFER_D, 175);
    evaluateSetup();
    CheckRow rows[CHECK_ROW_COUNT];
    ASSERT_TRUE(currentCheckRows(rows));
    EXPECT_FALSE(rows[0].measured);
    EXPECT_EQ(rowText(rows[0]), "reproduction incidence (no master hologram recorded) NG");

    // d = 175 against a reproduction angle of -10: 185 passes.
    masterFringes = FringeRecord{0, -10, 900, 900};
    setQuantity(TRANSFER_D, 175);
    evaluateSetup();
    ASSERT_TRUE(currentCheckRows(rows));
    EXPECT_TRUE(rows[0].measured);
    EXPECT_TRUE(rows[0].ok);
    EXPECT_DOUBLE_EQ(rows[0].value, 185);
    EXPECT_TRUE(withinBound(rows[0], rows[0].value));
    EXPECT_EQ(rowText(rows[0]), "reproduction incidence 185.0° (needs 165…195) OK");

    // The check tests the size of the angle: on the negative side the row
    // shows the same size and bound, never a bound past -180.
    const struct {
        double reproduction, d;
        const char *text;
    } sides[] = {
        {10, -175, "reproduction incidence 185.0° (needs 165…195) OK"},
        {20, -175, "reproduction incidence 195.0° (needs 165…195) NG"},
        {-5, -165, "reproduction incidence 160.0° (needs 165…195) NG"},
    };
    for (const auto &c : sides) {
        masterFringes = FringeRecord{0, c.reproduction, 900, 900};
        setQuantity(TRANSFER_D, c.d);
        evaluateSetup();
        ASSERT_TRUE(currentCheckRows(rows));
        EXPECT_EQ(rowText(rows[0]), c.text);
        EXPECT_EQ(withinBound(rows[0], rows[0].value), rows[0].ok) << c.text;
    }
}

// The turning mirror sends the beam past the plate: what the trace left of
// the last frame (or zeros) is no measurement, and a row of it is never a
// pass, though the evaluation's flag passes a 0.0 mm distance.
TEST_F(CheckRows, ARowWhoseBeamMissesThePlateOrTheObjectNeverPasses)
{
    const struct {
        int method;
        bool plate, object;
        bool measured[CHECK_ROW_COUNT];
        const char *distanceRow;   // row 2
    } cases[] = {
        {0, false, false, {false, false, false, false}, "object distance — no beam at the plate NG"},
        {0, true, false, {true, false, false, false}, "object distance — no beam at the object NG"},
        {1, false, true, {false, false, false, false}, "object distance — no beam at the plate NG"},
        {2, true, false, {false, false, false, false}, "beam ratio — no beam at the object NG"},
        {2, false, true, {false, true, false, false}, "beam ratio — no beam at the plate NG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distanceRow);
        hologramMethod = c.method;
        setQuantity(DISTANCE, 0);
        setup.plateReached = c.plate;
        setup.objectReached = c.object;
        evaluateSetup();
        CheckRow rows[CHECK_ROW_COUNT];
        ASSERT_TRUE(currentCheckRows(rows));
        for (int i = 0; i < CHECK_ROW_COUNT; i++) {
            EXPECT_EQ(rows[i].measured, c.measured[i]) << "row " << i;
            if (!rows[i].measured) {
                EXPECT_FALSE(rows[i].ok) << "row " << i << " passes with nothing measured";
            }
        }
        if (c.method < 2) {
            EXPECT_TRUE(setup.checkOk[2]) << "the evaluation's own flag passes 0.0 mm";
        }
        EXPECT_EQ(rowText(rows[2]), c.distanceRow);
        char value[CHECK_ROW_TEXT_SIZE], bound[CHECK_ROW_TEXT_SIZE];
        formatCheckValue(rows[2], value);
        formatCheckBound(rows[2], bound);
        EXPECT_STREQ(value, "—");
        EXPECT_STREQ(bound, c.plate ? "no beam at the object" : "no beam at the plate");
    }
}

TEST_F(CheckRows, MethodOutsideTheSetsHasNoRows)
{
    CheckRow rows[CHECK_ROW_COUNT] = {};
    for (int method : {-1, 3}) {
        hologramMethod = method;
        EXPECT_FALSE(currentCheckRows(rows));
        EXPECT_EQ(rows[0].name, nullptr);
    }
    EXPECT_STREQ(readinessText(true), "Ready to expose");
    EXPECT_STREQ(readinessText(false), "Not ready");
}
