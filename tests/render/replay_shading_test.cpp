// The replay picture from a grey view: brighter with the efficiency, flatter
// with poor visibility, grainy and milky when fogged, black with no fringes.
#include "render/replay_shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const int W = 8, H = 4;

// The mascot's left half lit (200), the rest background.
void view(std::vector<unsigned char> &grey, std::vector<unsigned char> &mask)
{
    grey.assign(W * H, 0);
    mask.assign(W * H, 0);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W / 2; x++) {
            grey[y * W + x] = 200;
            mask[y * W + x] = 1;
        }
}

ExposureOutcome outcome(double efficiency, double visibility, double fog)
{
    ExposureOutcome o = {};
    o.valid = true;
    o.efficiency = efficiency;
    o.bestEfficiency = 0.36;
    o.visibility = visibility;
    o.fog = fog;
    return o;
}

double red(const ReplayPicture &p, int x, int y)
{
    return p.rgb[(y * W + x) * 3];
}

TEST(ReplayShading, BrightnessContrastFogAndNothing)
{
    std::vector<unsigned char> grey, mask;
    view(grey, mask);
    ReplayPicture best, dim, flat, fogged, none;
    shadeReplayPicture(outcome(0.36, 1.0, 0.0), 0, grey, mask, W, H, best);
    shadeReplayPicture(outcome(0.036, 1.0, 0.0), 0, grey, mask, W, H, dim);
    shadeReplayPicture(outcome(0.36, 0.2, 0.0), 0, grey, mask, W, H, flat);
    shadeReplayPicture(outcome(0.36, 1.0, 0.8), 0, grey, mask, W, H, fogged);
    shadeReplayPicture(outcome(0.0, 0.0, 0.0), 0, grey, mask, W, H, none);

    // At the best efficiency and full visibility the mascot is as lit as the
    // view (200 of 255 in red), the background black.
    EXPECT_NEAR(red(best, 0, 0), 200, 1);
    EXPECT_EQ(red(best, W - 1, 0), 0);
    // A tenth of the efficiency: L* of 0.1 is 37.8, so 0.378 of the light.
    EXPECT_NEAR(red(dim, 0, 0), 200 * 0.378, 1.5);
    EXPECT_GT(best.meanBrightness, dim.meanBrightness);
    // Visibility 0.2: the object keeps 0.2 of its contrast over a glow of
    // 0.8 x the object's mean (200 / 255 x 0.8 = 0.627 of full scale).
    EXPECT_NEAR(red(flat, W - 1, 0), 255 * 0.8 * 200 / 255.0, 1.5);
    EXPECT_NEAR(red(flat, 0, 0) - red(flat, W - 1, 0), 0.2 * 200, 1.5);
    // Fog: milky everywhere, grey rather than the laser's red, and grainy.
    const unsigned char *p = &fogged.rgb[(W - 1) * 3];
    EXPECT_GT(p[1], 50);
    EXPECT_LT(std::abs(p[0] - p[1]), 60);
    bool grain = false;
    for (int i = W / 2; i < W; i++)
        grain |= fogged.rgb[i * 3 + 1] != fogged.rgb[(W / 2) * 3 + 1];
    EXPECT_TRUE(grain);
    // No fringes recorded: nothing at all.
    for (unsigned char c : none.rgb)
        ASSERT_EQ(c, 0);
    EXPECT_EQ(none.meanBrightness, 0.0);
}

TEST(ReplayShading, TheLaserColourTintsTheImage)
{
    std::vector<unsigned char> grey, mask;
    view(grey, mask);
    for (int colour = 0; colour < 3; colour++) {
        ReplayPicture p;
        shadeReplayPicture(outcome(0.36, 1.0, 0.0), colour, grey, mask, W, H, p);
        const unsigned char *px = &p.rgb[0];
        for (int c = 0; c < 3; c++) {
            if (c != colour) {
                EXPECT_LT(px[c], px[colour]) << "colour " << colour;
            }
        }
    }
}

}  // namespace
