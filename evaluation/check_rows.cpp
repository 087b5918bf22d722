// The check rows: each check of the method as name, value, bound and verdict.
//
// [SECTION] Row templates - the bounds of each method's checks, the texts of a missing beam
// [SECTION] Values and bounds as text
// [SECTION] The rows

#include "evaluation/check_rows.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "evaluation/fringes.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "platform/translate.h"

//-----------------------------------------------------------------------------
// [SECTION] Row templates
//-----------------------------------------------------------------------------

namespace {

// What each row reads from the record.
enum Quantity {
    Q_REFERENCE_INCIDENCE,
    Q_OBJECT_INCIDENCE,
    Q_DISTANCE,
    Q_PATH_DIFFERENCE,
    Q_REPRODUCTION_SIZE,        // Transfer: |angle against the master's reproduction angle|
    Q_BEAM_RATIO,
    Q_PATH_DIFFERENCE_SIZE,     // Transfer: |object - reference| path
};

// Where a row's quantity comes from: the beam captured at the plate, the one
// captured at the object (the positions of plate and object are stored only
// when a beam reaches them, so a distance needs both).
enum Needs { AT_PLATE = 1, AT_OBJECT = 2, AT_BOTH = 3 };

struct RowTemplate {
    const char *name;
    const char *unit;
    Quantity quantity;
    CheckBound bound;
    double low, high;
    bool absolute;
    int needs;
};

// Units as the rows print them after a value.
const char DEGREES[] = "°";
const char MM[] = " mm";

// The bounds of the three check sets, method by method, check 0 first.
// Transfer check 0 tests |angle| between 165 and 195, shown as the size it
// tests (mirrored it would read -195...-165, past any angle); Transfer check 3
// tests |difference| - 150 < 100, shown as |difference| < 250.
const RowTemplate ROW_TEMPLATES[3][CHECK_ROW_COUNT] = {
    {
        {N_("reference incidence"), DEGREES, Q_REFERENCE_INCIDENCE, BOUND_BETWEEN, 120, 150, true, AT_PLATE},
        {N_("object incidence"), DEGREES, Q_OBJECT_INCIDENCE, BOUND_BETWEEN, -15, 15, false, AT_BOTH},
        {N_("object distance"), MM, Q_DISTANCE, BOUND_BELOW, 0, 100, false, AT_BOTH},
        {N_("path difference"), MM, Q_PATH_DIFFERENCE, BOUND_BELOW, 0, 100, false, AT_BOTH},
    },
    {
        {N_("reference incidence"), DEGREES, Q_REFERENCE_INCIDENCE, BOUND_BETWEEN, 30, 60, true, AT_PLATE},
        {N_("object incidence"), DEGREES, Q_OBJECT_INCIDENCE, BOUND_BETWEEN, -15, 15, false, AT_BOTH},
        {N_("object distance"), MM, Q_DISTANCE, BOUND_BELOW, 0, 500, false, AT_BOTH},
        {N_("path difference"), MM, Q_PATH_DIFFERENCE, BOUND_BELOW, 0, 100, false, AT_BOTH},
    },
    {
        // The Transfer bench's "object" is the master plate, lit by the object beam.
        {N_("reproduction incidence"), DEGREES, Q_REPRODUCTION_SIZE, BOUND_BETWEEN, 165, 195, false, AT_OBJECT},
        {N_("reference incidence"), DEGREES, Q_OBJECT_INCIDENCE, BOUND_OUTSIDE, -145, -125, false, AT_OBJECT},
        {N_("beam ratio"), "", Q_BEAM_RATIO, BOUND_BETWEEN, 2.5, 3.5, false, AT_BOTH},
        {N_("path difference"), MM, Q_PATH_DIFFERENCE_SIZE, BOUND_BELOW, 0, 250, false, AT_BOTH},
    },
};

const char *const NO_MASTER_TEXT = N_("no master hologram recorded");
const char *const NO_BEAM_AT_PLATE_TEXT = N_("no beam at the plate");
const char *const NO_BEAM_AT_OBJECT_TEXT = N_("no beam at the object");
// Shown for the value of a row whose beam is missing.
const char NOTHING_MEASURED[] = "—";

// Why a row with these needs measured nothing this frame, or null.
const char *missingBeam(int needs)
{
    if ((needs & AT_PLATE) && !hologramSetup.plateReached)
        return NO_BEAM_AT_PLATE_TEXT;
    if ((needs & AT_OBJECT) && !hologramSetup.objectReached)
        return NO_BEAM_AT_OBJECT_TEXT;
    return nullptr;
}
const char *const READY_TEXT = N_("Ready to expose");
const char *const NOT_READY_TEXT = N_("Not ready");

//-----------------------------------------------------------------------------
// [SECTION] Values and bounds as text
//-----------------------------------------------------------------------------

double quantityValue(Quantity q, bool &measured)
{
    const HologramSetup &s = hologramSetup;
    measured = true;
    switch (q) {
    case Q_REFERENCE_INCIDENCE:
        return s.referenceIncidence;
    case Q_OBJECT_INCIDENCE:
        return s.objectIncidence;
    case Q_DISTANCE:
        return s.plateObjectDistance;
    case Q_PATH_DIFFERENCE:
        return s.pathDifference;
    case Q_REPRODUCTION_SIZE:
        // The Transfer check only measures against fringes of a recorded master.
        measured = masterFringes.leftDiffractionAngle != 0 || masterFringes.rightDiffractionAngle != 0;
        return std::fabs(s.objectIncidence - masterFringes.reproductionAngle);
    case Q_BEAM_RATIO:
        return s.beamRatio;
    case Q_PATH_DIFFERENCE_SIZE:
        return std::fabs(s.objectPathLength - s.referencePathLength);
    }
    return 0;
}

// Appends to text (size bytes in all) as snprintf would, never past the end.
void append(char *text, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void append(char *text, size_t size, const char *format, ...)
{
    // The text must already be terminated within size bytes. Then used is less than size, so size
    // - used is at least 1 and vsnprintf can cut an overlong piece and still terminate it.
    const size_t used = std::strlen(text);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
}

// A value printed with format, its minus written as a true minus sign.
void appendNumber(char *text, size_t size, const char *format, double value)
{
    char digits[48];
    std::snprintf(digits, sizeof digits, format, value);
    // The true minus takes several bytes in UTF-8, so it cannot replace the '-' in place and the
    // characters are copied one by one.
    for (const char *p = digits; *p; p++) {
        if (*p == '-')
            append(text, size, "−");
        else
            append(text, size, "%c", *p);
    }
}

const char *sameWords(const char *word)
{
    return word;
}

void appendBound(char *text, size_t size, const CheckRow &row, const char *(*words)(const char *))
{
    // An absolute row's bounds mirror to the side the value lies on.
    const bool mirrored = row.absolute && row.measured && row.value < 0;
    // Negating swaps the ends, so −high becomes the lower one: 120 to 150 with a value of −134.7
    // is shown as −150…−120.
    const double low = mirrored ? -row.high : row.low;
    const double high = mirrored ? -row.low : row.high;
    switch (row.bound) {
    case BOUND_BELOW:
        append(text, size, "< ");
        appendNumber(text, size, "%g", row.high);
        append(text, size, "%s", row.unit);
        return;
    case BOUND_OUTSIDE:
        append(text, size, "%s ", words(N_("outside")));
        break;
    case BOUND_BETWEEN:
        break;
    }
    appendNumber(text, size, "%g", low);
    append(text, size, "…");
    appendNumber(text, size, "%g", high);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The rows
//-----------------------------------------------------------------------------

bool currentCheckRows(CheckRow rows[CHECK_ROW_COUNT])
{
    if (hologramMethod < 0 || hologramMethod > 2)
        return false;
    for (int i = 0; i < CHECK_ROW_COUNT; i++) {
        const RowTemplate &form = ROW_TEMPLATES[hologramMethod][i];
        CheckRow &row = rows[i];
        row.name = form.name;
        row.unit = form.unit;
        row.bound = form.bound;
        row.low = form.low;
        row.high = form.high;
        row.absolute = form.absolute;
        row.value = quantityValue(form.quantity, row.measured);
        row.unmeasured = row.measured ? nullptr : NO_MASTER_TEXT;
        if (const char *missing = missingBeam(form.needs)) {
            row.measured = false;
            row.unmeasured = missing;
        }
        // A quantity not measured is never shown passing (its value would be
        // a zero or the last frame's); readiness stays the evaluation's own.
        row.ok = hologramSetup.checkOk[i] && row.measured;
    }
    return true;
}

bool withinBound(const CheckRow &row, double value)
{
    const double v = row.absolute ? std::fabs(value) : value;
    switch (row.bound) {
    case BOUND_BETWEEN:
        // Both ends are excluded: with 120 to 150, a value of −134.7 in an absolute row is tested
        // as 134.7 and passes, while exactly 120 fails.
        return row.low < v && v < row.high;
    case BOUND_BELOW:
        return v < row.high;
    case BOUND_OUTSIDE:
        return v < row.low || v > row.high;
    }
    return false;
}

void formatCheckValue(const CheckRow &row, char *text)
{
    text[0] = '\0';
    if (!row.measured) {
        if (row.unmeasured != NO_MASTER_TEXT)
            append(text, CHECK_ROW_TEXT_SIZE, "%s", NOTHING_MEASURED);
        return;
    }
    appendNumber(text, CHECK_ROW_TEXT_SIZE, row.unit[0] ? "%.1f" : "%.2f", row.value);
    append(text, CHECK_ROW_TEXT_SIZE, "%s", row.unit);
}

void formatCheckBound(const CheckRow &row, char *text, const char *(*words)(const char *))
{
    text[0] = '\0';
    if (!words)
        words = sameWords;
    if (row.measured)
        appendBound(text, CHECK_ROW_TEXT_SIZE, row, words);
    else
        append(text, CHECK_ROW_TEXT_SIZE, "%s", words(row.unmeasured ? row.unmeasured : NO_MASTER_TEXT));
}

const char *checkVerdictText(const CheckRow &row)
{
    return row.ok ? N_("OK") : N_("NG");
}

void formatCheckRow(const CheckRow &row, char *text)
{
    char piece[CHECK_ROW_TEXT_SIZE];
    text[0] = '\0';
    append(text, CHECK_ROW_TEXT_SIZE, "%s ", row.name);
    if (row.measured) {
        formatCheckValue(row, piece);
        append(text, CHECK_ROW_TEXT_SIZE, "%s (needs ", piece);
    } else if (row.unmeasured == NO_MASTER_TEXT || !row.unmeasured) {
        append(text, CHECK_ROW_TEXT_SIZE, "(");
    } else {
        // "object distance — no beam at the plate NG"
        append(text, CHECK_ROW_TEXT_SIZE, "%s %s %s", NOTHING_MEASURED, row.unmeasured, checkVerdictText(row));
        return;
    }
    formatCheckBound(row, piece);
    append(text, CHECK_ROW_TEXT_SIZE, "%s) %s", piece, checkVerdictText(row));
}

const char *readinessText(bool ready)
{
    return ready ? READY_TEXT : NOT_READY_TEXT;
}
