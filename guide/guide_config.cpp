/*
 * Loads pose filter and table settings from an INI file into live globals. For each key, the count
 * from readNumbers separates an absent value, which is skipped silently, from a malformed one,
 * which refuse reports. Keys are judged independently, so one refusal does not stop the others.
 */
#include "guide/guide_config.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "guide/guide_settings.h"
#include "markers/pose_filter.h"
#include "platform/paths.h"
#include "platform/profile.h"

const char *guideConfigPath = "G:\\Opticora.ini";

namespace {

const int VALUE_SIZE = 128;

// The numbers of section/key into values: -1 when the key is absent, count
// when its text is exactly count numbers, less than count otherwise.
int readNumbers(const char *path, const char *section, const char *key, double *values, int count)
{
    char text[VALUE_SIZE];
    if (readProfileString(section, key, "", text, sizeof text, path) == 0)
        return -1;
    const char *p = text;
    for (int i = 0; i < count; i++) {
        char *end = nullptr;
        const double v = std::strtod(p, &end);
        // strtod also accepts "inf" and "nan", which would otherwise pass as numbers.
        if (end == p || !std::isfinite(v))
            return i;
        values[i] = v;
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    // Trailing text costs one from the count, so "0.25 Hz" returns 0 instead of 1 and is refused.
    return *p == '\0' ? count : count - 1;
}

bool refuse(const char *section, const char *key, const char *wants)
{
    std::fprintf(stderr, "configuration: [%s] %s needs %s; the start value stays\n", section, key, wants);
    // Always true, so the caller can add it to its tally as 1.
    return true;
}

}  // namespace

int loadGuideConfig(const char *path)
{
    const std::string mapped = mapPath(path);
    int refused = 0;
    double v = 0;
    int n = readNumbers(mapped.c_str(), "SteadyPoses", "MinCutoff", &v, 1);
    if (n == 1 && v > 0)
        gPoseMinCutoff = v;
    else if (n >= 0)
        refused += refuse("SteadyPoses", "MinCutoff", "a number of Hz above 0");
    n = readNumbers(mapped.c_str(), "SteadyPoses", "Beta", &v, 1);
    if (n == 1 && v >= 0)
        gPoseBeta = v;
    else if (n >= 0)
        refused += refuse("SteadyPoses", "Beta", "a number of s/mm, 0 or more");
    // Read into a local first: gTableArea changes only once all four numbers and their order are
    // accepted, never in part.
    double area[4];
    n = readNumbers(mapped.c_str(), "Table", "Area", area, 4);
    if (n == 4 && area[0] < area[2] && area[1] < area[3]) {
        for (int i = 0; i < 4; i++)
            gTableArea[i] = area[i];
    } else if (n >= 0) {
        refused += refuse("Table", "Area", "four numbers x0 y0 x1 y1 (mm) with x0 < x1 and y0 < y1");
    }
    return refused;
}
