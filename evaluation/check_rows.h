#pragma once
// The four checks of the current hologram method as rows a reader can show:
// name, the value tested, its bound and the verdict of the last evaluation.
// The panel, the plan view, web pages and logs all read these rows, so that
// every window says what the console report decides. Read after
// evaluateSetup; the verdicts are its checkOk flags, never recomputed, except
// that a row with nothing measured this frame (its beam does not reach the
// plate or the object, or no master was recorded) never passes.

#include <cstddef>

const int CHECK_ROW_COUNT = 4;           // one row per check of the method
const size_t CHECK_ROW_TEXT_SIZE = 160;  // room for the longest row

enum CheckBound {
    BOUND_BETWEEN,   // low < value < high
    BOUND_BELOW,     // value < high
    BOUND_OUTSIDE,   // value < low or value > high
};

struct CheckRow {
    const char *name;    // "reference incidence"
    const char *unit;    // "°", " mm" or ""
    CheckBound bound;
    double low, high;
    bool absolute;       // the check tests |value|: bounds shown on the value's side
    bool measured;       // false when the check had nothing to measure this frame
    const char *unmeasured;  // then why: "no beam at the plate", "no beam at the object",
                             // "no master hologram recorded"; null when measured
    double value;
    bool ok;
};

// Rows of hologramMethod from hologramSetup and masterFringes. Returns false,
// filling nothing, for a method outside 0-2.
bool currentCheckRows(CheckRow rows[CHECK_ROW_COUNT]);

// Whether value lies within the row's bound (|value| for an absolute row);
// what the row's verdict must say whenever the row is measured.
bool withinBound(const CheckRow &row, double value);

// "reference incidence −134.7° (needs −150…−120) OK": the value to one
// decimal as the console report prints it (a ratio to two), with a true
// minus sign. Writes into text of CHECK_ROW_TEXT_SIZE bytes; allocates nothing,
// so a window can format the rows every frame.
void formatCheckRow(const CheckRow &row, char *text);

// The row's pieces for a table, each into CHECK_ROW_TEXT_SIZE bytes: the
// value with its unit ("−134.7°"; when not measured "—" for a missing beam,
// "" for a missing master), the bound ("−150…−120", "< 100 mm",
// "outside −145…−125", or why nothing was measured) and the verdict ("OK" or
// "NG"). formatCheckRow of a row whose beam is missing reads
// "object distance — no beam at the plate NG".
// A window passes its translation as words; the row's words go through it.
void formatCheckValue(const CheckRow &row, char *text);
void formatCheckBound(const CheckRow &row, char *text, const char *(*words)(const char *) = nullptr);
const char *checkVerdictText(const CheckRow &row);

// "Ready to expose" or "Not ready".
const char *readinessText(bool ready);
