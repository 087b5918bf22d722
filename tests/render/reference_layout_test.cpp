/*
 * Checks how a fixed bench is drawn when its places come from a layout rather than from markers.
 * The tests make the laser seen, fill elementTable and trace beamPaths through loadDenisyukLayout,
 * render a frame, and look for colours where the camera projects points taken from those same
 * globals.
 */
#include "render_fixture.h"

#include <cmath>

#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

using ReferenceLayoutSceneTest = RenderTest;

bool isTarget(int element)
{
    return element == MK_OBJECT || element == MK_HOLOGRAM_1 || element == MK_HOLOGRAM_2;
}

// The Denisyuk bench of the shipped layout file, as the frame update fills
// the element table in reference-layout mode.
void loadDenisyukLayout()
{
    // The order matters: opticalModel selects the layout, the element table is filled for it, and
    // the beams are traced through that table after the reset.
    opticalModel = 1;
    updateElementPositions();
    resetBeams();
    traceBeams();
}

TEST_F(ReferenceLayoutSceneTest, BeamPixelsAlongEveryTracedSegmentUpToTheFirstTarget)
{
    seeLaser();
    loadDenisyukLayout();
    ASSERT_GT(beamPaths[0].vertexCount, 3) << "the layout file sends the beam through its bench";
    GlPixels frame = renderFrame("layout_denisyuk_beams");
    for (int b = 0; b < 2; b++) {
        const BeamPath &path = beamPaths[b];
        for (int k = 1; k < path.vertexCount; k++) {
            const double *p = path.stateAt[k - 1].position;
            const double *q = path.stateAt[k].position;
            // Samples start at 8 mm and stay below length - 8: a 50 mm segment is tested at 8, 18,
            // 28 and 38 mm, one of 16 mm or less not at all.
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            // Cones stop 5 mm short of an ordinary element; sample between.
            for (double t = 8; t < length - 8; t += 10) {
                const double point[3] = {p[0] + (q[0] - p[0]) * t / length,
                                         p[1] + (q[1] - p[1]) * t / length, 60};
                EXPECT_GT(countNear(frame, point, 2, BEAM_RED), 0)
                    << "beam " << b << " segment " << k << " at " << t << " mm";
            }
            // Tested after the samples, so the segment that reaches the target is still checked;
            // the break ends this beam only.
            if (isTarget(path.elementAt[k]))
                break;
        }
    }
}

TEST_F(ReferenceLayoutSceneTest, ModelsStandWhereTheLayoutPutsThemNotOnTheirMarkers)
{
    seeLaser();
    // Has to follow seeLaser, which switches the laser on.
    laserOn = false;
    loadDenisyukLayout();
    for (int i : {MK_MIRROR_1, MK_MIRROR_2, MK_OBJECT_LENS_1, MK_HOLOGRAM_1}) {
        giveModel(i, "magenta_box.mqo");
        placeMarker(i, -200, 40 + 30 * i, 0);
    }
    GlPixels frame = renderFrame("layout_denisyuk_models");
    // Mirror 1 too: the layout stands it 2 mm off the laser's axis.
    for (int i : {MK_MIRROR_1, MK_MIRROR_2, MK_OBJECT_LENS_1, MK_HOLOGRAM_1}) {
        SCOPED_TRACE(i);
        const double centre[3] = {elementTable[i].x, elementTable[i].y, 10};
        // Radius 3 gives a 7x7 patch, so more than 30 of its 49 pixels must be magenta.
        EXPECT_GT(countNear(frame, centre, 3, MODEL_MAGENTA), 30);
        const double marker[3] = {-200, 40.0 + 30 * i, 10};
        EXPECT_EQ(countNear(frame, marker, 8, MODEL_MAGENTA), 0);
    }
    // An element at exactly x = 0 is off the bench and not drawn.
    elementTable[MK_MIRROR_1].x = 0.0;
    frame = renderFrame("layout_denisyuk_models_on_axis");
    const double onAxis[3] = {0, elementTable[MK_MIRROR_1].y, 10};
    EXPECT_EQ(countNear(frame, onAxis, 8, MODEL_MAGENTA), 0);
}

TEST_F(ReferenceLayoutSceneTest, TheShippedModelsStandOnTheBenchWithTheLightThroughThem)
{
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_hasModel)
            loadModel(i, gMarkerObjects[i].m_mqoName, gMarkerObjects[i].m_modelScale);
    seeLaser();
    loadDenisyukLayout();
    GlPixels frame = renderFrame("layout_denisyuk_shipped_models");
    // Something of every model the bench draws covers its element's place.
    for (int i : {MK_MIRROR_2, MK_OBJECT_LENS_1, MK_HOLOGRAM_1, MK_OBJECT}) {
        SCOPED_TRACE(i);
        const double base[3] = {elementTable[i].x, elementTable[i].y, 5};
        double x, y;
        project(base, x, y);
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        const int area = 11 * 11;
        // The patch has 121 pixels and area / 2 is 60, so at most 59 may show background. Counting
        // background keeps the check independent of the models' own colours.
        EXPECT_LT(countInRect(frame, cx - 5, cy - 5, cx + 5, cy + 5, BACKGROUND), area / 2);
    }
    EXPECT_GT(count(frame, BEAM_RED), 500);
}

}  // namespace
