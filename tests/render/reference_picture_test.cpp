// Whole frames of the shipped benches with the laser on, compared with
// pictures kept in tests/render/data: the beams' look must not drift when the
// way they are drawn changes. Float rounding may move an edge by a pixel and
// change a colour by a few levels; and where the stored picture's cones were
// built of 1 mm slices, a pixel here and there on a seam or on the outline was
// blended once more or once less (specks of a few pixels). Nothing else may
// differ: no line, cone or model moved, added or lost.
#include "render_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

const int COLOUR_LEVELS = 6;   // per channel
const int EDGE_SHIFT = 1;      // pixels
const int SPECK_SIZE = 4;      // pixels: a larger cluster of differences is a patch
const int SPECKS = 64;         // speck pixels allowed in a frame, each way

bool near(const unsigned char *a, const unsigned char *b)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(a[c] - b[c]) > COLOUR_LEVELS)
            return false;
    return true;
}

// Whether b's pixel (x, y) lies on an edge: a neighbour differs from it by
// more than a rounding could.
bool onEdge(const GlPixels &b, int x, int y)
{
    for (int dy = -EDGE_SHIFT; dy <= EDGE_SHIFT; dy++)
        for (int dx = -EDGE_SHIFT; dx <= EDGE_SHIFT; dx++) {
            const int u = x + dx, v = y + dy;
            if (u >= 0 && v >= 0 && u < b.width && v < b.height && !near(b.at(x, y), b.at(u, v)))
                return true;
        }
    return false;
}

// Whether a's pixel (x, y) has b's colour there or, on an edge of b, the
// colour of a pixel within EDGE_SHIFT of it.
bool explained(const GlPixels &a, const GlPixels &b, int x, int y)
{
    if (near(a.at(x, y), b.at(x, y)))
        return true;
    if (!onEdge(b, x, y))
        return false;
    for (int dy = -EDGE_SHIFT; dy <= EDGE_SHIFT; dy++)
        for (int dx = -EDGE_SHIFT; dx <= EDGE_SHIFT; dx++) {
            const int u = x + dx, v = y + dy;
            if (u >= 0 && v >= 0 && u < b.width && v < b.height && near(a.at(x, y), b.at(u, v)))
                return true;
        }
    return false;
}

struct Difference {
    int specks = 0;    // unexplained pixels in clusters of at most SPECK_SIZE
    int patches = 0;   // unexplained pixels in larger clusters
};

// Pixels of a that b does not explain, grouped into 8-connected clusters.
Difference difference(const GlPixels &a, const GlPixels &b)
{
    const size_t size = a.rgb.size() / 3;
    std::vector<char> bad(size, 0);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            bad[static_cast<size_t>(y) * a.width + x] = !explained(a, b, x, y);
    Difference d;
    std::vector<size_t> cluster;
    for (size_t start = 0; start < size; start++) {
        if (!bad[start])
            continue;
        bad[start] = 0;
        cluster.assign(1, start);
        for (size_t k = 0; k < cluster.size(); k++) {
            const int x = static_cast<int>(cluster[k] % a.width), y = static_cast<int>(cluster[k] / a.width);
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int u = x + dx, v = y + dy;
                    const size_t at = static_cast<size_t>(v) * a.width + u;
                    if (u >= 0 && v >= 0 && u < a.width && v < a.height && bad[at]) {
                        bad[at] = 0;
                        cluster.push_back(at);
                    }
                }
        }
        const int n = static_cast<int>(cluster.size());
        (n <= SPECK_SIZE ? d.specks : d.patches) += n;
    }
    return d;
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
    const Difference lost = difference(stored, frame);
    const Difference added = difference(frame, stored);
    EXPECT_EQ(lost.patches, 0) << "pixels of the stored picture missing from the frame";
    EXPECT_EQ(added.patches, 0) << "pixels of the frame not in the stored picture";
    EXPECT_LE(lost.specks, SPECKS);
    EXPECT_LE(added.specks, SPECKS);
}

INSTANTIATE_TEST_SUITE_P(Benches, ReferencePictureTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ReferenceCase> &info) { return std::string(info.param.name); });

}  // namespace
