// The instructors' reference layouts, read from their INI file.
//
// [SECTION] Reading the file - a value's number, a method's section, the file when it changed
// [SECTION] Layouts and key names

#include "optics/reference_layout.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "optics/element_table.h"
#include "platform/kept_file.h"
#include "platform/profile.h"

const char *referenceLayoutPath = "G:\\HolographyData.ini";

// Section names as the layout files in use spell them, in method order.
static const char *const layoutSections[3] = {
    "DenyusyukuHologram",
    "FresnelHologram",
    "TransferHologram",
};

// Key patterns in the order the values are stored: x, y, z, facing.
static const char *const layoutKeys[4] = {
    "%d番目のマーカーのx座標",
    "%d番目のマーカーのy座標",
    "%d番目のマーカーのz座標",
    "%d番目のマーカーの向き",
};

static const int FIRST_LAYOUT_ELEMENT = MK_LASER;  // the layouts hold elements 3..24, from the laser on
static const int PROFILE_VALUE_SIZE = 128;         // bytes for one value: a number with room to spare
static const int METHOD_COUNT = 3;                 // Denisyuk, Fresnel, Transfer

// The layout file as last read, and each section's values parsed from it
// (x, y, z, facing of every element), parsed when first asked for.
static KeptFile gLayoutFile;
static ProfileIndex gLayoutIndex;
static double gLayoutValues[METHOD_COUNT][ELEMENT_COUNT][4];
static bool gLayoutParsed[METHOD_COUNT] = {false, false, false};

//-----------------------------------------------------------------------------
// [SECTION] Reading the file
//-----------------------------------------------------------------------------

// The leading C decimal number of the text (blanks skipped), 0.0 without one.
// Only the decimal form: hexadecimal, "inf" and "nan" texts read as 0.0 or as
// their leading decimal digits.
static double leadingDecimal(const char *text)
{
    const char *p = text;
    while (isspace(static_cast<unsigned char>(*p)))
        p++;
    const char *start = p;
    if (*p == '+' || *p == '-')
        p++;
    const char *digits = p;
    while (isdigit(static_cast<unsigned char>(*p)))
        p++;
    bool any = p > digits;
    if (*p == '.') {
        p++;
        const char *fraction = p;
        while (isdigit(static_cast<unsigned char>(*p)))
            p++;
        any = any || p > fraction;
    }
    if (!any)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char *exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            exponent++;
        if (isdigit(static_cast<unsigned char>(*exponent))) {
            p = exponent;
            while (isdigit(static_cast<unsigned char>(*p)))
                p++;
        }
    }
    char number[PROFILE_VALUE_SIZE];
    const size_t length = static_cast<size_t>(p - start);  // within the 127-byte value
    memcpy(number, start, length);
    number[length] = '\0';
    return strtod(number, nullptr);
}

static void parseLayoutSection(int method)
{
    const char *section = layoutSections[method];
    char key[64];
    char value[PROFILE_VALUE_SIZE];
    for (int n = FIRST_LAYOUT_ELEMENT; n < ELEMENT_COUNT; n++)
        for (int k = 0; k < 4; k++) {
            layoutKeyName(n, k, key, sizeof key);
            lookupProfileIndex(gLayoutIndex, section, key, "", value, sizeof value);
            gLayoutValues[method][n][k] = leadingDecimal(value);
        }
    gLayoutParsed[method] = true;
}

// The file read again when it changed since the last read.
static void refreshLayoutFile()
{
    // A missing file keeps no content, so every key reads as 0.0.
    if (refreshKeptFile(gLayoutFile, referenceLayoutPath)) {
        indexProfileText(gLayoutFile.content, gLayoutIndex);
        for (bool &parsed : gLayoutParsed)
            parsed = false;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Layouts and key names
//-----------------------------------------------------------------------------

void loadReferenceLayout(int method)
{
    if (method < 0 || method >= METHOD_COUNT)
        return;
    refreshLayoutFile();
    if (!gLayoutParsed[method])
        parseLayoutSection(method);
    for (int n = FIRST_LAYOUT_ELEMENT; n < ELEMENT_COUNT; n++) {
        OpticalElement &e = elementTable[n];
        const double *values = gLayoutValues[method][n];
        e.x = values[0];
        e.y = values[1];
        e.z = values[2];
        e.angle = values[3];
    }
}

int referenceLayoutKeysFound(int method, int *expected, const char **section)
{
    *expected = 4 * (ELEMENT_COUNT - FIRST_LAYOUT_ELEMENT);
    *section = "";
    if (method < 0 || method >= METHOD_COUNT)
        return 0;
    *section = layoutSections[method];
    refreshLayoutFile();
    char key[64];
    char value[PROFILE_VALUE_SIZE];
    int found = 0;
    for (int n = FIRST_LAYOUT_ELEMENT; n < ELEMENT_COUNT; n++)
        for (int k = 0; k < 4; k++) {
            snprintf(key, sizeof key, layoutKeys[k], n);
            lookupProfileIndex(gLayoutIndex, *section, key, "", value, sizeof value);
            const char *p = value + strspn(value, " \t+-");
            if (isdigit(static_cast<unsigned char>(p[0])) || (p[0] == '.' && isdigit(static_cast<unsigned char>(p[1]))))
                found++;
        }
    return found;
}

const char *layoutSectionName(int method)
{
    return method >= 0 && method < METHOD_COUNT ? layoutSections[method] : nullptr;
}

void layoutKeyName(int n, int k, char *key, int size)
{
    snprintf(key, size, layoutKeys[k < 0 || k > 3 ? 0 : k], n);
}
