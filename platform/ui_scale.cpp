/*
 * Holds the window's scale as a percentage and converts between it, the display's dpi and the
 * configuration text. Reading and writing share the UiScale key, and 0 stands for no setting in
 * both directions. The functions here return or store their result without touching gUiScale, so a
 * caller has to assign it before scaledPixels follows.
 */
#include "platform/ui_scale.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/profile_edit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int gUiScale = 100;

namespace {
const double NORMAL_DPI = 96.0;  // the usual desktop dpi, shown at 100 %; a denser screen starts larger
const int STEP_COUNT = static_cast<int>(sizeof UI_SCALE_STEPS / sizeof UI_SCALE_STEPS[0]);
}  // namespace

float scaledPixels(float pixels)
{
    return gUiScale == 100 ? pixels : pixels * static_cast<float>(gUiScale) / 100.0f;
}

int nextUiScale(int percent, int direction)
{
    if (direction > 0) {
        for (int step : UI_SCALE_STEPS)
            if (step > percent)
                return step;
    } else if (direction < 0) {
        for (int i = STEP_COUNT - 1; i >= 0; --i)
            if (UI_SCALE_STEPS[i] < percent)
                return UI_SCALE_STEPS[i];
    }
    return percent;
}

int parseUiScale(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    // strtol would take a sign or other leading white space, so the first character must already
    // be a digit.
    if (*text < '0' || *text > '9')
        return 0;
    char *end = nullptr;
    const long percent = std::strtol(text, &end, 10);
    if (*end == '%')
        ++end;
    while (*end == ' ' || *end == '\t')
        ++end;
    // A number too long for strtol comes back as LONG_MAX and fails this range check.
    if (*end != '\0' || percent < UI_SCALE_MIN || percent > UI_SCALE_MAX)
        return 0;
    return static_cast<int>(percent);
}

int dpiUiScale(double dpi)
{
    // Written as a negation so that NaN also gives 100.
    if (!(dpi > 0.0))
        return 100;
    const double wanted = dpi / NORMAL_DPI * 100.0;
    int best = UI_SCALE_STEPS[0];
    // Steps rise, so <= lets the later one win a tie: 156 dpi wants 162.5, equally far from 150
    // and 175, and gets 175.
    for (int step : UI_SCALE_STEPS)
        if (std::fabs(step - wanted) <= std::fabs(best - wanted))
            best = step;
    return best;
}

int uiScaleSetting(const char *path)
{
    char value[16] = "";
    readProfileString("Window", "UiScale", "", value, sizeof value, findPath(path).c_str());
    return parseUiScale(value);
}

std::string keepUiScale(const char *path, int percent)
{
    std::string text;
    readWholeFile(findPath(path), text);
    char value[16];
    std::snprintf(value, sizeof value, "%d", percent);
    // The text was read from where the file was found, but this path may differ, so the whole text
    // is written there and not just the setting.
    const std::string kept = keptDataPath(path);
    if (kept.empty()) {
        std::printf("UI scale: no folder to keep it in\n");
        return "";
    }
    if (!replaceWholeFile(kept, setProfileValue(text, "Window", "UiScale", percent ? value : nullptr))) {
        std::printf("UI scale: cannot write %s\n", kept.c_str());
        return "";
    }
    return kept;
}
