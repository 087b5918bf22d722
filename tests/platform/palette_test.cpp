#include "platform/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "support/colour_vision.h"

namespace {

using colour_vision::distance;
using colour_vision::Lab;
using colour_vision::Viewer;
using colour_vision::NORMAL;
using colour_vision::PROTAN;
using colour_vision::DEUTAN;

Lab seen(PaletteRgb c, Viewer viewer)
{
    return colour_vision::seen(c.r, c.g, c.b, viewer);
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
