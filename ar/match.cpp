#include "ar/match.h"

#include <algorithm>
#include <cmath>

#include "ar/detector_modes.h"
#include "ar/param.h"

namespace {

const int SAMPLE_MAX = 64;

// Samples along one axis: doubled from 16 while fewer than a quarter of the
// longer side's squared length (the pattern area's size in pixels).
int sampleCount(double length2, bool half)
{
    int n = AR_PATT_SIZE_X;
    while (n < SAMPLE_MAX && (half ? 4L : 1L) * n * n < (long)length2 / 4) n *= 2;
    return n;
}

double squaredLength(double x0, double y0, double x1, double y1)
{
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

template <typename T>
int dot(const short *a, const T *b, int n)
{
    int sum = 0;
    for (int i = 0; i < n; i++) sum += (int)a[i] * (int)b[i];
    return sum;
}

}  // namespace

int arSamplePattern(const ARUint8 *image, const double x[4], const double y[4], int toolkit,
                    ARUint8 cells[AR_PATT_CELLS * 3])
{
    // Unit square -> quadrilateral (exact through the four corners).
    const double dx1 = x[1] - x[2], dx2 = x[3] - x[2], dx3 = x[0] - x[1] + x[2] - x[3];
    const double dy1 = y[1] - y[2], dy2 = y[3] - y[2], dy3 = y[0] - y[1] + y[2] - y[3];
    double g = 0.0, h = 0.0;
    if (dx3 != 0.0 || dy3 != 0.0) {
        const double det = dx1 * dy2 - dx2 * dy1;
        if (det == 0.0) return -1;
        g = (dx3 * dy2 - dx2 * dy3) / det;
        h = (dx1 * dy3 - dx3 * dy1) / det;
    }
    const double a = x[1] - x[0] + g * x[1], b = x[3] - x[0] + h * x[3], c = x[0];
    const double d = y[1] - y[0] + g * y[1], e = y[3] - y[0] + h * y[3], f = y[0];
    if (a * e - b * d == 0.0) return -1;

    const double lx = std::max(squaredLength(x[0], y[0], x[1], y[1]), squaredLength(x[3], y[3], x[2], y[2]));
    const double ly = std::max(squaredLength(x[1], y[1], x[2], y[2]), squaredLength(x[0], y[0], x[3], y[3]));
    // The toolkit's sampler on a half image also halves the resolution and
    // keeps to its pixels.
    const bool half = toolkit && arImageProcMode == AR_IMAGE_PROC_IN_HALF;
    const int nx = sampleCount(lx, half), ny = sampleCount(ly, half);
    const double toPixel = toolkit ? 0.0 : 0.5;

    const int xsize = arParam.xsize, ysize = arParam.ysize;
    int sum[AR_PATT_CELLS * 3] = {};
    for (int j = 0; j < ny; j++) {
        const double v = 0.25 + 0.5 * (j + 0.5) / ny;
        int *rowSum = sum + (j * AR_PATT_SIZE_Y / ny) * AR_PATT_SIZE_X * 3;
        for (int i = 0; i < nx; i++) {
            const double u = 0.25 + 0.5 * (i + 0.5) / nx;
            const double w = g * u + h * v + 1.0;
            // The pixel whose area holds the point (pixel centres are
            // integers); the toolkit truncates instead.
            const double fx = (a * u + b * v + c) / w + toPixel, fy = (d * u + e * v + f) / w + toPixel;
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
    const int perCell = (nx / AR_PATT_SIZE_X) * (ny / AR_PATT_SIZE_Y);
    for (int k = 0; k < AR_PATT_CELLS * 3; k++) cells[k] = (ARUint8)(sum[k] / perCell);
    return 0;
}

void arMatchPattern(const ARUint8 cells[AR_PATT_CELLS * 3], int *id, int *dir, double *cf)
{
    int mean = 0;
    for (int k = 0; k < AR_PATT_CELLS * 3; k++) mean += 255 - cells[k];
    mean /= AR_PATT_CELLS * 3;

    const bool bw = arTemplateMatchingMode == AR_TEMPLATE_MATCHING_BW;
    short input[AR_PATT_CELLS * 3];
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
    if (power == 0.0) {
        *id = 0;
        *dir = 0;
        *cf = -1.0;
        return;
    }
    power = std::sqrt(power);

    int bestId = -1, bestDir = -1;
    double best = 0.0;
    for (int k = 0; k < AR_PATT_NUM_MAX; k++) {
        const ARPattSlot &slot = arPattSlots[k];
        if (!slot.loaded || !slot.active) continue;
        for (int hdir = 0; hdir < 4; hdir++) {
            const short *t = bw ? slot.bw[hdir] : slot.color[hdir];
            const double score = dot(t, input, n) / ((bw ? slot.bwPow[hdir] : slot.colorPow[hdir]) * power);
            if (score > best) {
                best = score;
                bestId = k;
                bestDir = hdir;
            }
        }
    }
    *id = bestId;
    *dir = bestDir;
    *cf = best;
}
