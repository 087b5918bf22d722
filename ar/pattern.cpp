/*
 * Parses pattern text into 3072 integers and turns them into the mean-removed templates that
 * matching reads from arPattSlots. Loads from a file and from memory meet in loadIntoSlot, which
 * parses everything before it claims a slot, so bad data leaves the table untouched. The slot
 * index is the pattern's id, and the loaded and active flags decide whether matching looks at it.
 */
#include "ar/pattern.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/paths.h"

ARPattSlot arPattSlots[AR_PATT_NUM_MAX] = {};

namespace {

// Reads count integers in 0..255 the way the toolkit's files are written:
// blank-separated decimals with an optional sign. Returns how many were read
// before the end or the first bad value (count when all are good).
int readPatternValues(const char *data, size_t size, int *values, int count)
{
    size_t at = 0;
    for (int n = 0; n < count; n++) {
        while (at < size && std::isspace((unsigned char)data[at])) at++;
        bool negative = false;
        if (at < size && (data[at] == '+' || data[at] == '-')) negative = data[at++] == '-';
        if (at >= size || !std::isdigit((unsigned char)data[at])) return n;
        long value = 0;
        while (at < size && std::isdigit((unsigned char)data[at])) {
            value = value * 10 + (data[at++] - '0');
            // Testing after every digit keeps value at 2559 or less, so a long run of digits
            // cannot overflow.
            if (value > 255) return n;
        }
        // "-0" counts as 0; any other negative number ends the reading.
        if (negative && value != 0) return n;
        values[n] = (int)value;
    }
    return count;
}

// Turns the file's separate planes into interleaved B, G, R per cell, the order in which
// arSamplePattern delivers its cells.
void buildTemplates(const int *values, ARPattSlot *slot)
{
    for (int h = 0; h < 4; h++) {
        const int *orient = values + h * 3 * AR_PATT_CELLS;
        int sum = 0;
        for (int i = 0; i < 3 * AR_PATT_CELLS; i++) sum += 255 - orient[i];
        // One integer mean serves both the colour and the BW template, as in prepareInput, so
        // template and sample are centred alike.
        const int mean = sum / (3 * AR_PATT_CELLS);
        double colorPow = 0.0, bwPow = 0.0;
        for (int cell = 0; cell < AR_PATT_CELLS; cell++) {
            int t[3];
            for (int plane = 0; plane < 3; plane++) {
                t[plane] = 255 - orient[plane * AR_PATT_CELLS + cell];
                const int c = t[plane] - mean;
                slot->color[h][cell * 3 + plane] = (short)c;
                colorPow += (double)c * c;
            }
            // With t = 200, 100, 51 and a mean of 90, the grey value is 351 / 3 - 90 = 27.
            const int g = (t[0] + t[1] + t[2]) / 3 - mean;
            slot->bw[h][cell] = (short)g;
            bwPow += (double)g * g;
        }
        // An all-zero template gets a tiny norm so that matching divides 0 by a non-zero number;
        // its score of 0 never beats the starting cf of 0.
        slot->colorPow[h] = colorPow > 0.0 ? std::sqrt(colorPow) : 1e-7;
        slot->bwPow[h] = bwPow > 0.0 ? std::sqrt(bwPow) : 1e-7;
    }
}

// Lowest index first, so a freed id is handed out again before higher ones.
int freeSlot()
{
    for (int i = 0; i < AR_PATT_NUM_MAX; i++)
        if (!arPattSlots[i].loaded) return i;
    return -1;
}

int loadIntoSlot(const char *data, size_t size)
{
    int values[AR_PATT_VALUES];
    if (readPatternValues(data, size, values, AR_PATT_VALUES) != AR_PATT_VALUES) {
        std::printf("Pattern Data read error!!\n");
        return -1;
    }
    const int slot = freeSlot();
    if (slot < 0) return -1;
    buildTemplates(values, &arPattSlots[slot]);
    arPattSlots[slot].loaded = 1;
    arPattSlots[slot].active = 1;
    return slot;
}

}  // namespace

namespace {

// An empty file still returns true; the parser then rejects its text.
bool readPattFileText(const char *filename, std::vector<char> &text)
{
    FILE *fp = filename ? openFile(filename, "rb") : nullptr;
    if (!fp) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, fp)) > 0) text.insert(text.end(), buffer, buffer + got);
    std::fclose(fp);
    return true;
}

}  // namespace

int arLoadPatt(const char *filename)
{
    // A full table fails here before the file is touched and without a message.
    if (freeSlot() < 0) return -1;
    std::vector<char> text;
    if (!readPattFileText(filename, text)) {
        std::printf("\"%s\" not found!!\n", filename ? filename : "");
        return -1;
    }
    return loadIntoSlot(text.data(), text.size());
}

// Leaves the slots alone. On -2 the values before the bad one are already stored.
int arReadPattValues(const char *filename, int values[AR_PATT_VALUES], int *goodCount)
{
    std::vector<char> text;
    if (!readPattFileText(filename, text)) return -1;
    int good = readPatternValues(text.data(), text.size(), values, AR_PATT_VALUES);
    if (goodCount) *goodCount = good;
    return good == AR_PATT_VALUES ? 0 : -2;
}

int arLoadPattFromMemory(const char *data, size_t size)
{
    if (freeSlot() < 0) return -1;
    // Null data is parsed as empty text and so fails with the read error message.
    return loadIntoSlot(data ? data : "", data ? size : 0);
}

int arFreePatt(int patt_no)
{
    if (patt_no < 0 || patt_no >= AR_PATT_NUM_MAX || !arPattSlots[patt_no].loaded) return 0;
    arPattSlots[patt_no] = ARPattSlot{};
    return 1;
}

int arActivatePatt(int patt_no)
{
    if (patt_no < 0 || patt_no >= AR_PATT_NUM_MAX || !arPattSlots[patt_no].loaded) return 0;
    arPattSlots[patt_no].active = 1;
    return 1;
}

// The slot stays taken, so the pattern keeps its id and templates until it is activated again.
int arDeactivatePatt(int patt_no)
{
    if (patt_no < 0 || patt_no >= AR_PATT_NUM_MAX || !arPattSlots[patt_no].loaded) return 0;
    arPattSlots[patt_no].active = 0;
    return 1;
}

void arPattReset()
{
    for (int i = 0; i < AR_PATT_NUM_MAX; i++) arPattSlots[i] = ARPattSlot{};
}
