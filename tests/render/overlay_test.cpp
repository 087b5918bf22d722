/*
 * Checks what is drawn on top of the scene: marker outlines, the power reading's text box, and
 * what the annotation flag and the mascot view switch on or off. The tests set the global state
 * that the drawing reads, render a frame through the fixture, then count pixels of a colour class
 * either around a projected table point or inside the fixed text rectangle. The line feed test is
 * the exception: it clears the buffer itself and calls drawTextBox directly.
 */
#include "render_fixture.h"

#include <GL/gl.h>
#include <cmath>

#include "render/display_flags.h"
#include "markers/angle_units.h"
#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"
#include "optics/power_polarisation.h"
#include "render/overlays.h"

namespace {

using OverlayTest = RenderTest;

// The text box in window pixels: normalised x -1.0 to -0.46 and y 0.99 to 0.91.
const int BOX_LEFT = 0;
// The edges are rounded inward so that only pixels wholly inside the box count. At 640x480 the
// right edge at 172.8 gives 171, the top edge at 2.4 gives 3 and the bottom edge at 21.6 gives 20,
// so BOX_AREA is 172 * 18 = 3096.
const int BOX_RIGHT = static_cast<int>((1 - 0.46) / 2 * VIEW_WIDTH) - 1;
const int BOX_TOP = static_cast<int>(std::ceil((1 - 0.99) / 2 * VIEW_HEIGHT));
const int BOX_BOTTOM = static_cast<int>((1 - 0.91) / 2 * VIEW_HEIGHT) - 1;
const int BOX_AREA = (BOX_RIGHT - BOX_LEFT + 1) * (BOX_BOTTOM - BOX_TOP + 1);

struct MarkerPlace {
    int index;
    double x, y, angle;
};

// Corner c (0..3) of marker index lying at place, in the laser frame.
void markerCorner(const MarkerPlace &m, int c, double p[3])
{
    // Corners are laid out about the marker's own centre, turned counter-clockwise by its angle
    // and then shifted to its place. At 90 degrees corner 0, (-half, -half), ends up at (x + half,
    // y - half).
    const double half = gMarkerObjects[m.index].m_pattWidth / 2;
    const double cx[4] = {-half, half, half, -half};
    const double cy[4] = {-half, -half, half, half};
    const double a = m.angle * RAD_PER_DEG;
    p[0] = m.x + std::cos(a) * cx[c] - std::sin(a) * cy[c];
    p[1] = m.y + std::sin(a) * cx[c] + std::cos(a) * cy[c];
    p[2] = 0;
}

TEST_F(OverlayTest, GreenOutlineOverEachVisibleMarkerAtItsProjectedCorners)
{
    // Markers without models too (dial, reset), the reset marker 80 mm wide;
    // drawn whether scene drawing is on or off.
    const MarkerPlace markers[] = {
        {MK_LASER, 0, 0, 0},
        {MK_WAVE_PLATE_ANGLE_1, 110, 160, 30},
        {MK_RESET, -120, 250, -20},
    };
    for (unsigned char annotation : {1, 0}) {
        SCOPED_TRACE(annotation);
        m_drawAnnotationFlg = annotation;
        for (const MarkerPlace &m : markers)
            placeMarker(m.index, m.x, m.y, m.angle);
        GlPixels frame = renderFrame(annotation ? "outlines" : "outlines_annotation_off");
        for (const MarkerPlace &m : markers) {
            SCOPED_TRACE(m.index);
            for (int c = 0; c < 4; c++) {
                double corner[3];
                markerCorner(m, c, corner);
                EXPECT_GT(countNear(frame, corner, 2, OUTLINE_GREEN), 0) << "corner " << c;
            }
            const double centre[3] = {m.x, m.y, 0};
            // A 9x9 pixel window at the centre must hold no green, so a filled square would fail
            // although its corners pass.
            EXPECT_EQ(countNear(frame, centre, 4, OUTLINE_GREEN), 0) << "only the outline";
        }
    }
}

TEST_F(OverlayTest, HiddenMarkersHaveNoOutline)
{
    placeMarker(MK_MIRROR_1, 50, 150, 0);
    // Must follow placeMarker, which sets the flag to 1; the pose stays valid, so only visibility
    // can suppress the outline.
    gMarkerObjects[MK_MIRROR_1].m_visible = 0;
    GlPixels frame = renderFrame("outline_hidden");
    EXPECT_EQ(count(frame, OUTLINE_GREEN), 0);
}

TEST_F(OverlayTest, PowerTextBoxOnlyForANonZeroReading)
{
    struct Case {
        double power;
        bool shown;
    };
    // The negative and the tiny reading pin the rule to "exactly zero hides the box", not to a
    // sign test or a small threshold.
    const Case cases[] = {{0.0, false}, {12.34, true}, {-3.5, true}, {1e-9, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.power);
        opticalPower = c.power;
        GlPixels frame = renderFrame("power_text");
        const int white = countInRect(frame, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_WHITE);
        const int black = countInRect(frame, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, TEXT_BLACK);
        if (c.shown) {
            EXPECT_GT(white, BOX_AREA / 2);
            EXPECT_GT(black, 100) << "the reading is written in the box";
        } else {
            EXPECT_EQ(white, 0);
            EXPECT_EQ(black, 0);
        }
    }
}

TEST_F(OverlayTest, ALineFeedWritesBelowTheFixedBox)
{
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawTextBox("first\nsecond line");
    GlPixels frame = glHarnessReadBack();
    glHarnessWritePng(frame, glHarnessOutputDir() + "/render_text_two_lines.png");
    EXPECT_GT(countInRect(frame, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_WHITE), BOX_AREA / 2);
    // Looks at rows 22 to 40. Row 21 is skipped because the box's edge at 21.6 covers part of it.
    EXPECT_GT(countInRect(frame, BOX_LEFT, BOX_BOTTOM + 2, BOX_RIGHT, BOX_BOTTOM + 20, TEXT_BLACK), 20);
    EXPECT_EQ(countInRect(frame, BOX_LEFT, BOX_BOTTOM + 2, BOX_RIGHT, BOX_BOTTOM + 20, BOX_WHITE), 0)
        << "the box does not grow with the text";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(OverlayTest, AnnotationOffLeavesOnlyOutlinesAndThePowerText)
{
    giveModel(MK_LASER, "magenta_box.mqo");
    giveModel(MK_MIRROR_1, "magenta_box.mqo");
    seeLaser();
    placeElement(MK_MIRROR_1, 100, 200, 0);
    placeElement(MK_SHIELDING_SLAB, 0, 250, 0);
    placeMarker(MK_SHIELDING_SLAB, 0, 250, 0);
    resetBeams();
    // Traced once, after the elements are placed. Both frames use the same beams, so red missing
    // from the second comes from the flag.
    traceBeams();
    opticalPower = 42.0;

    GlPixels on = renderFrame("annotation_on");
    EXPECT_GT(count(on, MODEL_MAGENTA), 100);
    EXPECT_GT(count(on, BEAM_RED), 100);

    m_drawAnnotationFlg = 0;
    gShowMascotView = 1;
    GlPixels off = renderFrame("annotation_off");
    EXPECT_EQ(count(off, MODEL_MAGENTA), 0);
    EXPECT_EQ(count(off, BEAM_RED), 0);
    EXPECT_GT(count(off, OUTLINE_GREEN), 100);
    EXPECT_GT(countInRect(off, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_WHITE), BOX_AREA / 2);
    // The mascot view belongs to the scene drawing: the background stays.
    EXPECT_TRUE(is(off.at(VIEW_WIDTH - 5, VIEW_HEIGHT - 5), BACKGROUND));
}

TEST_F(OverlayTest, MascotViewShowsTheObjectFromPlateOne)
{
    // Seen from plate 1's marker, level with the model's centre and looking
    // at it (130 mm away here), the box lands in the middle of the picture.
    giveModel(MK_OBJECT, "cyan_box.mqo");
    placeMarker(MK_HOLOGRAM_1, 20, 280, 0);
    placeMarker(MK_OBJECT, 20, 150, 0);
    // The last known poses count, seen or not.
    gMarkerObjects[MK_HOLOGRAM_1].m_visible = 0;
    gMarkerObjects[MK_OBJECT].m_visible = 0;
    gShowMascotView = 1;
    GlPixels frame = renderFrame("mascot_view");
    const unsigned char *corner = frame.at(5, VIEW_HEIGHT - 5);
    // 51 is 0.2 of 255, well apart from the usual background of about 26, so it shows that the
    // mascot view replaced the normal picture.
    EXPECT_EQ(corner[0], 51);
    EXPECT_EQ(corner[1], 51);
    EXPECT_EQ(corner[2], 51);
    EXPECT_TRUE(is(frame.at(VIEW_WIDTH / 2, VIEW_HEIGHT / 2), MODEL_CYAN));
}

}  // namespace
