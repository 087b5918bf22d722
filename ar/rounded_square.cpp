#include "ar/rounded_square.h"

#include <algorithm>
#include <cmath>

namespace {

const int SEARCH_PASSES = 3;

double cross(const int *xs, const int *ys, int a, int b, int p)
{
    return (double)(xs[b] - xs[a]) * (ys[p] - ys[a]) - (double)(ys[b] - ys[a]) * (xs[p] - xs[a]);
}

// Index of the point of the open arc from a to b (cyclic over n points) that
// lies farthest from chord a-b, with its distance squared.
int farthest(const int *xs, const int *ys, int n, int a, int b, double *dist2)
{
    const double dx = xs[b] - xs[a], dy = ys[b] - ys[a], len2 = dx * dx + dy * dy;
    int best = -1;
    double most = -1e300;
    for (int i = (a + 1) % n; i != b; i = (i + 1) % n) {
        const double c = std::fabs(cross(xs, ys, a, b, i));
        if (c > most) {
            most = c;
            best = i;
        }
    }
    *dist2 = best >= 0 && len2 > 0.0 ? most * most / len2 : 0.0;
    return best;
}

// Largest deviation (squared) of the arc's points from chord a-b, either side.
double deviation(const int *xs, const int *ys, int n, int a, int b)
{
    const double dx = xs[b] - xs[a], dy = ys[b] - ys[a], len2 = dx * dx + dy * dy;
    if (len2 <= 0.0) return 1e300;
    double most = 0.0;
    for (int i = (a + 1) % n; i != b; i = (i + 1) % n) {
        const double c = cross(xs, ys, a, b, i);
        most = std::max(most, c * c / len2);
    }
    return most;
}

}  // namespace

int arGetRoundedSquareCorners(int *xs, int *ys, int count, int area, int corner[5])
{
    const int n = count - 1;  // without the closing point
    if (n < 8) return 0;
    // The bound scales with the area the contour encloses: blur thins a
    // marker's dark ring, which has fewer pixels than its square anyway.
    double enclosed = 0.0;
    for (int i = 0; i < n; i++) enclosed += (double)xs[i] * ys[i + 1] - (double)xs[i + 1] * ys[i];
    const double thresh = std::max((double)area, std::fabs(enclosed) / 2.0) / 0.75 * 0.01;
    // Opposite corners first (the contour starts at a point of the hull), then
    // each corner moved in turn to the point farthest beyond the chord of its
    // neighbours, which only grows the quadrilateral.
    int c[4];
    c[0] = 0;
    long dmax = -1;
    for (int i = 1; i < n; i++) {
        const long dx = xs[i] - xs[0], dy = ys[i] - ys[0];
        if (dx * dx + dy * dy > dmax) dmax = dx * dx + dy * dy, c[2] = i;
    }
    double d;
    c[1] = farthest(xs, ys, n, c[0], c[2], &d);
    c[3] = farthest(xs, ys, n, c[2], c[0], &d);
    if (c[1] < 0 || c[3] < 0) return 0;
    for (int pass = 0; pass < SEARCH_PASSES; pass++)
        for (int k = 0; k < 4; k++) {
            const int p = farthest(xs, ys, n, c[(k + 3) % 4], c[(k + 1) % 4], &d);
            if (p >= 0) c[k] = p;
        }
    for (int k = 0; k < 4; k++)
        if (c[k] == c[(k + 1) % 4] || deviation(xs, ys, n, c[k], c[(k + 1) % 4]) > thresh) return 0;
    // Start the contour at the first corner and close it again.
    const int start = c[0];
    std::rotate(xs, xs + start, xs + n);
    std::rotate(ys, ys + start, ys + n);
    xs[n] = xs[0];
    ys[n] = ys[0];
    int order[4];
    for (int k = 0; k < 4; k++) order[k] = (c[k] - start + n) % n;
    // Corners run round the contour in its order.
    if (!(order[0] < order[1] && order[1] < order[2] && order[2] < order[3])) return 0;
    for (int k = 0; k < 4; k++) corner[k] = order[k];
    corner[4] = n;
    return 1;
}
