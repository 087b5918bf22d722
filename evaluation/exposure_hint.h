#pragma once
// What the exposure prompt tells the trainee before the light: the
// irradiance at the plate, the time that gives the recommended dose, and the
// checks that fail. The prompt comes inside the exposure step, after the
// frame's trace and before its evaluation; the hint evaluates a copy of the
// set-up record and leaves the record as it found it.

#include "evaluation/check_rows.h"

struct ExposureHint {
    bool plateReached;          // a reference beam reaches the plate
    double referenceIrradiance; // uW/cm2
    double objectIrradiance;    // uW/cm2, 0 when no object beam arrives
    double recommended;         // uJ/cm2
    double seconds;             // for the recommended dose; 0 with no light
    bool ready;
    int rowCount;               // 0 for a method without checks
    CheckRow rows[CHECK_ROW_COUNT];
};

ExposureHint exposureHint(double recommended);

// "at the plate: reference 17.7 µW/cm², object 1.2 µW/cm²" and
// "80 µJ/cm² in about 4.2 s", or one line that no beam reaches the plate.
// translated: in the window's language.
void formatExposureHint(const ExposureHint &hint, char *irradiance, char *suggestion, int size, bool translated);
