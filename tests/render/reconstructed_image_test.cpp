/*
 * Checks when and where the holographic image of the object is drawn, one parameter set per
 * condition. A case lays laser, optional lens and plate, traces the beams and renders twice, with
 * the recorded spacings and with them zeroed. The pixels that differ between the two frames are
 * the image, and they must all lie around the point reconstructImagePoint gives.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "evaluation/fringes.h"
#include "evaluation/setup_evaluation.h"
#include "markers/marker_table.h"
#include "optics/beam_trace.h"
#include "optics/element_table.h"
#include "optics/live_variables.h"

namespace {

using ReconstructedImageTest = RenderTest;

const double PLATE_Y = 230;

// Pixels of the rectangle that differ between two frames.
int differing(const GlPixels &a, const GlPixels &b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); x++) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            // The three channel differences are summed: 10 on each channel gives 30 and still
            // counts as equal, 31 in total does not.
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30 ? 1 : 0;
        }
    return n;
}

struct ImageCase {
    const char *name;
    bool lens;            // an objective lens widens the beam before the plate
    double plateFacing;   // degrees, marker 7's laser-relative angle
    double left, right;   // masterFringes spacings, nm
    bool laser;           // laserOn
    bool drawn;
    bool reproductionSet; // masterFringes' reproduction angle becomes 142
};

// The first case meets all conditions and the others break one. The reproduction angle is set
// under looser conditions than the image: a plate lit from the front or a single missing spacing
// stops the drawing but still sets 142.
const ImageCase CASES[] = {
    {"lit_from_behind", true, 180, 700, 800, true, true, true},
    {"laser_off", true, 180, 700, 800, false, false, false},
    {"no_recording", true, 180, 0, 0, true, false, false},
    {"beam_too_thin", false, 180, 700, 800, true, false, false},
    {"lit_from_the_front", true, 0, 700, 800, true, false, true},
    {"one_spacing_missing", true, 180, 700, 0, true, false, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const ImageCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImageCaseTest : public ReconstructedImageTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageCaseTest, TheObjectsImageAppearsWhereTheDiffractedRaysCross)
{
    const ImageCase &c = GetParam();
    giveModel(MK_OBJECT, "cyan_box.mqo");
    seeLaser();
    laserOn = c.laser;
    if (c.lens)
        placeElement(MK_OBJECT_LENS_1, 0, 120, 0);
    placeElement(MK_HOLOGRAM_1, 0, PLATE_Y, c.plateFacing);
    gMarkerObjects[MK_HOLOGRAM_1].m_laserRel.meanAngle = c.plateFacing;
    masterFringes.leftDiffractionAngle = c.left;
    masterFringes.rightDiffractionAngle = c.right;
    masterFringes.imageAngle = 20;
    resetBeams();
    traceBeams();
    // The lens takes vertex 1 when present and moves the plate to vertex 2. Without this check a
    // beam missing the plate could pass as "not drawn".
    ASSERT_EQ(beamPaths[0].elementAt[c.lens ? 2 : 1], MK_HOLOGRAM_1);

    GlPixels frame = renderFrame(std::string("image_") + c.name);
    EXPECT_EQ(masterFringes.reproductionAngle == 142.0, c.reproductionSet);
    // The same frame without a recording shows where the image was drawn.
    masterFringes.leftDiffractionAngle = 0;
    masterFringes.rightDiffractionAngle = 0;
    GlPixels plain = renderFrame(std::string("image_") + c.name + "_plain");
    if (!c.drawn) {
        EXPECT_EQ(differing(frame, plain, 0, 0, VIEW_WIDTH, VIEW_HEIGHT), 0);
        return;
    }
    // The spacings were zeroed for the plain frame and are not among reconstructImagePoint's
    // arguments, so they are put back first.
    masterFringes.leftDiffractionAngle = c.left;
    masterFringes.rightDiffractionAngle = c.right;
    double plate[3] = {0, PLATE_Y, 0};
    double point[3];
    reconstructImagePoint(plate, c.plateFacing, beamPaths[0].directionAt[2], point);
    double x, y;
    project(point, x, y);
    // The 30 pixel margin keeps the search window below from being clipped at the frame's border.
    ASSERT_TRUE(x > 30 && x < VIEW_WIDTH - 30 && y > 30 && y < VIEW_HEIGHT - 30)
        << "the fixture puts the image in view: " << x << ", " << y;
    // The box lies about the image point, no part of it more than 22 mm away.
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    const int near = differing(frame, plain, cx - 30, cy - 30, cx + 30, cy + 30);
    EXPECT_GT(near, 100);
    EXPECT_EQ(differing(frame, plain, 0, 0, VIEW_WIDTH, VIEW_HEIGHT), near) << "one image, nothing elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Plates, ImageCaseTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ImageCase> &info) { return std::string(info.param.name); });

}  // namespace
