/*
 * Feeds arGetRoundedSquareCorners pixel contours drawn from polygons and checks whether it sees a
 * square and where its corners lie. cutCorners makes the blunted shapes, and contourOf turns a
 * polygon into a closed chain of integer points and returns its area. Sharp and blunted squares
 * must give indices into the chain near the uncut corners, while a fifth corner or an L must be
 * refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ar/rounded_square.h"
#include "ar/square.h"

namespace {

struct Point {
    double x, y;
};

// The closed 8-connected contour of a polygon, from the middle of its first
// side when fromMiddle, else from its first vertex; closing point included.
int contourOf(const std::vector<Point> &poly, bool fromMiddle, std::vector<int> &xs, std::vector<int> &ys)
{
    xs.clear();
    ys.clear();
    const size_t n = poly.size();
    for (size_t k = 0; k < n; k++) {
        const Point a = poly[k], b = poly[(k + 1) % n];
        // One step per pixel along the longer axis moves neither coordinate by more than one,
        // which keeps the chain 8-connected. The side's end point is left to the next side, which
        // starts with it.
        const int steps = (int)std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
        for (int s = 0; s < steps; s++) {
            const int x = (int)std::lround(a.x + (b.x - a.x) * s / steps), y = (int)std::lround(a.y + (b.y - a.y) * s / steps);
            if (!xs.empty() && xs.back() == x && ys.back() == y) continue;
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    if (fromMiddle) {
        // The sharp square's first side takes 24 steps, so half is 12 and the chain then starts at
        // (22, 10).
        const size_t half = (size_t)std::ceil(std::max(std::fabs(poly[1].x - poly[0].x), std::fabs(poly[1].y - poly[0].y)) / 2);
        std::rotate(xs.begin(), xs.begin() + half, xs.end());
        std::rotate(ys.begin(), ys.begin() + half, ys.end());
    }
    // Closing after the turn makes the repeated point the new start. The resize then pads with
    // zeros, so the vectors' size no longer tells the chain's length.
    xs.push_back(xs[0]);
    ys.push_back(ys[0]);
    xs.resize(AR_CHAIN_MAX);
    ys.resize(AR_CHAIN_MAX);
    double area = 0.0;
    // The shoelace sum, whose sign depends on the direction of travel, hence the fabs. The sharp
    // square gives 24 * 24 = 576; cuts of 3 px take 4.5 off each corner and leave 558.
    for (size_t k = 0; k < n; k++) area += poly[k].x * poly[(k + 1) % n].y - poly[(k + 1) % n].x * poly[k].y;
    return (int)std::lround(std::fabs(area) / 2);
}

// A quadrilateral with every corner cut back along both its sides by cut px.
std::vector<Point> cutCorners(const std::vector<Point> &quad, double cut)
{
    std::vector<Point> out;
    for (size_t k = 0; k < quad.size(); k++) {
        const Point p = quad[k], prev = quad[(k + 3) % 4], next = quad[(k + 1) % 4];
        const double lp = std::hypot(prev.x - p.x, prev.y - p.y), ln = std::hypot(next.x - p.x, next.y - p.y);
        // The point towards the previous corner comes first, which keeps the outline in order:
        // (10, 10) cut by 3 becomes (10, 13), then (13, 10).
        out.push_back({p.x + (prev.x - p.x) * cut / lp, p.y + (prev.y - p.y) * cut / lp});
        out.push_back({p.x + (next.x - p.x) * cut / ln, p.y + (next.y - p.y) * cut / ln});
    }
    return out;
}

TEST(RoundedSquareTest, CornersRoundedByBlurStillMakeASquareAndAFifthCornerDoesNot)
{
    const std::vector<Point> square = {{10, 10}, {34, 10}, {34, 34}, {10, 34}};
    const std::vector<Point> oblique = {{10, 20}, {40, 12}, {46, 22}, {16, 30}};  // acute corners, as seen at 60 degrees
    struct Case {
        const char *what;
        std::vector<Point> shape, corners;  // corners: where the square's lie (empty: no square)
        bool fromMiddle;
    } cases[] = {
        {"square, corners cut 3 px", cutCorners(square, 3.0), square, false},
        {"square, corners cut 3 px, traced from a side's middle", cutCorners(square, 3.0), square, true},
        {"oblique square, corners cut 2 px", cutCorners(oblique, 2.0), oblique, false},
        {"sharp square", square, square, true},
        {"a corner cut half way along both sides", {{10, 10}, {34, 10}, {34, 22}, {22, 34}, {10, 34}}, {}, false},
        {"an L", {{10, 10}, {34, 10}, {34, 20}, {20, 20}, {20, 34}, {10, 34}}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> xs, ys;
        const int area = contourOf(c.shape, c.fromMiddle, xs, ys);
        int count = 0;
        while (count < AR_CHAIN_MAX && !(count > 0 && xs[count] == xs[0] && ys[count] == ys[0])) count++;
        // The scan stops at the index of the closing point, which counts too: the sharp square has
        // 4 * 24 = 96 points, so count is 97.
        count++;
        int corner[5];
        const int found = arGetRoundedSquareCorners(xs.data(), ys.data(), count, area, corner);
        ASSERT_EQ(found, c.corners.empty() ? 0 : 1);
        if (!found) continue;
        // Index 0 must be a corner even when the chain was traced from the middle of a side, so
        // the function has to turn xs and ys in place, and the turned chain must still be closed.
        EXPECT_EQ(corner[0], 0);
        EXPECT_EQ(corner[4], count - 1);
        EXPECT_EQ(xs[count - 1], xs[0]);
        EXPECT_EQ(ys[count - 1], ys[0]);
        // Each true corner has a found one within the cut.
        for (const Point &p : c.corners) {
            double nearest = 1e9;
            for (int k = 0; k < 4; k++) nearest = std::min(nearest, std::hypot(xs[corner[k]] - p.x, ys[corner[k]] - p.y));
            EXPECT_LE(nearest, 3.5) << "corner " << p.x << ", " << p.y;
        }
    }
}

}  // namespace
