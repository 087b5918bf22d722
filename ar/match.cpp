#include "ar/match.h"

#include <algorithm>
#include <cmath>

#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/square_map.h"

namespace {

const int SAMPLE_MAX = 64;
// With the samples in their place, one per pattern cell and pixel is plenty:
// 16 up to a pattern area of 24 px, then 32.
const int FINE_SAMPLE_MAX = 32;
const double FINE_DOUBLE_FROM = 48.0 * 48.0;  // squared side

// Samples along one axis: doubled from 16 while fewer than a quarter of the
// longer side's squared length (the pattern area's size in pixels).
int sampleCount(double length2, bool half, int most)
{
    int n = AR_PATT_SIZE_X;
    while (n < most && (half ? 4L : 1L) * n * n < (long)length2 / 4) n *= 2;
    return n;
}

double squaredLength(double x0, double y0, double x1, double y1)
{
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

// The inner loop of matching (25 patterns x 4 turns x 768 values a square);
// built twice so that processors with AVX2 take twice the width.
__attribute__((target_clones("avx2", "default"))) int dot(const short *a, const short *b, int n)
{
    int sum = 0;
    for (int i = 0; i < n; i++) sum += (int)a[i] * (int)b[i];
    return sum;
}

}  // namespace

int arSamplePattern(const ARUint8 *image, const double x[4], const double y[4], int toolkit,
                    ARUint8 cells[AR_PATT_CELLS * 3])
{
    ARSquareMap map;
    if (arSquareMapMake(x, y, &map) < 0) return -1;
    const double a = map.a, b = map.b, c = map.c, d = map.d, e = map.e, f = map.f, g = map.g, h = map.h;

    const double lx = std::max(squaredLength(x[0], y[0], x[1], y[1]), squaredLength(x[3], y[3], x[2], y[2]));
    const double ly = std::max(squaredLength(x[1], y[1], x[2], y[2]), squaredLength(x[0], y[0], x[3], y[3]));
    // The toolkit's sampler on a half image also halves the resolution and
    // keeps to its pixels.
    const bool half = toolkit && arImageProcMode == AR_IMAGE_PROC_IN_HALF;
    int nx, ny;
    if (toolkit) {
        nx = sampleCount(lx, half, SAMPLE_MAX);
        ny = sampleCount(ly, half, SAMPLE_MAX);
    } else {
        nx = lx < FINE_DOUBLE_FROM ? AR_PATT_SIZE_X : FINE_SAMPLE_MAX;
        ny = ly < FINE_DOUBLE_FROM ? AR_PATT_SIZE_Y : FINE_SAMPLE_MAX;
    }
    const double toPixel = toolkit ? 0.0 : 0.5;

    const int xsize = arParam.xsize, ysize = arParam.ysize;
    int sum[AR_PATT_CELLS * 3] = {};
    const double du = 0.5 / nx, u0 = 0.25 + 0.5 * du;
    for (int j = 0; j < ny; j++) {
        const double v = 0.25 + 0.5 * (j + 0.5) / ny;
        int *rowSum = sum + (j * AR_PATT_SIZE_Y / ny) * AR_PATT_SIZE_X * 3;
        // Along a row the map's numerators and denominator grow linearly.
        double X = a * u0 + b * v + c, Y = d * u0 + e * v + f, W = g * u0 + h * v + 1.0;
        for (int i = 0; i < nx; i++, X += a * du, Y += d * du, W += g * du) {
            // The pixel whose area holds the point (pixel centres are
            // integers); the toolkit truncates instead.
            const double fx = X / W + toPixel, fy = Y / W + toPixel;
            if (!toolkit && (fx < 0.0 || fy < 0.0)) continue;
            int px = (int)fx, py = (int)fy;
            if (half) {
                px = ((px + 1) / 2) * 2;
                py = ((py + 1) / 2) * 2;
            }
            if (px < 0 || px >= xsize || py < 0 || py >= ysize) continue;
            const ARUint8 *p = image + ((size_t)py * xsize + px) * 3;
            int *cell = rowSum + (i * AR_PATT_SIZE_X / nx) * 3;
            cell[0] += p[0];
            cell[1] += p[1];
            cell[2] += p[2];
        }
    }
    // Samples per cell: a power of two (1 .. 16), so the mean is a shift.
    int shift = 0;
    while ((1 << shift) < (nx / AR_PATT_SIZE_X) * (ny / AR_PATT_SIZE_Y)) shift++;
    for (int k = 0; k < AR_PATT_CELLS * 3; k++) cells[k] = (ARUint8)(sum[k] >> shift);
    return 0;
}

namespace {

// The mean-removed, inverted sample as the templates are stored; its norm,
// 0 for a uniform sample.
double prepareInput(const ARUint8 cells[AR_PATT_CELLS * 3], bool bw, short *input)
{
    int mean = 0;
    for (int k = 0; k < AR_PATT_CELLS * 3; k++) mean += 255 - cells[k];
    mean /= AR_PATT_CELLS * 3;
    const int n = bw ? AR_PATT_CELLS : AR_PATT_CELLS * 3;
    double power = 0.0;
    for (int k = 0; k < n; k++) {
        int value;
        if (bw)
            value = (765 - cells[3 * k] - cells[3 * k + 1] - cells[3 * k + 2]) / 3 - mean;
        else
            value = 255 - cells[k] - mean;
        input[k] = (short)value;
        power += (double)value * value;
    }
    return std::sqrt(power);
}

// Kept for a frame's squares so that matching allocates nothing.
short gInputs[AR_SQUARE_MAX][AR_PATT_CELLS * 3];
double gPowers[AR_SQUARE_MAX];

}  // namespace

void arMatchPatterns(const ARUint8 (*cells)[AR_PATT_CELLS * 3], int count, int *id, int *dir, double *cf)
{
    const bool bw = arTemplateMatchingMode == AR_TEMPLATE_MATCHING_BW;
    const int n = bw ? AR_PATT_CELLS : AR_PATT_CELLS * 3;
    for (int start = 0; start < count; start += AR_SQUARE_MAX) {
        const int batch = std::min(AR_SQUARE_MAX, count - start);
        for (int c = 0; c < batch; c++) {
            gPowers[c] = prepareInput(cells[start + c], bw, gInputs[c]);
            id[start + c] = gPowers[c] == 0.0 ? 0 : -1;
            dir[start + c] = gPowers[c] == 0.0 ? 0 : -1;
            cf[start + c] = gPowers[c] == 0.0 ? -1.0 : 0.0;
        }
        // Template-major, so each template is read once for all squares.
        for (int k = 0; k < AR_PATT_NUM_MAX; k++) {
            const ARPattSlot &slot = arPattSlots[k];
            if (!slot.loaded || !slot.active) continue;
            for (int hdir = 0; hdir < 4; hdir++) {
                const short *t = bw ? slot.bw[hdir] : slot.color[hdir];
                const double tpow = bw ? slot.bwPow[hdir] : slot.colorPow[hdir];
                for (int c = 0; c < batch; c++) {
                    if (gPowers[c] == 0.0) continue;
                    const double score = dot(t, gInputs[c], n) / (tpow * gPowers[c]);
                    if (score > cf[start + c]) {
                        cf[start + c] = score;
                        id[start + c] = k;
                        dir[start + c] = hdir;
                    }
                }
            }
        }
    }
}

void arMatchPattern(const ARUint8 cells[AR_PATT_CELLS * 3], int *id, int *dir, double *cf)
{
    arMatchPatterns((const ARUint8(*)[AR_PATT_CELLS * 3])cells, 1, id, dir, cf);
}
