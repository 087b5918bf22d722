// Whole frames of the shipped benches with the laser on, compared with
// pictures kept in tests/render/data: the beams' look must not drift when the
// way they are drawn changes. Float rounding may move an edge by a pixel or
// change a colour by a few levels; nothing else may differ.
#include "render_fixture.h"

#include <cstdlib>
#include <string>

#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

const int COLOUR_LEVELS = 6;   // per channel
const int EDGE_SHIFT = 1;      // pixels

bool near(const unsigned char *a, const unsigned char *b)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(a[c] - b[c]) > COLOUR_LEVELS)
            return false;
    return true;
}

// Pixels of a whose colour is found nowhere within EDGE_SHIFT of the same
// place in b.
int unexplained(const GlPixels &a, const GlPixels &b)
{
    int count = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            bool found = false;
            for (int dy = -EDGE_SHIFT; dy <= EDGE_SHIFT && !found; dy++)
                for (int dx = -EDGE_SHIFT; dx <= EDGE_SHIFT && !found; dx++) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width && v < b.height && near(a.at(x, y), b.at(u, v));
                }
            count += found ? 0 : 1;
        }
    return count;
}

struct ReferenceCase {
    const char *name;
    int opticalModel;   // the reference layout laid on the bench
};

const ReferenceCase CASES[] = {
    {"denisyuk_laser_on", 1},
    {"fresnel_laser_on", 2},
};

class ReferencePictureTest : public RenderTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferencePictureTest, FrameMatchesTheStoredPicture)
{
    const ReferenceCase &c = GetParam();
    for (int i = 0; i < MARKER_COUNT; i++)
        if (gMarkerObjects[i].m_hasModel)
            loadModel(i, gMarkerObjects[i].m_mqoName, gMarkerObjects[i].m_modelScale);
    seeLaser();
    placeMarker(MK_POWER_METER, 0, 0, 0);   // kept seen, so the layout is not cleared
    opticalModel = c.opticalModel;
    updateElementPositions();
    resetBeams();
    traceBeams();
    GlPixels frame = renderFrame(std::string("reference_") + c.name);

    GlPixels stored;
    const std::string path = std::string("tests/render/data/") + c.name + ".png";
    ASSERT_TRUE(glHarnessReadPng(path, stored)) << path;
    ASSERT_EQ(stored.width, frame.width);
    ASSERT_EQ(stored.height, frame.height);
    // Both ways: nothing lost from the stored picture, nothing added to it.
    EXPECT_EQ(unexplained(stored, frame), 0) << "pixels of the stored picture missing from the frame";
    EXPECT_EQ(unexplained(frame, stored), 0) << "pixels of the frame not in the stored picture";
}

INSTANTIATE_TEST_SUITE_P(Benches, ReferencePictureTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ReferenceCase> &info) { return std::string(info.param.name); });

}  // namespace
