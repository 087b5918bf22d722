#pragma once
// Grid designs read as a code. The trainer's designs (and any user design of
// the same kind) are two-level grids: 4 x 4 cells of ink or paper inside the
// border. Such a square is not compared as a picture: each cell's level is
// read from the pixels with its certainty, and the word is decoded against the
// code book of the loaded grid designs in their four turns.
//
// The marker is 8 x 8 units: a border 2 units wide round the 4 x 4 pattern.
// The detector finds the border's outer edge only; the decoder reads the 6 x 6
// cells inside the outer ring, so a word is 36 cells: the 20 of the border's
// inner ring (ink in every codeword) and the 16 of the pattern.
//
// False-positive bound. Take a square that is no marker of ours as 36
// independent fair cells (each ink or paper with chance 1/2). The decoder
// accepts it when it lies within t cells of one of the N codewords (a cell read
// without certainty counts as a wrong cell, which only lowers that chance), so
//     P(some id) <= sum over codewords of P(within t of it) = N V(36, t) / 2^36,
//     V(36, t) = sum_{i <= t} C(36, i).
// The trainer's 25 designs give N = 100 and a least distance of 5 between any
// two codewords (other designs and a design's own turns alike); t = 2 corrects
// every word with two wrong cells unambiguously (2 t + 1 <= 5) and gives
// 100 (1 + 36 + 630) / 2^36 = 9.7e-7 per square. The decoder corrects the most
// cells the least distance allows while that bound stays within the
// acceptance's false rate (ARAcceptParams::gridFalseRate).

#include "ar/marker_info.h"

struct ARBorderFit;

const int AR_GRID_SIDE = 6;  // cells read across, the border's inner ring included
const int AR_GRID_CELLS = AR_GRID_SIDE * AR_GRID_SIDE;

// The code book of the loaded, active grid patterns in their four turns.
struct ARGridCode {
    int words;
    int slot[4 * AR_PATT_NUM_MAX], dir[4 * AR_PATT_NUM_MAX];
    unsigned long long bits[4 * AR_PATT_NUM_MAX];  // bit 6 R + C: cell (R, C) is ink
    int minDistance;   // between any two codewords (AR_GRID_CELLS + 1 with fewer than two)
    int correctable;   // wrong cells the decoder corrects
    double falseRate;  // the chance that a random square decodes to some id, at that
};

// Whether the loaded slot is a two-level grid of 4 x 4 cells (each cell of
// uniform level, the cells at two levels); its turns' 16-cell words when it is
// (bit 4 r + c: pattern cell (r, c) is ink).
bool arGridPattern(int slot, unsigned short turns[4]);

// The code book of what is loaded now, correcting at most correctMax cells and
// no more than keeps the false rate within falseRateMax.
void arGridCodeMake(double falseRateMax, int correctMax, ARGridCode *code);

// N V(36, errors) / 2^36: the chance that 36 fair cells lie within errors
// cells of one of N words.
double arGridFalseRate(int words, int errors);

// One square's cells: the ink fraction of each and whether it is read with
// certainty.
struct ARGridRead {
    double level[AR_GRID_CELLS];  // 0 paper .. 1 ink
    unsigned long long ink, sure;
    unsigned long long firm;  // at least leanZ standard errors from 1/2 (sure cells are)
};

// Reads the cells of the square whose border fit is given (observed pixels),
// through the lens model of the current camera: every cell sampled and the
// blur of the border undone by least squares over the 6 x 6 cells. A cell is
// sure when its level is levelMargin or more from 1/2 and that many standard
// errors of its reading (certaintyZ) from it; firm when leanZ standard errors
// from it. -1 when the square reaches off the frame.
int arGridReadCells(const ARUint8 *image, const ARBorderFit &fit, double levelMargin, double certaintyZ, double leanZ,
                    ARGridRead *read);

// The ink and paper levels of a large square from its own pixels (the
// median of its outer ring, the lightest tenth of its pattern area), for
// arGridReadCells on the corners given: its border need not be fitted, the
// corners' error being a small part of a cell. 0, or -1 off the frame or with
// too little contrast.
int arGridSquareLevels(const ARUint8 *image, const double x[4], const double y[4], ARBorderFit *fit);

// The codeword within the correctable cells of the read (a cell read without
// certainty counts as wrong): slot and dir, and the wrong cells as the return
// value; -1 when none is, two are equally near, or more than wrongMax of the
// wrong cells lean firmly the other way. A cell read against the code is
// what another kind of code in the same frame shows; the blur and grain that
// make a marker's cells unsure leave them near halfway, or on their side.
int arGridDecode(const ARGridCode &code, const ARGridRead &read, int wrongMax, int *slot, int *dir);
