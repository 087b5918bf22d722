#pragma once
// Marker patterns in ARToolKit 2.x's text format: 3072 integers 0..255, four
// orientations (each the previous turned 90 degrees counter-clockwise), each
// as Blue, Green and Red planes of 16 x 16 cells, row 0 along the marker's top.
// Values are what the camera sees: ink low, paper high.

#include <cstddef>

#include "ar/marker_info.h"

#define AR_PATT_SIZE_X 16
#define AR_PATT_SIZE_Y 16
#define AR_PATT_CELLS (AR_PATT_SIZE_X * AR_PATT_SIZE_Y)
#define AR_PATT_VALUES (4 * 3 * AR_PATT_CELLS)

// Loads a pattern into the lowest free slot and returns it (the id detection
// reports), so the load order fixes the ids. -1 when all AR_PATT_NUM_MAX slots
// are taken, when the file is missing (prints "\"name\" not found!!\n") or when
// it holds fewer than 3072 integers or a value outside 0..255 (prints
// "Pattern Data read error!!\n"). Anything after the 3072nd value is ignored.
int arLoadPatt(const char *filename);

// The same for the text of a pattern file held in memory (size bytes, need not
// be terminated). Prints "Pattern Data read error!!\n" on bad data.
int arLoadPattFromMemory(const char *data, size_t size);

// Empties a slot; 1 when it held a pattern, else 0.
// The raw values of a pattern file (four orientations x B, G, R planes x
// 16 x 16, as written), checked as arLoadPatt checks them, for code that
// draws the printed marker. 0, -1 when the file cannot be opened, -2 when it
// does not hold 3072 values in 0..255; goodCount (may be null) gets how many
// values were good before the first missing or bad one.
int arReadPattValues(const char *filename, int values[AR_PATT_VALUES], int *goodCount);

int arFreePatt(int patt_no);

// Inactive patterns stay loaded but are skipped by matching. 1 / 0 as above.
int arActivatePatt(int patt_no);
int arDeactivatePatt(int patt_no);

// Every slot empty (tests, or before loading a new set).
void arPattReset();

// Templates of one slot, made from the file values v as t = 255 - v (ink high)
// minus the integer mean m of an orientation's 768 values t. Matching reads
// them; norms of zero templates are 1e-7.
struct ARPattSlot {
    int loaded;
    int active;
    short color[4][AR_PATT_CELLS * 3];  // [row][column][B, G, R]
    double colorPow[4];
    short bw[4][AR_PATT_CELLS];         // floor((tB + tG + tR) / 3) - m
    double bwPow[4];
};
extern ARPattSlot arPattSlots[AR_PATT_NUM_MAX];
