// Colour is never the only sign, by the pixels drawn: the plan inset's OK
// and NG marks differ in shape in both palettes (so a grey screenshot tells
// them apart) and, with the colour-blind safe switch on, in lightness; the
// safe marker outline stands out from the table the camera films and from a
// red beam for the normal observer and for protanopia and deuteranopia;
// a ghost still to be placed and a component in place differ in shape.
#include "render_fixture.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "vcam/scene.h"
#include "vcam/virtual_camera.h"
#include "guide/guide_frame.h"
#include "guide/guide_settings.h"
#include "guide/plan_view.h"
#include "guide/reference_bench.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "optics/beam_trace.h"
#include "optics/hologram_setup.h"
#include "optics/live_variables.h"
#include "optics/reference_layout.h"
#include "platform/palette.h"
#include "support/colour_vision.h"
#include "support/scratch_dir.h"

namespace {

using colour_vision::Lab;
using colour_vision::VIEWERS;

// Where the inset's canvas lies in the window: the upper right corner, 8 px in.
const int INSET_LEFT = VIEW_WIDTH - static_cast<int>(PLAN_CANVAS_SIZE) - 8;
const int INSET_TOP = 8;

class ColourBlindTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        resetGuideState();
        gColourBlindSafe = false;
    }
    void TearDown() override
    {
        gColourBlindSafe = false;
        resetGuideState();
        RenderTest::TearDown();
    }
};

// A mark's cell: the pixels of the inset around the first glyph of legend
// line `line`, as a mask of what is not paper in grey alone (luma), and the
// mean colour of the masked pixels.
struct Cell {
    std::vector<bool> mask;
    int inked = 0;
    double rgb[3] = {0, 0, 0};
};

const int CELL_W = 8, CELL_H = 9;

Cell markCell(const GlPixels &frame, const PlanText &t)
{
    const unsigned char *paper = frame.at(INSET_LEFT + 2, INSET_TOP + static_cast<int>(t.y) + 4);
    const double paperLuma = 0.299 * paper[0] + 0.587 * paper[1] + 0.114 * paper[2];
    Cell cell;
    const int x0 = INSET_LEFT + static_cast<int>(t.x) - 1, y0 = INSET_TOP + static_cast<int>(t.y) - 8;
    for (int y = y0; y < y0 + CELL_H; y++)
        for (int x = x0; x < x0 + CELL_W; x++) {
            const unsigned char *p = frame.at(x, y);
            const bool ink = paperLuma - (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) > 40;
            cell.mask.push_back(ink);
            if (!ink)
                continue;
            cell.inked++;
            for (int k = 0; k < 3; k++)
                cell.rgb[k] += p[k] / 255.0;
        }
    for (double &c : cell.rgb)
        c /= std::max(cell.inked, 1);
    return cell;
}

int inkedIn(const Cell &c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += c.mask[y * CELL_W + x];
    return n;
}

int differingCells(const Cell &a, const Cell &b)
{
    int n = 0;
    for (size_t i = 0; i < a.mask.size(); i++)
        n += a.mask[i] != b.mask[i];
    return n;
}

}  // namespace

TEST_F(ColourBlindTest, PlanInsetMarksDifferInShapeAndWithTheSwitchInLightness)
{
    hologramMethod = 0;
    const bool verdicts[4] = {true, false, true, false};
    std::copy(verdicts, verdicts + 4, hologramSetup.checkOk);
    hologramSetup.plateReached = hologramSetup.objectReached = true;   // a bench the beams reach
    gShowPlanView = true;
    static PlanView plan;   // large: kept out of the stack
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "safe palette" : "usual palette");
        gColourBlindSafe = safe;
        updateGuide();
        buildPlanView(frameGhosts(), plan);
        const GlPixels frame = renderFrame(safe ? "plan_marks_safe" : "plan_marks_usual");
        Cell cells[4];
        for (int i = 0; i < plan.legendCount; i++)
            if (plan.legend[i].check >= 0)
                cells[plan.legend[i].check] = markCell(frame, plan.legend[i]);
        for (int i = 0; i < 4; i++)
            ASSERT_GT(cells[i].inked, 6) << "check " << i;
        // The same verdict, the same shape (a wide line's edge may fall a
        // pixel apart on another line); the other verdict another shape.
        const int differ = differingCells(cells[0], cells[1]);
        const int inked = std::max(cells[0].inked, cells[1].inked);
        EXPECT_LE(differingCells(cells[0], cells[2]) * 4, inked);
        EXPECT_LE(differingCells(cells[1], cells[3]) * 4, inked);
        // The cross reaches the upper left corner, the tick never does.
        EXPECT_EQ(inkedIn(cells[0], 0, 0, CELL_W / 2, CELL_H / 2), 0);
        EXPECT_GT(inkedIn(cells[1], 0, 0, CELL_W / 2, CELL_H / 2), 2);
        std::printf("marks (%s): OK %d px, NG %d px, %d px differ\n", safe ? "safe" : "usual", cells[0].inked,
                    cells[1].inked, differ);
        EXPECT_GE(differ * 2, inked) << "the tick and the cross differ in at least half their pixels";
        EXPECT_GE(std::abs(cells[0].inked - cells[1].inked) * 5, inked) << "and by a fifth in size";
        if (!safe)
            continue;
        // As drawn: the safe OK and NG colours, 30 % apart in L* for every viewer.
        for (auto viewer : VIEWERS) {
            const double ok = colour_vision::seen(cells[0].rgb[0], cells[0].rgb[1], cells[0].rgb[2], viewer).L;
            const double ng = colour_vision::seen(cells[1].rgb[0], cells[1].rgb[1], cells[1].rgb[2], viewer).L;
            std::printf("marks L*, viewer %d: OK %.1f, NG %.1f\n", viewer, ok, ng);
            EXPECT_GE(std::fabs(ok - ng) / std::max(ok, ng), 0.30) << "viewer " << viewer;
        }
        const PaletteRgb ok = paletteColour(COLOUR_OK);
        EXPECT_NEAR(cells[0].rgb[2], ok.b, 0.02) << "the safe blue";
    }
}

// The safe outline as drawn against every pixel of the table the virtual
// camera films (its greys and the markers' black and white) and against
// the red beam as drawn: CIE76 distances for the three viewers.
TEST_F(ColourBlindTest, SafeOutlineStandsOutFromTheTableAndARedBeam)
{
    static Scene scene;   // large: kept out of the stack
    sceneInit(&scene);
    ASSERT_EQ(sceneLoad("Data/Scenes/denisyuk.scene", &scene), 0);
    ASSERT_EQ(vcamOpen(&scene), 0);
    int w = 0, h = 0;
    vcamInqSize(&w, &h);
    std::vector<unsigned char> table(static_cast<size_t>(w) * h * 3);
    ASSERT_EQ(vcamRender(0, table.data()), 0);
    vcamClose();

    gColourBlindSafe = true;
    seeLaser();
    laserColor = 0;
    placeMarker(MK_MIRROR_1, 150, 200, 0);
    resetBeams();
    traceBeams();
    const GlPixels frame = renderFrame("outline_safe");
    const PaletteRgb want = paletteColour(COLOUR_MARKER_OUTLINE);
    std::vector<const unsigned char *> outline, beam;
    for (int y = 0; y < frame.height; y++)
        for (int x = 0; x < frame.width; x++) {
            const unsigned char *p = frame.at(x, y);
            if (std::abs(p[0] - want.r * 255) < 3 && std::abs(p[1] - want.g * 255) < 3 && std::abs(p[2] - want.b * 255) < 3)
                outline.push_back(p);
            else if (is(p, BEAM_RED) && p[0] > 150)
                beam.push_back(p);
        }
    ASSERT_GT(outline.size(), 200u);
    ASSERT_GT(beam.size(), 200u);

    for (auto viewer : VIEWERS) {
        const Lab line = colour_vision::seenPixel(outline[0], viewer);
        double fromTable = 1e9, fromBeam = 1e9;
        // The frame is BGR.
        for (size_t i = 0; i < table.size(); i += 3) {
            const unsigned char rgb[3] = {table[i + 2], table[i + 1], table[i]};
            fromTable = std::min(fromTable, colour_vision::distance(line, colour_vision::seenPixel(rgb, viewer)));
        }
        for (const unsigned char *p : beam)
            fromBeam = std::min(fromBeam, colour_vision::distance(line, colour_vision::seenPixel(p, viewer)));
        std::printf("outline, viewer %d: at least %.1f from the table, %.1f from the beam (CIE76)\n", viewer, fromTable,
                    fromBeam);
        EXPECT_GE(fromTable, 25.0) << "viewer " << viewer;
        EXPECT_GE(fromBeam, 25.0) << "viewer " << viewer;
    }
}

// Without models, a component in place is ringed solid with the word OK
// beside it; one still to be placed is ringed dashed and named with its
// error: the two differ in shape and words as well as in colour.
TEST_F(ColourBlindTest, AGhostToPlaceAndAComponentInPlaceDifferInShape)
{
    ScratchDir dir;
    const std::string layout = dir.file("layout.ini");
    FILE *f = std::fopen(layout.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("[DenyusyukuHologram]\n"
               "5番目のマーカーのx座標=-100\n5番目のマーカーのy座標=250\n5番目のマーカーの向き=0\n"
               "6番目のマーカーのx座標=100\n6番目のマーカーのy座標=250\n6番目のマーカーの向き=0\n",
               f);
    std::fclose(f);
    const char *savedLayout = referenceLayoutPath;
    referenceLayoutPath = layout.c_str();
    hologramMethod = 0;
    seeLaser();
    laserOn = false;
    placeMarker(MK_MIRROR_1, -100, 250, 0);   // in place; mirror 2 not on the table
    gMarkerObjects[MK_MIRROR_1].m_laserRel = LaserRelation{0, 0, 0, -100, 250, 0};
    gShowReferenceBench = true;
    gWarnStrayBeams = false;

    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "safe palette" : "usual palette");
        gColourBlindSafe = safe;
        updateGuide();
        ASSERT_EQ(gFrameGhosts.count, 2);
        ASSERT_TRUE(gFrameGhosts.ghost[0].inPlace);
        ASSERT_FALSE(gFrameGhosts.ghost[1].inPlace);
        const GlPixels frame = renderFrame(safe ? "rings_safe" : "rings_usual");
        const PaletteRgb inPlace = paletteColour(COLOUR_IN_PLACE), ghost = paletteColour(COLOUR_GHOST);
        auto ringPixels = [&](double x, PaletteRgb c) {
            const double centre[3] = {x, 250, 0};
            double px, py;
            project(centre, px, py);
            int n = 0;
            for (int y = static_cast<int>(py) - 40; y <= static_cast<int>(py) + 40; y++)
                for (int xx = static_cast<int>(px) - 40; xx <= static_cast<int>(px) + 40; xx++) {
                    const unsigned char *p = frame.at(xx, y);
                    n += std::abs(p[0] - c.r * 255) < 3 && std::abs(p[1] - c.g * 255) < 3 && std::abs(p[2] - c.b * 255) < 3;
                }
            return n;
        };
        const int solid = ringPixels(-100, inPlace), dashed = ringPixels(100, ghost);
        std::printf("rings (%s): in place %d px, to place %d px\n", safe ? "safe" : "usual", solid, dashed);
        EXPECT_GT(solid, 150);
        EXPECT_GT(dashed, 50);
        EXPECT_LT(dashed * 4, solid * 3) << "the dashed ring has gaps";
    }
    EXPECT_STREQ(gFrameGhosts.ghost[1].label, "mirror 2: not on the table");
    referenceLayoutPath = savedLayout;
}
