#include "panel/panel_controls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int clampToLimits(const IntSpinner &spinner, long value)
{
    if (value < spinner.m_min)
        return spinner.m_min;
    if (value > spinner.m_max)
        return spinner.m_max;
    return static_cast<int>(value);
}
}

void spinnerSetLimits(IntSpinner &spinner, int minValue, int maxValue)
{
    spinner.m_min = minValue;
    spinner.m_max = maxValue;
}

void spinnerSetIntVal(IntSpinner &spinner, int value)
{
    *spinner.m_liveVar = clampToLimits(spinner, value);
    std::snprintf(spinner.m_text, sizeof spinner.m_text, "%d", *spinner.m_liveVar);
}

bool spinnerSetText(IntSpinner &spinner, const char *text)
{
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    bool isNumber = end != text && end && *end == '\0';
    // An overflowing number is still "too large" or "too small": clamp it.
    if (isNumber)
        spinnerSetIntVal(spinner, clampToLimits(spinner, value));
    else
        spinnerSetIntVal(spinner, *spinner.m_liveVar);
    return isNumber;
}

void spinnerStep(IntSpinner &spinner, int direction)
{
    long step = std::lround(spinner.m_speed);
    spinnerSetIntVal(spinner, clampToLimits(spinner, *spinner.m_liveVar + direction * step));
}

void textFieldSetFloatVal(TextField &field, float value)
{
    if (std::isnan(value)) {
        textFieldSetText(field, "nan");
        return;
    }
    // Truncate as the field always did, but without the int conversion that
    // is undefined for values beyond an int (a beam ratio with no object
    // light is infinite). Adding 0 turns -0 into 0.
    std::snprintf(field.m_text, sizeof field.m_text, "%.0f", std::trunc(static_cast<double>(value)) + 0.0);
}

void textFieldSetIntVal(TextField &field, int value)
{
    std::snprintf(field.m_text, sizeof field.m_text, "%d", value);
}

void textFieldSetText(TextField &field, const char *text)
{
    std::snprintf(field.m_text, sizeof field.m_text, "%s", text);
}

void buttonSetName(Button &button, const char *name)
{
    std::snprintf(button.m_name, sizeof button.m_name, "%s", name);
}
