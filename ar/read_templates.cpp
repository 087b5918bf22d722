/*
 * Turns pattern slots and a fixed set of discs into the grey images such a square shows at a range
 * of blurs and block averages. Cells are averaged to grey and set into a frame of ink, which is
 * then blurred or cut into block means. The refresh rebuilds the caller's templates that no longer
 * match arPattSlots, so it has to run after patterns change and before the templates are read. The
 * discs are made once and shared.
 */
#include "ar/read_templates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Works in place on AR_PATT_CELLS values. The centred coordinates sum to zero along each axis, so
// mean and both slopes are independent projections and need no joint solve.
void arReadNormalise(float *v)
{
    double mean = 0.0, gu = 0.0, gv = 0.0, power = 0.0;
    for (int i = 0; i < AR_PATT_CELLS; i++) mean += v[i];
    mean /= AR_PATT_CELLS;
    // Cell coordinates -7.5..7.5 along each axis: sum of squares 16 * 340.
    const double plane = 16.0 * 340.0;
    for (int i = 0; i < AR_PATT_CELLS; i++) {
        gu += (v[i] - mean) * (i % AR_PATT_SIZE_X - 7.5);
        gv += (v[i] - mean) * (i / AR_PATT_SIZE_X - 7.5);
    }
    gu /= plane;
    gv /= plane;
    for (int i = 0; i < AR_PATT_CELLS; i++) {
        v[i] = (float)(v[i] - mean - gu * (i % AR_PATT_SIZE_X - 7.5) - gv * (i / AR_PATT_SIZE_X - 7.5));
        power += (double)v[i] * v[i];
    }
    // A flat input leaves no power; dividing by 1 keeps it zero instead of NaN.
    const double norm = power > 0.0 ? std::sqrt(power) : 1.0;
    for (int i = 0; i < AR_PATT_CELLS; i++) v[i] = (float)(v[i] / norm);
}

namespace {

// One pass of a Gaussian along rows (along 0) or columns (1) of a padded
// square grid; beyond it lies more of the border's ink.
void blurPass(const float *in, float *out, double sigma, int along, float ink)
{
    // The cap keeps k within weight[16]; sigma 3.0 needs a radius of 9.
    const int radius = std::min(15, (int)std::ceil(3.0 * sigma));
    double weight[16];
    double sum = 0.0;
    for (int k = 0; k <= radius; k++) {
        weight[k] = std::exp(-k * k / (2.0 * sigma * sigma));
        // Weights off the centre serve both sides, so they count twice; dividing by sum then
        // leaves flat regions unchanged.
        sum += k ? 2.0 * weight[k] : weight[k];
    }
    for (int r = 0; r < AR_READ_PADDED; r++)
        for (int c = 0; c < AR_READ_PADDED; c++) {
            double acc = 0.0;
            for (int k = -radius; k <= radius; k++) {
                const int rr = along ? r + k : r, cc = along ? c : c + k;
                const bool inside = rr >= 0 && rr < AR_READ_PADDED && cc >= 0 && cc < AR_READ_PADDED;
                acc += weight[std::abs(k)] * (inside ? in[rr * AR_READ_PADDED + cc] : ink);
            }
            out[r * AR_READ_PADDED + c] = (float)(acc / sum);
        }
}

// The padded frame as block means, AR_READ_PADDED / block to a row; the pixels read
// them bilinearly between block centres, as a renderer reads a pyramid level.
void blockMeans(const float *frame, int block, float *out)
{
    // The result is packed nb to a row: block 2 gives 16 x 16 means, block 4 gives 8 x 8, and the
    // rest of out is not written.
    const int nb = AR_READ_PADDED / block;
    for (int br = 0; br < nb; br++)
        for (int bc = 0; bc < nb; bc++) {
            double sum = 0.0;
            for (int r = 0; r < block; r++)
                for (int c = 0; c < block; c++) sum += frame[(br * block + r) * AR_READ_PADDED + bc * block + c];
            out[br * nb + bc] = (float)(sum / (block * block));
        }
}

// A pattern area of grey cells (ink high) in its border, seen at every
// footprint into padded[f]; with level, each Gaussian one's area normalised.
void seeAtFootprints(const float *grey, float *const padded[AR_READ_FOOTPRINTS], float *const level[AR_READ_LEVELS])
{
    float inkLevel = -1e9f;
    for (int i = 0; i < AR_PATT_CELLS; i++) inkLevel = std::max(inkLevel, grey[i]);
    float frame[AR_READ_PADDED * AR_READ_PADDED], tmp[AR_READ_PADDED * AR_READ_PADDED];
    for (int r = 0; r < AR_READ_PADDED; r++)
        for (int c = 0; c < AR_READ_PADDED; c++) {
            const int pr = r - AR_READ_PAD, pc = c - AR_READ_PAD;
            const bool area = pr >= 0 && pr < AR_PATT_SIZE_Y && pc >= 0 && pc < AR_PATT_SIZE_X;
            frame[r * AR_READ_PADDED + c] = area ? grey[pr * AR_PATT_SIZE_X + pc] : inkLevel;
        }
    for (int l = 0; l < AR_READ_LEVELS; l++) {
        float *blurred = padded[l];
        // Sigma 0 has to bypass blurPass, which would divide 0 by 0 for its centre weight.
        if (AR_READ_LEVEL_SIGMA[l] == 0.0) {
            std::memcpy(blurred, frame, sizeof frame);
        } else {
            // The second buffer is needed because a pass still reads neighbours that writing in
            // place would have overwritten.
            blurPass(frame, tmp, AR_READ_LEVEL_SIGMA[l], 0, inkLevel);
            blurPass(tmp, blurred, AR_READ_LEVEL_SIGMA[l], 1, inkLevel);
        }
        if (!level) continue;
        float *out = level[l];
        // Cropped after the blur, so the outer cells already carry the border's ink.
        for (int r = 0; r < AR_PATT_SIZE_Y; r++)
            for (int c = 0; c < AR_PATT_SIZE_X; c++)
                out[r * AR_PATT_SIZE_X + c] = blurred[(r + AR_READ_PAD) * AR_READ_PADDED + c + AR_READ_PAD];
        arReadNormalise(out);
    }
    // The pad of 8 cells is a multiple of both block sizes, so no block mixes border and pattern
    // cells.
    for (int b = 0; b < AR_READ_MIP_COUNT; b++) blockMeans(frame, AR_READ_MIP_BLOCK[b], padded[AR_READ_LEVELS + b]);
}

void buildTemplates(int slot, ARReadTemplate &t)
{
    const ARPattSlot &p = arPattSlots[slot];
    // Flags and norms are copied because arReadRefreshTemplates compares them on its next call.
    t.loaded = p.loaded;
    t.active = p.active;
    std::memcpy(t.power, p.colorPow, sizeof t.power);
    for (int h = 0; h < 4; h++) {
        float grey[AR_PATT_CELLS];
        for (int i = 0; i < AR_PATT_CELLS; i++)
            grey[i] = (p.color[h][3 * i] + p.color[h][3 * i + 1] + p.color[h][3 * i + 2]) / 3.0f;
        float *padded[AR_READ_FOOTPRINTS], *level[AR_READ_LEVELS];
        for (int f = 0; f < AR_READ_FOOTPRINTS; f++) padded[f] = t.padded[f][h];
        for (int l = 0; l < AR_READ_LEVELS; l++) level[l] = t.level[l][h];
        seeAtFootprints(grey, padded, level);
    }
}

// Cells: discs of paper in ink, the last all paper.
const double SHAPE_RADIUS[AR_READ_SHAPES] = {3.0, 4.5, 6.0, 7.5, 99.0};

// Ink is high here too. With radius 3, cell (5, 6) lies 2.9 from the centre and is paper; cell (5,
// 5), at 3.5, is ink.
ARReadShapes *makeShapes()
{
    ARReadShapes *shapes = new ARReadShapes;
    for (int n = 0; n < AR_READ_SHAPES; n++) {
        float grey[AR_PATT_CELLS];
        for (int r = 0; r < AR_PATT_SIZE_Y; r++)
            for (int c = 0; c < AR_PATT_SIZE_X; c++)
                grey[r * AR_PATT_SIZE_X + c] = std::hypot(r - 7.5, c - 7.5) <= SHAPE_RADIUS[n] ? 20.0f : 235.0f;
        float *padded[AR_READ_FOOTPRINTS];
        for (int f = 0; f < AR_READ_FOOTPRINTS; f++) padded[f] = shapes->padded[n][f];
        seeAtFootprints(grey, padded, nullptr);
    }
    return shapes;
}

}  // namespace

const ARReadShapes &arReadShapes()
{
    static const ARReadShapes *const shapes = makeShapes();  // kept for the process
    return *shapes;
}

// The templates must be initialised before the first call, as their old contents are compared. In
// a zeroed array, a slot with both flags and all norms zero is skipped.
void arReadRefreshTemplates(ARReadTemplate templates[AR_PATT_NUM_MAX])
{
    for (int k = 0; k < AR_PATT_NUM_MAX; k++) {
        const ARPattSlot &p = arPattSlots[k];
        ARReadTemplate &t = templates[k];
        if (t.loaded != p.loaded || t.active != p.active || std::memcmp(t.power, p.colorPow, sizeof t.power) != 0)
            buildTemplates(k, t);
    }
}

