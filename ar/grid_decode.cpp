// Sections: the code book (grid patterns, distance, false rate); reading the
// cells (sampling, the blur undone); decoding.
#include "ar/grid_decode.h"

#include <algorithm>
#include <cmath>

#include "ar/border_edges.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/square_map.h"

namespace {

const unsigned long long ALL_CELLS = (1ull << AR_GRID_CELLS) - 1;

// A pattern cell's values may spread by this much of the design's range and
// still be one level: pattern files are written from a camera's view of the
// print, not drawn.
const float LEVEL_TOLERANCE = 0.1f;

int popcount(unsigned long long v)
{
    return __builtin_popcountll(v);
}

// The 36-cell word of a 16-cell pattern word: the inner ring ink round it.
unsigned long long wordOf(unsigned short pattern)
{
    unsigned long long w = 0;
    for (int r = 0; r < AR_GRID_SIDE; r++)
        for (int c = 0; c < AR_GRID_SIDE; c++) {
            const bool ring = r == 0 || c == 0 || r == AR_GRID_SIDE - 1 || c == AR_GRID_SIDE - 1;
            if (ring || (pattern >> ((r - 1) * 4 + (c - 1)) & 1u)) w |= 1ull << (r * AR_GRID_SIDE + c);
        }
    return w;
}

}  // namespace

bool arGridPattern(int slot, unsigned short turns[4])
{
    if (slot < 0 || slot >= AR_PATT_NUM_MAX || !arPattSlots[slot].loaded) return false;
    for (int h = 0; h < 4; h++) {
        const short *v = arPattSlots[slot].color[h];
        float grey[AR_PATT_CELLS], lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < AR_PATT_CELLS; i++) {
            grey[i] = (v[3 * i] + v[3 * i + 1] + v[3 * i + 2]) / 3.0f;  // ink high
            lo = std::min(lo, grey[i]), hi = std::max(hi, grey[i]);
        }
        if (hi - lo < 1.0f) return false;
        const float tol = LEVEL_TOLERANCE * (hi - lo), mid = 0.5f * (hi + lo);
        turns[h] = 0;
        for (int b = 0; b < 16; b++) {
            const int r0 = (b / 4) * 4, c0 = (b % 4) * 4;
            const float first = grey[r0 * AR_PATT_SIZE_X + c0];
            for (int r = r0; r < r0 + 4; r++)
                for (int c = c0; c < c0 + 4; c++) {
                    const float g = grey[r * AR_PATT_SIZE_X + c];
                    if (std::fabs(g - first) > tol || (std::fabs(g - lo) > tol && std::fabs(g - hi) > tol)) return false;
                }
            if (first > mid) turns[h] |= (unsigned short)(1u << b);
        }
    }
    return true;
}

double arGridFalseRate(int words, int errors)
{
    double ball = 0.0, choose = 1.0;
    for (int i = 0; i <= errors; i++) {
        ball += choose;
        choose = choose * (AR_GRID_CELLS - i) / (i + 1);
    }
    return words * ball / std::ldexp(1.0, AR_GRID_CELLS);
}

void arGridCodeMake(double falseRateMax, int correctMax, ARGridCode *code)
{
    code->words = 0;
    for (int k = 0; k < AR_PATT_NUM_MAX; k++) {
        unsigned short turns[4];
        if (!arPattSlots[k].active || !arGridPattern(k, turns)) continue;
        for (int h = 0; h < 4; h++) {
            code->slot[code->words] = k;
            code->dir[code->words] = h;
            code->bits[code->words++] = wordOf(turns[h]);
        }
    }
    code->minDistance = AR_GRID_CELLS + 1;
    for (int a = 0; a < code->words; a++)
        for (int b = a + 1; b < code->words; b++)
            code->minDistance = std::min(code->minDistance, popcount(code->bits[a] ^ code->bits[b]));
    // Decoding stays unambiguous while 2 t + 1 <= the least distance.
    int t = std::min(correctMax, (code->minDistance - 1) / 2);
    while (t > 0 && arGridFalseRate(code->words, t) > falseRateMax) t--;
    code->correctable = std::max(0, t);
    code->falseRate = arGridFalseRate(code->words, code->correctable);
}

// ---- reading the cells --------------------------------------------------------

namespace {

const int UNITS = 8;  // the marker's side in units: border 2, pattern 4, border 2
// Samples per cell and axis: about one a pixel, at least 2 (a 14 px marker's
// cells are under 2 px) and at most 3 (nine samples settle a large cell's
// level far within its certainty; more cost time on every square).
const int SUBS_MIN = 2, SUBS_MAX = 3;
const int STEPS_MAX = AR_GRID_SIDE * SUBS_MAX;   // sample positions an axis, at most: the read's arrays
// The residual of the cell model is never taken below this (of the contrast):
// the print's own grain and the renderer's interpolation.
const double NOISE_FLOOR = 0.02;
// Pull of every cell's level towards 1/2, relative to one sample's weight: it
// keeps a cell the blur hides from all samples from taking any value.
const double RIDGE = 1e-3;
// A cell's share of a sample below this is left out (the Gaussian's tail).
const double WEIGHT_MIN = 1e-6;
// A large square's blur, taken rather than fitted: a pixel's footprint (a
// cell of it is many pixels, so the value hardly matters).
const double SHARP_SIGMA = 0.5;  // px
// Grey levels between ink and paper, at least: as the border fit asks.
const double CONTRAST_MIN = 20.0;

double normalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// What of a Gaussian of sigma (units) at t falls on each unit from -1 to
// UNITS: the margin, the border, the cells.
void unitWeights(double t, double sigma, double w[UNITS + 2])
{
    for (int u = -1; u <= UNITS; u++)
        w[u + 1] = u == -1 ? normalCdf((0.0 - t) / sigma)
                   : u == UNITS ? 1.0 - normalCdf((UNITS - t) / sigma)
                                : normalCdf((u + 1 - t) / sigma) - normalCdf((u - t) / sigma);
}

// Cholesky of the n x n symmetric a in place (lower triangle); false when not
// positive definite.
bool cholesky(double *a, int n)
{
    for (int j = 0; j < n; j++) {
        double d = a[j * n + j];
        for (int k = 0; k < j; k++) d -= a[j * n + k] * a[j * n + k];
        if (d <= 0.0) return false;
        a[j * n + j] = std::sqrt(d);
        for (int i = j + 1; i < n; i++) {
            double s = a[i * n + j];
            for (int k = 0; k < j; k++) s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / a[j * n + j];
        }
    }
    return true;
}

}  // namespace

int arGridReadCells(const ARUint8 *image, const ARBorderFit &fit, double levelMargin, double certaintyZ, double leanZ,
                    ARGridRead *read)
{
    double ix[4], iy[4], side = 0.0;
    for (int i = 0; i < 4; i++) {
        arParamObserv2Ideal(arParam.dist_factor, fit.x[i], fit.y[i], &ix[i], &iy[i]);
        side += std::hypot(fit.x[(i + 1) % 4] - fit.x[i], fit.y[(i + 1) % 4] - fit.y[i]) / 4;
    }
    ARSquareMap map;
    if (arSquareMapMake(ix, iy, &map) < 0 || fit.paper - fit.ink <= 0.0) return -1;
    const double unitPx = side / UNITS, sigma = std::max(1e-3, fit.sigma / unitPx);
    const int subs = std::clamp((int)std::ceil(unitPx), SUBS_MIN, SUBS_MAX);
    const int n = AR_GRID_CELLS, steps = AR_GRID_SIDE * subs;
    // The samples lie on a grid of steps positions an axis: the blur's
    // weights on each unit are those of the position alone.
    double weights[STEPS_MAX * (UNITS + 2)];
    for (int k = 0; k < steps; k++) unitWeights(1 + (k + 0.5) / subs, sigma, &weights[k * (UNITS + 2)]);
    double ata[AR_GRID_CELLS * AR_GRID_CELLS] = {};
    double aty[AR_GRID_CELLS] = {};
    // Per axis position, the cells (0..5) the blur gives a weight.
    int first[STEPS_MAX], last[STEPS_MAX];
    for (int k = 0; k < steps; k++) {
        const double *w = &weights[k * (UNITS + 2)];
        first[k] = 0, last[k] = AR_GRID_SIDE - 1;
        while (first[k] < last[k] && w[first[k] + 2] < WEIGHT_MIN) first[k]++;
        while (last[k] > first[k] && w[last[k] + 2] < WEIGHT_MIN) last[k]--;
    }
    // Per sample its ink fraction y and the known border's share.
    struct Seen {
        double y, known;
    };
    Seen seen[STEPS_MAX * STEPS_MAX];
    for (int kv = 0; kv < steps; kv++)
        for (int ku = 0; ku < steps; ku++) {
            double x, y, ox, oy;
            arSquareMapApply(map, (1 + (ku + 0.5) / subs) / UNITS, (1 + (kv + 0.5) / subs) / UNITS, &x, &y);
            arParamIdeal2Observ(arParam.dist_factor, x, y, &ox, &oy);
            const double g = arGreyAt(image, ox, oy);
            if (g < 0.0) return -1;
            const double *wu = &weights[ku * (UNITS + 2)], *wv = &weights[kv * (UNITS + 2)];
            // The outer ring (units 0 and 7) is ink; beyond it, paper.
            double ringU = wu[1] + wu[UNITS], ringV = wv[1] + wv[UNITS], innerU = 0.0, innerV = 0.0;
            for (int u = 2; u < UNITS; u++) innerU += wu[u], innerV += wv[u];
            Seen &s = seen[kv * steps + ku];
            s.y = (fit.paper - g) / (fit.paper - fit.ink);
            s.known = ringU * (ringV + innerV) + innerU * ringV;
            for (int r = first[kv]; r <= last[kv]; r++)
                for (int c = first[ku]; c <= last[ku]; c++) {
                    const double w = wv[r + 2] * wu[c + 2];
                    const int p = r * AR_GRID_SIDE + c;
                    aty[p] += w * (s.y - s.known);
                    for (int r2 = first[kv]; r2 <= last[kv]; r2++)
                        for (int c2 = first[ku]; c2 <= last[ku]; c2++)
                            ata[p * n + r2 * AR_GRID_SIDE + c2] += w * wv[r2 + 2] * wu[c2 + 2];
                }
        }
    for (int p = 0; p < n; p++) {
        ata[p * n + p] += RIDGE;
        aty[p] += RIDGE * 0.5;
    }
    if (!cholesky(ata, n)) return -1;
    double x[AR_GRID_CELLS];
    for (int i = 0; i < n; i++) {
        double s = aty[i];
        for (int k = 0; k < i; k++) s -= ata[i * n + k] * x[k];
        x[i] = s / ata[i * n + i];
    }
    for (int i = n - 1; i >= 0; i--) {
        double s = x[i];
        for (int k = i + 1; k < n; k++) s -= ata[k * n + i] * x[k];
        x[i] = s / ata[i * n + i];
    }
    double residual = 0.0;
    for (int kv = 0; kv < steps; kv++)
        for (int ku = 0; ku < steps; ku++) {
            const Seen &s = seen[kv * steps + ku];
            const double *wu = &weights[ku * (UNITS + 2)], *wv = &weights[kv * (UNITS + 2)];
            double predicted = s.known;
            for (int r = first[kv]; r <= last[kv]; r++)
                for (int c = first[ku]; c <= last[ku]; c++) predicted += wv[r + 2] * wu[c + 2] * x[r * AR_GRID_SIDE + c];
            residual += (s.y - predicted) * (s.y - predicted);
        }
    const double noise = std::max(NOISE_FLOOR, std::sqrt(residual / std::max(1, steps * steps - n)));
    // A cell's standard error: noise times the root of its diagonal entry of
    // the inverse, the squared norm of row j of L^-1 ... taken by columns.
    read->ink = read->sure = read->firm = 0;
    for (int j = 0; j < n; j++) {
        double z[AR_GRID_CELLS] = {}, var = 0.0;
        for (int i = j; i < n; i++) {
            double s = i == j ? 1.0 : 0.0;
            for (int k = j; k < i; k++) s -= ata[i * n + k] * z[k];
            z[i] = s / ata[i * n + i];
            var += z[i] * z[i];
        }
        const double error = noise * std::sqrt(var), off = std::fabs(x[j] - 0.5);
        read->level[j] = x[j];
        if (x[j] > 0.5) read->ink |= 1ull << j;
        if (off >= levelMargin && off >= certaintyZ * error) read->sure |= 1ull << j;
        if (off >= leanZ * error) read->firm |= 1ull << j;
    }
    return 0;
}

int arGridSquareLevels(const ARUint8 *image, const double x[4], const double y[4], ARBorderFit *fit)
{
    double ix[4], iy[4];
    for (int i = 0; i < 4; i++) arParamObserv2Ideal(arParam.dist_factor, x[i], y[i], &ix[i], &iy[i]);
    ARSquareMap map;
    if (arSquareMapMake(ix, iy, &map) < 0) return -1;
    // Two samples a unit and axis over the outer ring and the pattern.
    double ring[4 * UNITS * UNITS], inside[4 * UNITS * UNITS];
    size_t rings = 0, insides = 0;
    for (int v = 0; v < 2 * UNITS; v++)
        for (int u = 0; u < 2 * UNITS; u++) {
            const double tu = (u + 0.5) / 2, tv = (v + 0.5) / 2;
            const bool outer = tu < 1 || tv < 1 || tu > UNITS - 1 || tv > UNITS - 1;
            const bool pattern = tu > 2 && tv > 2 && tu < UNITS - 2 && tv < UNITS - 2;
            if (!outer && !pattern) continue;
            double px, py, ox, oy;
            arSquareMapApply(map, tu / UNITS, tv / UNITS, &px, &py);
            arParamIdeal2Observ(arParam.dist_factor, px, py, &ox, &oy);
            const double g = arGreyAt(image, ox, oy);
            if (g < 0.0) return -1;
            if (outer)
                ring[rings++] = g;
            else
                inside[insides++] = g;
        }
    std::nth_element(ring, ring + rings / 2, ring + rings);
    const size_t light = insides * 9 / 10;
    std::nth_element(inside, inside + light, inside + insides);
    for (int i = 0; i < 4; i++) fit->x[i] = x[i], fit->y[i] = y[i];
    fit->sigma = SHARP_SIGMA;
    fit->ink = ring[rings / 2];
    fit->paper = inside[light];
    return fit->paper - fit->ink >= CONTRAST_MIN ? 0 : -1;
}

// ---- decoding ---------------------------------------------------------------

int arGridDecode(const ARGridCode &code, const ARGridRead &read, int wrongMax, int *slot, int *dir)
{
    int best = AR_GRID_CELLS + 1, at = -1;
    bool tie = false;
    for (int w = 0; w < code.words; w++) {
        const int errors = popcount(((read.ink ^ code.bits[w]) | ~read.sure) & ALL_CELLS);
        if (errors < best)
            best = errors, at = w, tie = false;
        else if (errors == best)
            tie = true;
    }
    if (at < 0 || tie || best > code.correctable) return -1;
    if (popcount((read.ink ^ code.bits[at]) & read.firm & ALL_CELLS) > wrongMax) return -1;
    *slot = code.slot[at];
    *dir = code.dir[at];
    return best;
}
