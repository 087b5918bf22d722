#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ar/border_edges.h"
#include "ar/param.h"
#include "tests/ar/ar_test_support.h"

namespace {

const double INK = 30.0, PAPER = 220.0;

// A black square turned by turn degrees about (cx, cy), its edges blurred by a
// Gaussian of sigma px, on paper, with noise of 3 grey levels; corners in order
// round it.
std::vector<unsigned char> blurredSquare(double cx, double cy, double side, double turn, double sigma, double x[4],
                                         double y[4])
{
    const double c = std::cos(turn * M_PI / 180.0), s = std::sin(turn * M_PI / 180.0);
    const double unit[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int i = 0; i < 4; i++) {
        x[i] = cx + side * (c * unit[i][0] - s * unit[i][1]);
        y[i] = cy + side * (s * unit[i][0] + c * unit[i][1]);
    }
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<unsigned char> frame((size_t)arParam.xsize * arParam.ysize * 3);
    for (int py = 0; py < arParam.ysize; py++)
        for (int px = 0; px < arParam.xsize; px++) {
            // Ink is the product of the four half-planes' blurred steps: exact
            // along the edges, where the fit looks.
            double ink = 1.0;
            for (int i = 0; i < 4; i++) {
                const int j = (i + 1) % 4;
                const double ex = x[j] - x[i], ey = y[j] - y[i], len = std::hypot(ex, ey);
                const double depth = ((px - x[i]) * -ey + (py - y[i]) * ex) / len;
                ink *= 0.5 * std::erfc(-depth / (sigma * std::sqrt(2.0)));
            }
            const double g = std::clamp(PAPER + (INK - PAPER) * ink + noise(rng), 0.0, 255.0);
            for (int k = 0; k < 3; k++) frame[((size_t)py * arParam.xsize + px) * 3 + k] = (unsigned char)std::lround(g);
        }
    return frame;
}

TEST(BorderEdges, CornersAndBlurComeBackFromTheEdgesOfSmallSquares)
{
    useTestCamera();
    const struct {
        double side, turn, sigma;
    } cases[] = {{14.0, 10.0, 0.3}, {16.0, 30.0, 1.0}, {24.0, 5.0, 0.7}, {40.0, 40.0, 1.2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " sigma " << c.sigma);
        double x[4], y[4];
        const std::vector<unsigned char> frame = blurredSquare(320.3, 240.6, c.side, c.turn, c.sigma, x, y);
        // The detector's corners, each off by most of a pixel.
        const double off[4][2] = {{0.6, -0.4}, {-0.5, 0.5}, {0.4, 0.6}, {-0.6, -0.3}};
        double gx[4], gy[4];
        for (int i = 0; i < 4; i++) gx[i] = x[i] + off[i][0], gy[i] = y[i] + off[i][1];
        ARBorderFit fit;
        ASSERT_EQ(arFitBorderEdges(frame.data(), gx, gy, &fit), 0);
        for (int i = 0; i < 4; i++) EXPECT_LT(std::hypot(fit.x[i] - x[i], fit.y[i] - y[i]), 0.2) << "corner " << i;
        EXPECT_NEAR(fit.sigma, c.sigma, 0.15);
    }
}

TEST(BorderEdges, FlatGreyHasNoEdgesToFit)
{
    useTestCamera();
    const std::vector<unsigned char> frame((size_t)arParam.xsize * arParam.ysize * 3, 128);
    const double x[4] = {300, 320, 320, 300}, y[4] = {230, 230, 250, 250};
    ARBorderFit fit;
    EXPECT_EQ(arFitBorderEdges(frame.data(), x, y, &fit), -1);
}

}  // namespace
