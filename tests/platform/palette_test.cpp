#include "platform/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

struct Lab {
    double L, a, b;
};

double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labF(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// CIE Lab of a colour as a viewer sees it: the normal observer, or one with
// protanopia or deuteranopia (the simulation of Vienot, Brettel and Mollon,
// in linear RGB).
enum Viewer { NORMAL, PROTAN, DEUTAN };
Lab seen(PaletteRgb c, Viewer viewer)
{
    double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    if (viewer != NORMAL) {
        const double m[2][3][3] = {
            {{0.11238, 0.88762, 0.0}, {0.11238, 0.88762, 0.0}, {0.00401, -0.00401, 1.0}},
            {{0.29275, 0.70725, 0.0}, {0.29275, 0.70725, 0.0}, {-0.02234, 0.02234, 1.0}},
        };
        const double(&k)[3][3] = m[viewer - 1];
        const double rr = k[0][0] * r + k[0][1] * g + k[0][2] * b;
        const double gg = k[1][0] * r + k[1][1] * g + k[1][2] * b;
        const double bb = k[2][0] * r + k[2][1] * g + k[2][2] * b;
        r = rr, g = gg, b = bb;
    }
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    return {116.0 * labF(y) - 16.0, 500.0 * (labF(x) - labF(y)), 200.0 * (labF(y) - labF(z))};
}

double distance(const Lab &p, const Lab &q)
{
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

class Palette : public testing::Test {
protected:
    void TearDown() override { gColourBlindSafe = false; }
};

TEST_F(Palette, OffAtStartTheUsualColours)
{
    EXPECT_FALSE(gColourBlindSafe);
    const PaletteRgb outline = paletteColour(COLOUR_MARKER_OUTLINE);
    EXPECT_EQ(outline.r, 0.0f);
    EXPECT_EQ(outline.g, 1.0f);
    EXPECT_EQ(outline.b, 0.0f);
    EXPECT_GT(paletteColour(COLOUR_OK).g, paletteColour(COLOUR_OK).r);
    EXPECT_GT(paletteColour(COLOUR_NG).r, paletteColour(COLOUR_NG).g);
}

// With the switch on, OK and NG differ in lightness by at least 30 % for
// every viewer, so a red-green colour-blind trainee tells them apart.
TEST_F(Palette, SafeVerdictsDifferInLightnessForEveryViewer)
{
    gColourBlindSafe = true;
    for (Viewer viewer : {NORMAL, PROTAN, DEUTAN}) {
        const double ok = seen(paletteColour(COLOUR_OK), viewer).L;
        const double ng = seen(paletteColour(COLOUR_NG), viewer).L;
        EXPECT_GE(std::fabs(ok - ng) / std::max(ok, ng), 0.30) << "viewer " << viewer << ": L* " << ok << " / " << ng;
    }
    // The usual red and green do not: that is what the switch is for.
    gColourBlindSafe = false;
    const double ok = seen(paletteColour(COLOUR_OK), DEUTAN).L;
    const double ng = seen(paletteColour(COLOUR_NG), DEUTAN).L;
    EXPECT_LT(std::fabs(ok - ng) / std::max(ok, ng), 0.30);
}

// The outline stands out from the table's greys and from a red beam, and a
// ghost from a ghost in place, for every viewer.
TEST_F(Palette, SafeOutlineAndGhostsStandOut)
{
    gColourBlindSafe = true;
    const PaletteRgb redBeam = {1.0f, 0.0f, 0.0f};
    for (Viewer viewer : {NORMAL, PROTAN, DEUTAN}) {
        const Lab outline = seen(paletteColour(COLOUR_MARKER_OUTLINE), viewer);
        for (float grey = 0.0f; grey <= 1.0f; grey += 0.05f)
            EXPECT_GT(distance(outline, seen({grey, grey, grey}, viewer)), 25.0) << "grey " << grey << " viewer " << viewer;
        EXPECT_GT(distance(outline, seen(redBeam, viewer)), 25.0) << "viewer " << viewer;
        EXPECT_GT(distance(seen(paletteColour(COLOUR_GHOST), viewer), seen(paletteColour(COLOUR_IN_PLACE), viewer)), 25.0)
            << "viewer " << viewer;
    }
}

TEST(ColourBlindSetting, FromTheWindowSection)
{
    const std::string path = testing::TempDir() + "/palette.ini";
    const struct {
        const char *file;
        bool wanted;
    } cases[] = {
        {"[Window]\nColourBlindSafe=1\n", true},
        {"[Window]\nColourBlindSafe = yes\n", true},
        {"[window]\nColourBlindSafe=On\n", true},
        {"[Window]\nColourBlindSafe=0\n", false},
        {"[Window]\nColourBlindSafe=maybe\n", false},
        {"[Window]\n;ColourBlindSafe=1\n", false},
        {"[Table]\nColourBlindSafe=1\n", false},
    };
    for (const auto &c : cases) {
        std::ofstream(path) << c.file;
        EXPECT_EQ(colourBlindSetting(path.c_str()), c.wanted) << c.file;
    }
    EXPECT_FALSE(colourBlindSetting((testing::TempDir() + "/none.ini").c_str()));
}

}  // namespace
