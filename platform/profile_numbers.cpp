/*
 * Parses a setting's text as numbers with strtod, which skips the blanks between them, and words
 * the message for a refused value.
 */
#include "platform/profile_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/profile.h"

namespace {
const int VALUE_SIZE = 128;   // the reader cuts values to 127 bytes
}

int readProfileNumbers(const char *path, const char *section, const char *key, double *values, int count)
{
    char text[VALUE_SIZE];
    if (readProfileString(section, key, "", text, sizeof text, path) == 0)
        return -1;
    const char *p = text;
    for (int i = 0; i < count; i++) {
        char *end = nullptr;
        const double v = std::strtod(p, &end);
        // Numbers before the bad one are already stored: "1 2 x" read for three returns 2 with two
        // values overwritten.
        if (end == p || !std::isfinite(v))
            return i;
        values[i] = v;
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    // Anything left after the last number lowers the result, so "1 2 3" read for two returns 1.
    return *p == '\0' ? count : count - 1;
}

bool refuseSetting(const char *section, const char *key, const char *wants)
{
    std::fprintf(stderr, "configuration: [%s] %s needs %s; the start value stays\n", section, key, wants);
    return true;
}
