// Sections: the edge model and its misfit; the fit (Gauss-Newton with
// damping) and its corners; the samples across the four edges.
#include "ar/border_edges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ar/param.h"
#include "ar/util.h"

namespace {

// Across each edge: from this far out into the margin (the paper round a
// marker is an eighth of its width) to four fifths into the border, of the
// side; along it, clear of the corners. On a small blurred square the step's
// ink side holds as much of the edge's evidence as its paper side.
const double OUT_DEPTH = 0.11, IN_DEPTH = 0.2;
const double ALONG_FROM = 0.15, ALONG_TO = 0.85;
const int SAMPLES_MAX = 4096;
const int PARAMS = 11;  // per edge an offset and a turn; blur; ink and paper levels
const int ITERATIONS = 10;
// A step that lowers the misfit by less than this share ends the fit: the
// corners then move by far less than a hundredth of a pixel.
const double SETTLED = 1e-5;
const double SIGMA_MIN = 0.15, SIGMA_MAX = 3.0;  // px
const double CONTRAST_MIN = 20.0;
// How far the fitted corners may lie from the given ones: 2 px, or on a large
// square 3 % of its side (a still image's lens model, made for another view,
// puts a 250 px square's corners 3 px off).
const double CORNER_MOVE_MAX = 2.0;  // px
const double CORNER_MOVE_SIDE = 0.03;

struct Sample {
    int side;
    float along, depth, grey;  // along: -0.5..0.5 of the side; depth: px into the square
};

// Squared misfit of p over the samples; with jtj and jtr when given.
double misfit(const Sample *s, int n, const double *p, double *jtj, double *jtr)
{
    if (jtj) std::fill(jtj, jtj + PARAMS * PARAMS, 0.0), std::fill(jtr, jtr + PARAMS, 0.0);
    double cost = 0.0;
    const double step = p[9] - p[10];
    for (int i = 0; i < n; i++) {
        const Sample &q = s[i];
        const double z = (q.depth - p[q.side] - p[4 + q.side] * q.along) / p[8];
        const double cdf = 0.5 * std::erfc(-z / std::sqrt(2.0));
        const double r = q.grey - (p[10] + step * cdf);
        cost += r * r;
        if (!jtj) continue;
        const double slope = step * std::exp(-0.5 * z * z) / std::sqrt(2.0 * M_PI) / p[8];
        double j[PARAMS] = {};
        j[q.side] = -slope;
        j[4 + q.side] = -slope * q.along;
        j[8] = -slope * z;
        j[9] = cdf;
        j[10] = 1.0 - cdf;
        for (int a = 0; a < PARAMS; a++) {
            if (j[a] == 0.0) continue;
            jtr[a] += j[a] * r;
            for (int b = 0; b < PARAMS; b++) jtj[a * PARAMS + b] += j[a] * j[b];
        }
    }
    return cost;
}

// The Gauss-Newton fit of the four edges to the n samples round the corners
// x, y (edge s along ex, ey from corner s, normal nx, ny into the square).
int fitEdges(const Sample *s, int n, const double x[4], const double y[4], const double ex[4], const double ey[4],
             const double nx[4], const double ny[4], const double len[4], double side, ARBorderFit *fit)
{
    if (n < 4 * 8) return -1;
    double lo = 255.0, hi = 0.0;
    for (int i = 0; i < n; i++) lo = std::min(lo, (double)s[i].grey), hi = std::max(hi, (double)s[i].grey);
    double p[PARAMS] = {0, 0, 0, 0, 0, 0, 0, 0, 0.7, lo, hi};
    double cost = misfit(s, n, p, nullptr, nullptr), damping = 1e-3;
    for (int it = 0; it < ITERATIONS; it++) {
        double jtj[PARAMS * PARAMS], jtr[PARAMS];
        misfit(s, n, p, jtj, jtr);
        for (int a = 0; a < PARAMS; a++) jtj[a * PARAMS + a] *= 1.0 + damping;
        if (!arUtilSolve(jtj, jtr, PARAMS)) return -1;
        double q[PARAMS];
        for (int a = 0; a < PARAMS; a++) q[a] = p[a] + jtr[a];
        q[8] = std::clamp(q[8], SIGMA_MIN, SIGMA_MAX);
        const double c = misfit(s, n, q, nullptr, nullptr);
        if (c < cost) {
            std::copy(q, q + PARAMS, p);
            const bool settled = cost - c < SETTLED * cost;
            cost = c;
            damping *= 0.3;
            if (settled) break;
        } else {
            damping *= 10.0;
        }
    }
    if (p[10] - p[9] < CONTRAST_MIN || p[8] >= SIGMA_MAX) return -1;
    // Edge s: the points at depth p[s] + p[4 + s] along, i.e. A . q = c.
    double ax[4], ay[4], ac[4];
    for (int s = 0; s < 4; s++) {
        const double turn = p[4 + s] / len[s];
        ax[s] = nx[s] - turn * ex[s];
        ay[s] = ny[s] - turn * ey[s];
        ac[s] = ax[s] * x[s] + ay[s] * y[s] + p[s] - 0.5 * p[4 + s];
    }
    for (int i = 0; i < 4; i++) {
        const int s = (i + 3) % 4;  // corner i is where edges i - 1 and i meet
        const double det = ax[s] * ay[i] - ay[s] * ax[i];
        if (std::fabs(det) < 1e-9) return -1;
        fit->x[i] = (ac[s] * ay[i] - ay[s] * ac[i]) / det;
        fit->y[i] = (ax[s] * ac[i] - ac[s] * ax[i]) / det;
        if (std::hypot(fit->x[i] - x[i], fit->y[i] - y[i]) > std::max(CORNER_MOVE_MAX, CORNER_MOVE_SIDE * side)) return -1;
    }
    fit->sigma = p[8];
    fit->ink = p[9];
    fit->paper = p[10];
    return p[8] <= SIGMA_MIN ? 1 : 0;
}

}  // namespace

int arFitBorderEdges(const ARUint8 *image, const double x[4], const double y[4], ARBorderFit *fit)
{
    double cx = 0.0, cy = 0.0, side = 0.0;
    for (int i = 0; i < 4; i++) {
        cx += x[i] / 4, cy += y[i] / 4;
        side += std::hypot(x[(i + 1) % 4] - x[i], y[(i + 1) % 4] - y[i]) / 4;
    }
    // Edge s runs from corner s to s + 1; its unit normal points into the square.
    double ex[4], ey[4], nx[4], ny[4], len[4];
    for (int s = 0; s < 4; s++) {
        const int t = (s + 1) % 4;
        len[s] = std::hypot(x[t] - x[s], y[t] - y[s]);
        if (len[s] <= 0.0) return -1;
        ex[s] = (x[t] - x[s]) / len[s], ey[s] = (y[t] - y[s]) / len[s];
        nx[s] = -ey[s], ny[s] = ex[s];
        if (nx[s] * (cx - x[s]) + ny[s] * (cy - y[s]) < 0.0) nx[s] = -nx[s], ny[s] = -ny[s];
    }
    const double out = OUT_DEPTH * side, in = IN_DEPTH * side;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; i++)
        x0 = std::min(x0, x[i]), x1 = std::max(x1, x[i]), y0 = std::min(y0, y[i]), y1 = std::max(y1, y[i]);
    const int xa = std::max(0, (int)std::floor(x0 - out)), xb = std::min(arParam.xsize - 1, (int)std::ceil(x1 + out));
    const int ya = std::max(0, (int)std::floor(y0 - out)), yb = std::min(arParam.ysize - 1, (int)std::ceil(y1 + out));
    // A large square's bands hold far more pixels than the fit needs: every
    // stride-th row and column of them is taken (the bands' area, with room
    // for a skewed view's longer sides).
    const double bandPixels = 1.5 * 4.0 * (ALONG_TO - ALONG_FROM) * side * (out + in);
    const int stride = std::max(1, (int)std::ceil(std::sqrt(bandPixels / SAMPLES_MAX)));
    std::vector<Sample> samples(SAMPLES_MAX);
    int n = 0;
    for (int py = ya; py <= yb; py += stride)
        for (int px = xa; px <= xb; px += stride)
            for (int s = 0; s < 4 && n < SAMPLES_MAX; s++) {
                const double along = ((px - x[s]) * ex[s] + (py - y[s]) * ey[s]) / len[s];
                const double depth = (px - x[s]) * nx[s] + (py - y[s]) * ny[s];
                if (along < ALONG_FROM || along > ALONG_TO || depth < -out || depth > in) continue;
                const ARUint8 *p = image + ((size_t)py * arParam.xsize + px) * 3;
                samples[n++] = {s, (float)(along - 0.5), (float)depth, (float)((p[0] + p[1] + p[2]) / 3.0)};
            }
    return fitEdges(samples.data(), n, x, y, ex, ey, nx, ny, len, side, fit);
}
