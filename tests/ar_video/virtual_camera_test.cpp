#include "vcam/virtual_camera.h"

#include "ar/detect.h"
#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "video/video_config.h"
#include "ar_video_support.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Observed pixel of a point (mm) in marker coordinates, from the ground-truth
// pose and the camera parameters: the test's own projection.
bool project(const double pose[3][4], double mx, double my, double *u, double *v)
{
    // The parameters belong to the open camera; vcamParam returns null without one, so project may
    // only run after a successful vcamOpen.
    const ARParam *p = vcamParam();
    double c[3];
    // Column 2 of the pose is left out because it multiplies the marker's z, which is 0 for every
    // point on the print.
    for (int r = 0; r < 3; r++) c[r] = pose[r][0] * mx + pose[r][1] * my + pose[r][3];
    double h[3];
    for (int r = 0; r < 3; r++) h[r] = p->mat[r][0] * c[0] + p->mat[r][1] * c[1] + p->mat[r][2] * c[2] + p->mat[r][3];
    // Tested before the division: a point at or behind the camera plane has no pixel, and u and v
    // then stay unset.
    if (h[2] <= 0.0) return false;
    // The quotients are ideal pixel positions; the lens distortion is applied last, because the
    // rendered frame shows observed positions.
    arParamIdeal2Observ(p->dist_factor, h[0] / h[2], h[1] / h[2], u, v);
    return true;
}

// Grey level (mean of B, G, R) of the pixel nearest to (u, v).
double grey(const std::vector<unsigned char> &image, double u, double v)
{
    int w, h;
    vcamInqSize(&w, &h);
    int x = static_cast<int>(std::lround(u)), y = static_cast<int>(std::lround(v));
    // A point outside the frame gives -1, which no real grey level (0 to 255) can equal.
    if (x < 0 || y < 0 || x >= w || y >= h) return -1.0;
    const unsigned char *p = &image[(static_cast<size_t>(y) * w + x) * 3];
    return (p[0] + p[1] + p[2]) / 3.0;
}

// Interior cell (row, col) of a 4 x 4 grid design is ink in the pattern file's
// orientation 0 (each grid cell is 4 x 4 pattern cells).
bool patternCellIsInk(const char *path, int row, int col)
{
    FILE *file = fopen(mapPath(path).c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    if (!file) return false;
    // The file lists 16 values per pattern row. Row 1, column 2 gives (4 + 1) * 16 + 8 + 1 = 89;
    // the extra 1 in both directions keeps the sample off the cell's first row and column.
    int value = 0, wanted = (row * 4 + 1) * 16 + col * 4 + 1;   // plane B, inside the cell
    // The format is plain text without fixed widths, so the value at index wanted is reached by
    // reading all those before it.
    for (int i = 0; i <= wanted; i++)
        if (fscanf(file, "%d", &value) != 1) break;
    fclose(file);
    return value < 128;
}

// Resetting on both sides means a test starts without an open camera even if an earlier one
// stopped at a failed assertion.
class VirtualCamera : public testing::Test {
protected:
    void SetUp() override { vcamReset(); }
    void TearDown() override { vcamReset(); }
    // Renders one frame into a buffer of the camera's own size, 3 bytes per pixel without row
    // padding. It returns a value, so it can use only EXPECT, not ASSERT, and a failed render does
    // not stop the test.
    std::vector<unsigned char> frame(long index)
    {
        int w, h;
        vcamInqSize(&w, &h);
        std::vector<unsigned char> image(static_cast<size_t>(w) * h * 3);
        EXPECT_EQ(vcamRender(index, image.data()), 0);
        return image;
    }
    Scene scene;
};

TEST_F(VirtualCamera, GroundTruthOfAMarkerStraightBelow)
{
    topViewScene(&scene, 1);
    ASSERT_EQ(vcamOpen(&scene), 0);
    double pose[3][4];
    ASSERT_EQ(vcamMarkerPose(0, 0, pose), 1);
    // Marker x = image right, marker y (towards +y on the table) = image up,
    // marker z (out of the print) = towards the camera; 500 mm in front of it.
    const double expected[3][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 500}};
    // Image y runs downwards and the camera looks down, so both y and z change sign. The result is
    // a half turn about x with determinant +1, not a mirror image.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(pose[r][c], expected[r][c], 1e-9) << r << "," << c;

    double vertex[4][2];
    ASSERT_EQ(vcamMarkerVertex(0, 0, vertex), 1);
    // Half of the 29.3 mm width is 14.65. The order is top-left, top-right, bottom-right,
    // bottom-left, the same order in which vcamMarkerVertex returns its corners.
    const double corner[4][2] = {{-14.65, 14.65}, {14.65, 14.65}, {14.65, -14.65}, {-14.65, -14.65}};
    for (int i = 0; i < 4; i++) {
        double u, v;
        ASSERT_TRUE(project(pose, corner[i][0], corner[i][1], &u, &v));
        EXPECT_NEAR(vertex[i][0], u, 1e-6);
        EXPECT_NEAR(vertex[i][1], v, 1e-6);
    }
    EXPECT_LT(vertex[0][0], vertex[1][0]);   // top-left is left of top-right
    EXPECT_LT(vertex[0][1], vertex[3][1]);   // and above bottom-left

    // The scene has one marker, so index 1 is just past the end. A bad marker or a negative frame
    // gives -1, unlike the 0 for a marker that is off the table.
    EXPECT_EQ(vcamMarkerPose(1, 0, pose), -1);
    EXPECT_EQ(vcamMarkerPose(0, -1, pose), -1);
}

TEST_F(VirtualCamera, PrintsBorderMarginAndInteriorOfThePatternInEveryTurn)
{
    topViewScene(&scene, 1);
    ASSERT_EQ(vcamOpen(&scene), 0);
    const double w = 29.3;
    // 33 degrees is added to the quarter turns so that cell edges also run across the pixel grid.
    for (double angle : {0.0, 90.0, 180.0, 270.0, 33.0}) {
        ASSERT_EQ(vcamPlaceMarker(0, 1, 10.0, -5.0, angle), 0);
        std::vector<unsigned char> image = frame(0);
        double pose[3][4], u, v;
        ASSERT_EQ(vcamMarkerPose(0, 0, pose), 1);
        // middle of the black border ring, on all four sides
        for (int side = 0; side < 4; side++) {
            // The border is a quarter of the width, so its middle lies 0.375 * 29.3 = 10.99 mm
            // from the centre. The shift of 5.86 mm along the side changes sign from one side to
            // the next.
            double along = (side % 2 ? -1 : 1) * 0.2 * w, out = 0.5 * w - 0.125 * w;
            // Sides 0 and 1 are top and bottom, 2 and 3 right and left. Side 0 samples (5.86,
            // 10.99), side 3 samples (-10.99, -5.86).
            double mx = side < 2 ? along : (side == 2 ? out : -out), my = side < 2 ? (side == 0 ? out : -out) : along;
            ASSERT_TRUE(project(pose, mx, my, &u, &v));
            EXPECT_LT(grey(image, u, v), 60.0) << "border, angle " << angle;
        }
        // white paper margin, and the table beyond
        ASSERT_TRUE(project(pose, 0.0, 0.5 * w + 0.0625 * w, &u, &v));
        EXPECT_GT(grey(image, u, v), 180.0) << "margin, angle " << angle;
        ASSERT_TRUE(project(pose, 0.0, w, &u, &v));
        EXPECT_NEAR(grey(image, u, v), 150.0, 15.0) << "table, angle " << angle;
        // every interior cell as in the pattern file, row 0 along the top
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++) {
                // The interior is half the marker's width and has four cells, so a cell is 29.3 /
                // 8 = 3.66 mm. Cell (0, 0) has its centre at (-5.49, 5.49), since marker y points
                // up while rows count down.
                double cell = w / 8.0;
                ASSERT_TRUE(project(pose, (col - 1.5) * cell, (1.5 - row) * cell, &u, &v));
                bool ink = patternCellIsInk(kTestPatterns[0], row, col);
                double g = grey(image, u, v);
                // Greys from 80 to 160 fail for ink and paper alike, so a smeared or misplaced
                // cell cannot pass by chance.
                EXPECT_TRUE(ink ? g < 80.0 : g > 160.0)
                    << "cell " << row << "," << col << " angle " << angle << " grey " << g;
            }
    }
}

TEST_F(VirtualCamera, FramesAreTheSameBytesForTheSameSeed)
{
    topViewScene(&scene, 3);
    scene.noise = 3.0;
    scene.blur = 0.8;
    scene.table = SCENE_TABLE_WOOD;
    ASSERT_EQ(vcamOpen(&scene), 0);
    // Frame 5 is rendered twice in a row: equal bytes mean the noise depends on the frame index
    // and not on how many frames were rendered before.
    std::vector<unsigned char> a = frame(5), b = frame(5), c = frame(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);                                   // new noise each frame
    // Two independent normal noises of sigma 3 differ by sigma 4.2, a mean absolute difference of
    // about 3.4, which leaves room below 5.
    EXPECT_LT(meanAbsDiff(a.data(), c.data(), a.size()), 5.0);   // but the same picture

    ASSERT_EQ(vcamOpen(&scene), 0);
    EXPECT_EQ(frame(5), a);                            // reopening changes nothing
    scene.seed = 2;
    ASSERT_EQ(vcamOpen(&scene), 0);
    EXPECT_NE(frame(5), a);
}

TEST_F(VirtualCamera, NoiseHasTheAskedSpreadAndBlurSoftensEdges)
{
    topViewScene(&scene, 1);
    ASSERT_EQ(vcamOpen(&scene), 0);
    std::vector<unsigned char> clean = frame(0);
    // Noise and blur are changed on the open camera, so both frames share the same view and differ
    // by the noise alone.
    ASSERT_EQ(vcamSetImaging(8.0, 0.0), 0);
    std::vector<unsigned char> noisy = frame(0);
    double sum = 0.0, sum2 = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < clean.size(); i++) {
        // The limits keep 40 levels, five sigmas, free at each end. Clipped pixels would shift the
        // mean and narrow the measured spread.
        if (clean[i] < 40 || clean[i] > 215) continue;   // away from clipping
        double d = static_cast<double>(noisy[i]) - clean[i];
        sum += d;
        sum2 += d * d;
        n++;
    }
    // With 100000 samples the mean of sigma 8 noise is uncertain by about 0.025, which makes the
    // bound of 0.1 below meaningful.
    ASSERT_GT(n, 100000u);
    double mean = sum / n, sigma = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.1);
    EXPECT_NEAR(sigma, 8.0, 0.3);

    // Compares each byte with the same colour channel of the pixel before it, three bytes back.
    // Bytes are promoted to int, so the difference can be negative before abs.
    auto steepestStep = [](const std::vector<unsigned char> &image) {
        int steepest = 0;
        for (size_t i = 3; i < image.size(); i++) steepest = std::max(steepest, std::abs(image[i] - image[i - 3]));
        return steepest;
    };
    ASSERT_EQ(vcamSetImaging(0.0, 1.5), 0);
    std::vector<unsigned char> blurred = frame(0);
    EXPECT_GT(steepestStep(clean), 150);   // ink next to paper
    EXPECT_LT(steepestStep(blurred), steepestStep(clean) / 2);
    EXPECT_NEAR(meanAbsDiff(blurred.data(), clean.data(), clean.size()), 0.0, 3.0);   // same picture, softer

    // A negative noise and a blur above the limit of 5 are refused.
    EXPECT_EQ(vcamSetImaging(-1.0, 0.0), -1);
    EXPECT_EQ(vcamSetImaging(0.0, 6.0), -1);
}

TEST_F(VirtualCamera, TimelineAndPlacementsMoveMarkers)
{
    topViewScene(&scene, 1);
    scene.rate = 10.0;
    ASSERT_EQ(sceneAddKey(&scene, 0, 2.0, 1, 40.0, 0.0, 0.0), 0);
    ASSERT_EQ(sceneAddKey(&scene, 0, 3.0, 0, 0.0, 0.0, 0.0), 0);
    ASSERT_EQ(vcamOpen(&scene), 0);
    double pose0[3][4], pose10[3][4], pose30[3][4];
    ASSERT_EQ(vcamMarkerPose(0, 0, pose0), 1);
    // At 10 frames per second frame 10 is at 1 s, halfway to the key at 2 s with x = 40, hence 20
    // mm. Frame 30 falls exactly on the key at 3 s that takes the marker away.
    ASSERT_EQ(vcamMarkerPose(0, 10, pose10), 1);   // t = 1 s: half way
    EXPECT_NEAR(pose10[0][3] - pose0[0][3], 20.0, 1e-9);
    EXPECT_EQ(vcamMarkerPose(0, 30, pose30), 0);   // off the table
    double vertex[4][2];
    EXPECT_EQ(vcamMarkerVertex(0, 30, vertex), 0);
    std::vector<unsigned char> gone = frame(30);
    // Ink would be far below 100 and the table is near 150. ASSERT stops at the first dark byte
    // instead of reporting every one.
    for (unsigned char value : gone) ASSERT_GT(value, 100);   // only table left

    // The placement overrides the timeline: the marker is visible in frame 30 again, where its key
    // had removed it.
    ASSERT_EQ(vcamPlaceMarker(0, 1, -30.0, 10.0, 90.0), 0);   // fixed from now on
    ASSERT_EQ(vcamMarkerPose(0, 30, pose30), 1);
    EXPECT_NEAR(pose30[0][3], -30.0, 1e-9);
    // Table y = +10 becomes -10 in camera coordinates, because camera y points down in the image.
    EXPECT_NEAR(pose30[1][3], -10.0, 1e-9);
    EXPECT_NEAR(pose30[0][1], -1.0, 1e-9);   // marker y along table -x = image left
    EXPECT_EQ(vcamPlaceMarker(1, 1, 0, 0, 0), -1);

    const double eye[3] = {0.0, -300.0, 400.0}, target[3] = {0.0, 0.0, 0.0};
    ASSERT_EQ(vcamSetCamera(eye, target, 0.0), 0);
    ASSERT_EQ(vcamMarkerPose(0, 0, pose0), 1);
    // A rotation keeps lengths, so the translation must be as long as the distance from the eye
    // (0, -300, 400) to the marker (-30, 10, 0), about 507 mm, however the camera is turned.
    EXPECT_NEAR(std::sqrt(pose0[0][3] * pose0[0][3] + pose0[1][3] * pose0[1][3] + pose0[2][3] * pose0[2][3]),
                std::sqrt(30.0 * 30.0 + 310.0 * 310.0 + 400.0 * 400.0), 1e-6);
    const double under[3] = {0.0, 0.0, -10.0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(vcamSetCamera(under, target, 0.0), -1);
    testing::internal::GetCapturedStdout();
    double again[3][4];
    ASSERT_EQ(vcamMarkerPose(0, 0, again), 1);   // the last good view is kept
    // Equal bytes, not just near values: a refused view must leave no part of itself behind.
    EXPECT_EQ(std::memcmp(again, pose0, sizeof(again)), 0);
}

TEST_F(VirtualCamera, ADesignImageFromTheCallerIsPrinted)
{
    // A 6 x 6 cell design of another toolkit: black frame, white top-left cell.
    static unsigned char design[6 * 6];
    // The scene takes only a pointer to these cells, so the array has to outlive the rendering.
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++) design[r * 6 + c] = (r == 1 && c == 1) ? 255 : 0;
    topViewScene(&scene, 1);
    scene.marker[0].design = design;
    scene.marker[0].designSize = 6;
    ASSERT_EQ(vcamOpen(&scene), 0);
    std::vector<unsigned char> image = frame(0);
    // The six cells span the whole marker, frame included, so one is 4.88 mm. Cell (1, 1) lies 1 -
    // 2.5 = -1.5 cells from the middle in x and +1.5 in y.
    double pose[3][4], u, v, cell = 29.3 / 6.0;
    ASSERT_EQ(vcamMarkerPose(0, 0, pose), 1);
    ASSERT_TRUE(project(pose, -1.5 * cell, 1.5 * cell, &u, &v));
    EXPECT_GT(grey(image, u, v), 180.0);
    ASSERT_TRUE(project(pose, 1.5 * cell, -1.5 * cell, &u, &v));
    EXPECT_LT(grey(image, u, v), 60.0);
}

TEST_F(VirtualCamera, OpeningFailsClearly)
{
    struct Case {
        void (*change)(Scene *);
        const char *message;
    };
    static const Case cases[] = {
        {[](Scene *s) { std::strcpy(s->marker[0].pattName, "Data\\Patt\\patt.Nothing"); },
         "Virtual camera: pattern file \"Data\\Patt\\patt.Nothing\" not found\n"},
        {[](Scene *s) { std::strcpy(s->cparamName, "Data\\_camera_para\\none.dat"); },
         "Virtual camera: cannot read the camera parameter file \"Data\\_camera_para\\none.dat\"\n"},
        {[](Scene *s) { s->eye[2] = -1.0; },
         "Virtual camera: the eye must be above the table (z > 0), not at z = -1\n"},
        {[](Scene *s) { s->target[2] = 1000.0; }, "Virtual camera: the camera does not see the table\n"},
        // scenes built in code get the limits of the file format
        {[](Scene *s) { s->blur = 9.0; }, "Virtual camera: bad scene: blur outside 0..5\n"},
        {[](Scene *s) { s->xsize = 0; }, "Virtual camera: bad scene: frame size outside 16..4096\n"},
        {[](Scene *s) { s->marker[0].width = 0.0; }, "Virtual camera: bad scene: marker width outside 1..500 mm\n"},
        // a frame no crop of the camera file gives: refused, not stretched
        {[](Scene *s) { s->xsize = 4096, s->ysize = 600; },
         "Virtual camera: \"" SCENE_DEFAULT_CAMERA_FILE "\": camera file of 640x480 refused for an image of 4096x600: "
         "cropped to that aspect it would keep 20 % of its height (at least 25 %); use a camera file made for this "
         "aspect\n"},
    };
    for (const Case &c : cases) {
        topViewScene(&scene, 1);
        c.change(&scene);
        testing::internal::CaptureStdout();
        EXPECT_EQ(vcamOpen(&scene), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(vcamIsOpen(), 0);
    }
    std::string shortFile = scratchDir() + "/patt.short";
    writeText(shortFile, "1 2 3\n");
    topViewScene(&scene, 1);
    std::strcpy(scene.marker[0].pattName, shortFile.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(vcamOpen(&scene), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("value 4 of 3072 is missing"), std::string::npos);

    unsigned char image[16];
    int w, h;
    double pose[3][4];
    EXPECT_EQ(vcamRender(0, image), -1);
    EXPECT_EQ(vcamInqSize(&w, &h), -1);
    EXPECT_EQ(vcamParam(), nullptr);
    EXPECT_EQ(vcamMarkerPose(0, 0, pose), -1);
    EXPECT_EQ(vcamSetImaging(1.0, 1.0), -1);
}

// The detector finds what the virtual camera films: the same ids, the same
// corners, and the pose of the ground truth.
class FilmedMarkers : public VirtualCamera {
protected:
    void SetUp() override
    {
        // The camera is reset first on the way in and last on the way out, around the detector
        // state.
        VirtualCamera::SetUp();
        arPattReset();
        arDetectMarkerReset();
        arDetectorModesReset();
    }
    void TearDown() override
    {
        arPattReset();
        arDetectMarkerReset();
        arParamReset();
        VirtualCamera::TearDown();
    }
    // Detects frame 0 and checks every marker of the scene against the truth.
    void detectAndCompare(double maxCornerPx, double maxDegrees)
    {
        ASSERT_EQ(arInitCparam(vcamParam()), 0);
        // Pattern ids count up from 0 only in an empty pattern table; that makes the id equal to
        // the scene's marker index, which the search below relies on.
        for (int m = 0; m < scene.markerNum; m++) ASSERT_EQ(arLoadPatt(scene.marker[m].pattName), m);
        std::vector<unsigned char> image = frame(0);
        ARMarkerInfo *info = nullptr;
        int count = 0;
        ASSERT_EQ(arDetectMarker(image.data(), 100, &info, &count), 0);
        for (int m = 0; m < scene.markerNum; m++) {
            SCOPED_TRACE(scene.marker[m].name);
            int found = -1;
            // Several candidates may carry the same id; the one with the highest confidence is
            // taken.
            for (int k = 0; k < count; k++)
                if (info[k].id == m && (found < 0 || info[k].cf > info[found].cf)) found = k;
            ASSERT_GE(found, 0) << "not detected";
            const ARMarkerInfo &d = info[found];
            double truth[4][2];
            ASSERT_EQ(vcamMarkerVertex(m, 0, truth), 1);
            // With dir = 1 the pattern's corner 0 is detected vertex (4 - 1 + 0) % 4 = 3, and
            // corner 1 is vertex 0.
            for (int i = 0; i < 4; i++) {
                // dir says which detected vertex is the pattern's top-left.
                const double *seen = d.vertex[(4 - d.dir + i) % 4];
                double ix, iy;
                // The detector reports undistorted corners while the ground truth is in observed
                // pixels, so the truth is converted before comparing.
                arParamObserv2Ideal(vcamParam()->dist_factor, truth[i][0], truth[i][1], &ix, &iy);
                EXPECT_NEAR(seen[0], ix, maxCornerPx) << "corner " << i;
                EXPECT_NEAR(seen[1], iy, maxCornerPx) << "corner " << i;
            }
            double centre[2] = {0.0, 0.0}, pose[3][4], expected[3][4];
            ASSERT_GE(arGetTransMat(&d, centre, scene.marker[m].width, pose), 0.0);
            ASSERT_EQ(vcamMarkerPose(m, 0, expected), 1);
            // The sum of products is the trace of the rotation between both poses, 1 + 2
            // cos(angle). Equal rotations give 3 and so 0 degrees.
            double trace = 0.0;
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++) trace += pose[r][c] * expected[r][c];
            // Rounding can push the cosine slightly above 1, where acos would return NaN; min
            // prevents that.
            double degrees = std::acos(std::min(1.0, (trace - 1.0) / 2.0)) * 180.0 / M_PI;
            EXPECT_LT(degrees, maxDegrees);
        }
        // No candidate may be taken for a pattern that is not in the scene.
        for (int k = 0; k < count; k++) EXPECT_LT(info[k].id, scene.markerNum);
    }
};

TEST_F(FilmedMarkers, EveryTurnIsDetectedWithItsDirection)
{
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(angle);
        topViewScene(&scene, 4);
        // Seen at a slant: straight from above, four corners leave the tilt
        // of a small square poorly determined for any pose estimate.
        scene.eye[1] = -250.0;
        scene.eye[2] = 450.0;
        // The extra 7 degrees per marker give four different turns in one frame; at 90 they are
        // 90, 97, 104 and 111.
        for (int m = 0; m < 4; m++) scene.marker[m].angle = angle + 7.0 * m;
        ASSERT_EQ(vcamOpen(&scene), 0);
        detectAndCompare(0.5, 1.5);
        // The next round loads its patterns again and expects ids from 0, so the table has to be
        // emptied here and not only in TearDown.
        arPattReset();
        arDetectMarkerReset();
    }
}

TEST_F(FilmedMarkers, TheDefaultDenisyukSceneShowsItsWholeBench)
{
    ASSERT_EQ(sceneLoad(AR_VIDEO_DEFAULT_SCENE, &scene), 0);
    ASSERT_EQ(vcamOpen(&scene), 0);
    // Seen obliquely from about half a metre, with noise and blur.
    detectAndCompare(1.0, 2.0);
}

}  // namespace
