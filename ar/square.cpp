#include "ar/square.h"

#include <algorithm>
#include <cmath>

#include "ar/param.h"

namespace {

// Clockwise on screen (y down), starting east.
const int DX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int DY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Edge search: +-4 px along the image axis nearest the edge's normal; light
// and dark levels are read 2.5 px either side of the edge.
const int PROFILE_HALF = 4;
const int PROFILE_STEPS = 2 * PROFILE_HALF + 1;
const double LEVEL_DISTANCE = 2.5;
// Summed-channel contrast (3 x grey levels) below which a profile is noise.
const int MIN_EDGE_CONTRAST = 60;
// At most this many refined points per edge: more add time, not accuracy.
const int MAX_EDGE_SAMPLES = 32;

// Scratch for one edge (an edge has fewer points than a contour).
double gEdgeX[AR_CHAIN_MAX], gEdgeY[AR_CHAIN_MAX];

// Splits the arc st..ed at its point farthest from the chord while that lies
// more than sqrt(thresh) off it, collecting the split points in order (at most
// 6). A square needs two levels; deeper splitting is a shape with many corners.
bool findVertex(const int *xs, const int *ys, int st, int ed, double thresh, int *vertex, int *count, int depth = 0)
{
    if (depth > 16) return false;
    const double a = ys[ed] - ys[st];
    const double b = xs[st] - xs[ed];
    const double c = (double)xs[ed] * ys[st] - (double)ys[ed] * xs[st];
    const double norm = a * a + b * b;
    if (norm == 0.0) return false;
    double dmax = 0.0;
    int vmax = st;
    for (int i = st + 1; i < ed; i++) {
        const double d = a * xs[i] + b * ys[i] + c;
        if (d * d > dmax) {
            dmax = d * d;
            vmax = i;
        }
    }
    if (dmax / norm > thresh) {
        if (!findVertex(xs, ys, st, vmax, thresh, vertex, count, depth + 1)) return false;
        if (*count > 5) return false;
        vertex[(*count)++] = vmax;
        if (!findVertex(xs, ys, vmax, ed, thresh, vertex, count, depth + 1)) return false;
    }
    return true;
}

// Principal axis through the points; e is turned to point along (ex0, ey0).
// Gives a line with a unit normal (a, b) = (ey, -ex).
void fitLine(const double *x, const double *y, int n, double ex0, double ey0, double line[3])
{
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; i++) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (int i = 0; i < n; i++) {
        const double dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    double ex = std::cos(theta), ey = std::sin(theta);
    if (ex * ex0 + ey * ey0 < 0.0) {
        ex = -ex;
        ey = -ey;
    }
    line[0] = ey;
    line[1] = -ex;
    line[2] = -(line[0] * mx + line[1] * my);
}

inline int pixelSum(const ARUint8 *image, int xsize, int x, int y)
{
    const ARUint8 *p = image + ((size_t)y * xsize + x) * 3;
    return p[0] + p[1] + p[2];
}

// Where the light-to-dark step crosses its middle level, searched from the
// contour pixel (x, y) along the image axis (dx, dy) (unit, pointing into the
// square) as an offset in pixels; false for a flat or clipped profile. Any
// point of the edge will do for the line fit, so the axis need not be the
// normal, and whole pixels need no interpolation. The levels are taken
// symmetrically about the edge (a blurred step's middle is then exact),
// re-centred once when the edge is found away from where it was expected.
bool edgeOffset(const ARUint8 *image, int x, int y, int dx, int dy, double *offset)
{
    const int xsize = arParam.xsize, ysize = arParam.ysize;
    const int x0 = x - PROFILE_HALF * dx, y0 = y - PROFILE_HALF * dy;
    const int x1 = x + PROFILE_HALF * dx, y1 = y + PROFILE_HALF * dy;
    if (std::min(x0, x1) < 0 || std::min(y0, y1) < 0 || std::max(x0, x1) >= xsize || std::max(y0, y1) >= ysize)
        return false;
    int v[PROFILE_STEPS];
    for (int k = 0; k < PROFILE_STEPS; k++) v[k] = pixelSum(image, xsize, x0 + k * dx, y0 + k * dy);
    // The contour pixel is the outermost dark one: the edge lies about half a
    // pixel outwards.
    double centre = -0.5;
    for (int pass = 0; pass < 2; pass++) {
        const int light = std::max(0, (int)std::lround(centre - LEVEL_DISTANCE) + PROFILE_HALF);
        const int dark = std::min(PROFILE_STEPS - 1, (int)std::lround(centre + LEVEL_DISTANCE) + PROFILE_HALF);
        if (dark <= light + 1) return false;
        const int lightSum = 2 * v[light], darkSum = 2 * v[dark];
        if (lightSum - darkSum < 2 * MIN_EDGE_CONTRAST) return false;
        const double mid = 0.25 * (lightSum + darkSum);
        // Of several crossings (noise) the one nearest the expected place.
        double best = 0.0, bestDist = 1e9;
        for (int k = light; k < dark; k++) {
            if (v[k] >= mid && v[k + 1] < mid) {
                const double s = k - PROFILE_HALF + (v[k] - mid) / (double)(v[k] - v[k + 1]);
                if (std::fabs(s - centre) < bestDist) {
                    bestDist = std::fabs(s - centre);
                    best = s;
                }
            }
        }
        if (bestDist > LEVEL_DISTANCE) return false;
        const bool moved = std::fabs(best - centre) > 0.5;
        centre = best;
        if (!moved) break;
    }
    *offset = centre;
    return true;
}

// Fits one edge on sub-pixel edge points (ideal coordinates); false when too
// few profiles are usable. (nx, ny): the edge's normal into the square.
bool refineLine(const ARUint8 *image, const int *xs, const int *ys, int first, int last, int scale, double nx,
                double ny, double line[3])
{
    const int total = last - first + 1;
    const int stride = (total + MAX_EDGE_SAMPLES - 1) / MAX_EDGE_SAMPLES;
    const bool vertical = std::fabs(ny) >= std::fabs(nx);
    const int dx = vertical ? 0 : (nx > 0 ? 1 : -1), dy = vertical ? (ny > 0 ? 1 : -1) : 0;
    const double *df = arParam.dist_factor;
    // The frame has mostly left the cache by now: ask for all the profiles'
    // pixels first, so the misses overlap instead of queueing.
    const int xsize = arParam.xsize, ysize = arParam.ysize;
    for (int i = first; i <= last; i += stride) {
        const int x = xs[i] * scale, y = ys[i] * scale;
        for (int k = -PROFILE_HALF; k <= PROFILE_HALF; k += 2) {
            const int px = x + k * dx, py = y + k * dy;
            if (px >= 0 && py >= 0 && px < xsize && py < ysize) __builtin_prefetch(image + ((size_t)py * xsize + px) * 3);
        }
    }
    int tried = 0, n = 0;
    for (int i = first; i <= last; i += stride, tried++) {
        const int x = xs[i] * scale, y = ys[i] * scale;
        double off;
        if (!edgeOffset(image, x, y, dx, dy, &off)) continue;
        arParamObserv2Ideal(df, x + off * dx, y + off * dy, &gEdgeX[n], &gEdgeY[n]);
        n++;
    }
    if (n < 4 || 2 * n < tried) return false;
    double refined[3];
    fitLine(gEdgeX, gEdgeY, n, -ny, nx, refined);
    // One pass without the outliers (a speck of dirt, a neighbouring edge).
    double res[MAX_EDGE_SAMPLES], sorted[MAX_EDGE_SAMPLES];
    for (int i = 0; i < n; i++) res[i] = std::fabs(refined[0] * gEdgeX[i] + refined[1] * gEdgeY[i] + refined[2]);
    std::copy(res, res + n, sorted);
    std::nth_element(sorted, sorted + n / 2, sorted + n);
    const double limit = std::max(0.3, 3.0 * sorted[n / 2]);
    int kept = 0;
    for (int i = 0; i < n; i++) {
        if (res[i] > limit) continue;
        gEdgeX[kept] = gEdgeX[i];
        gEdgeY[kept] = gEdgeY[i];
        kept++;
    }
    if (kept >= 4 && kept < n) fitLine(gEdgeX, gEdgeY, kept, -refined[1], refined[0], refined);
    for (int k = 0; k < 3; k++) line[k] = refined[k];
    return true;
}

}  // namespace

int arTraceContour(const ARRegion &region, int xs[AR_CHAIN_MAX], int ys[AR_CHAIN_MAX])
{
    const int *labels = arLabelImage();
    const int width = arLabelWidth();
    const int L = region.label;
    auto at = [&](int x, int y) { return labels[(size_t)y * width + x] == L; };

    const int sx = region.startX, sy = region.startY;
    // Nothing lies above or left of the first pixel: look from the west round.
    int first = -1;
    for (int k = 0; k < 8; k++) {
        const int d = (4 + k) % 8;
        if (at(sx + DX[d], sy + DY[d])) {
            first = d;
            break;
        }
    }
    int count = 0;
    xs[count] = sx;
    ys[count] = sy;
    count++;
    if (first >= 0) {
        int x = sx + DX[first], y = sy + DY[first], dir = first;
        for (;;) {
            const int start = (dir & 1) ? (dir + 6) % 8 : (dir + 7) % 8;
            int next = -1;
            for (int k = 0; k < 8; k++) {
                const int d = (start + k) % 8;
                if (at(x + DX[d], y + DY[d])) {
                    next = d;
                    break;
                }
            }
            // Back at the start and about to repeat the first step: closed.
            if (x == sx && y == sy && next == first) break;
            if (count >= AR_CHAIN_MAX - 1) return -1;
            xs[count] = x;
            ys[count] = y;
            count++;
            dir = next;
            x += DX[dir];
            y += DY[dir];
        }
    }
    int far = 0;
    long dmax = -1;
    for (int i = 0; i < count; i++) {
        const long dx = xs[i] - sx, dy = ys[i] - sy;
        if (dx * dx + dy * dy > dmax) {
            dmax = dx * dx + dy * dy;
            far = i;
        }
    }
    std::rotate(xs, xs + far, xs + count);
    std::rotate(ys, ys + far, ys + count);
    xs[count] = xs[0];
    ys[count] = ys[0];
    return count + 1;
}

int arGetSquareCorners(const int *xs, const int *ys, int count, int area, int corner[5])
{
    if (count < 5) return 0;
    const int last = count - 1;  // the closing point, equal to point 0
    const double thresh = (double)area / 0.75 * 0.01;
    int far = 0;
    long dmax = -1;
    for (int i = 1; i < last; i++) {
        const long dx = xs[i] - xs[0], dy = ys[i] - ys[0];
        if (dx * dx + dy * dy > dmax) {
            dmax = dx * dx + dy * dy;
            far = i;
        }
    }
    int w1[6], n1 = 0, w2[6], n2 = 0;
    if (!findVertex(xs, ys, 0, far, thresh, w1, &n1) || !findVertex(xs, ys, far, last, thresh, w2, &n2))
        return 0;
    corner[0] = 0;
    corner[4] = last;
    if (n1 == 1 && n2 == 1) {
        corner[1] = w1[0];
        corner[2] = far;
        corner[3] = w2[0];
        return 1;
    }
    // One arc holds two corners: each half of it must hold exactly one.
    int a[6], na = 0, b[6], nb = 0;
    if (n1 > 1 && n2 == 0) {
        const int mid = far / 2;
        if (!findVertex(xs, ys, 0, mid, thresh, a, &na) || !findVertex(xs, ys, mid, far, thresh, b, &nb)) return 0;
        if (na != 1 || nb != 1) return 0;
        corner[1] = a[0];
        corner[2] = b[0];
        corner[3] = far;
        return 1;
    }
    if (n1 == 0 && n2 > 1) {
        const int mid = (far + last) / 2;
        if (!findVertex(xs, ys, far, mid, thresh, a, &na) || !findVertex(xs, ys, mid, last, thresh, b, &nb))
            return 0;
        if (na != 1 || nb != 1) return 0;
        corner[1] = far;
        corner[2] = a[0];
        corner[3] = b[0];
        return 1;
    }
    return 0;
}

int arFitSquareLines(const ARUint8 *image, const int *xs, const int *ys, const int corner[5], int scale,
                     double line[4][3], double vertex[4][2])
{
    const double *df = arParam.dist_factor;
    for (int i = 0; i < 4; i++) {
        const int s = corner[i], e = corner[i + 1];
        const double r = (e - s + 1) * 0.05 + 0.5;
        const int first = (int)(s + r), last = (int)(e - r);
        const int n = last - first + 1;
        if (n < 2) return 0;
        // Direction from the edge's end back to its start: the normal
        // (ey, -ex) then points into the square (the contour runs clockwise).
        const double ex = xs[s] - xs[e], ey = ys[s] - ys[e], len = std::sqrt(ex * ex + ey * ey);
        if (len == 0.0) return 0;
        if (refineLine(image, xs, ys, first, last, scale, ey / len, -ex / len, line[i])) continue;
        // Too little contrast for sub-pixel edges: the contour points themselves.
        for (int k = 0; k < n; k++)
            arParamObserv2Ideal(df, (double)xs[first + k] * scale, (double)ys[first + k] * scale, &gEdgeX[k],
                                &gEdgeY[k]);
        fitLine(gEdgeX, gEdgeY, n, ex, ey, line[i]);
    }
    for (int i = 0; i < 4; i++) {
        const double *l1 = line[(i + 3) % 4], *l2 = line[i];
        const double det = l1[0] * l2[1] - l2[0] * l1[1];
        if (std::fabs(det) < 0.0001) return 0;
        vertex[i][0] = (l1[1] * l2[2] - l2[1] * l1[2]) / det;
        vertex[i][1] = (l2[0] * l1[2] - l1[0] * l2[2]) / det;
    }
    return 1;
}
