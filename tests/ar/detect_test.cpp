/*
 * Checks marker detection from frame to result: first on sample images against reference figures,
 * then on rendered frames whose true corners are known. The camera and patterns are loaded before
 * detection, and a pattern's id is its load order. The detector also keeps global state between
 * calls, including markers it remembers, so tests call resetAr at their start and end, and loops
 * that need independent results call arDetectMarkerReset. The last tests rely on that memory and
 * leave it in place between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "ar/detect.h"
#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "ar_test_support.h"
#include "markers/marker_table.h"

namespace {

double dist(const double a[2], double x, double y)
{
    return std::hypot(a[0] - x, a[1] - y);
}

// The real camera frame of the toolkit's samples, 4 bytes a pixel read as B, G, R, X.
std::vector<unsigned char> realFrame()
{
    // The X byte of each pixel is dropped, so 307200 bytes become 230400. If the file is missing,
    // a failure is recorded and an all-black frame of the right size is returned, so callers can
    // still index it.
    std::vector<unsigned char> raw(320 * 240 * 4), bgr(320 * 240 * 3);
    FILE *fp = std::fopen(arTestData("320x240ABGR.raw").c_str(), "rb");
    EXPECT_NE(fp, nullptr);
    if (!fp) return bgr;
    EXPECT_EQ(std::fread(raw.data(), 1, raw.size(), fp), raw.size());
    std::fclose(fp);
    for (int i = 0; i < 320 * 240; i++)
        for (int c = 0; c < 3; c++) bgr[3 * i + c] = raw[4 * i + c];
    return bgr;
}

// Loads the sample camera, scales it to w x h and makes it current, in that order. arDetectMarker
// is given no image size, so the frame passed to it must match the size set here.
void useSampleCamera(int w, int h)
{
    ARParam p, q;
    ASSERT_EQ(arParamLoad(arTestData("camera_para.dat").c_str(), 1, &p), 0);
    ASSERT_EQ(arParamChangeSize(&p, w, h, &q), 0);
    ASSERT_EQ(arInitCparam(&q), 0);
}

// Sets up the sample camera at the frame's 320 x 240 and loads two patterns in a fixed order,
// which makes patt.hiro id 0 and patt.kanji id 1 in the tests below.
class SampleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAr();
        useSampleCamera(320, 240);
        ASSERT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 0);
        ASSERT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 1);
        frame = realFrame();
    }
    void TearDown() override { resetAr(); }
    std::vector<unsigned char> frame;
};

TEST_F(SampleFrameTest, RealFrameGivesTheToolkitsDetection)
{
    ARMarkerInfo *info;
    int count;
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    const ARMarkerInfo &m = info[0];
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(m.dir, 2);
    EXPECT_NEAR(m.cf, 0.7746, 0.005);
    EXPECT_EQ(m.area, 15968);
    EXPECT_NEAR(m.pos[0], 162.248, 0.01);
    EXPECT_NEAR(m.pos[1], 117.791, 0.01);
    const double ref[4][2] = {{153.714, 216.945}, {58.090, 91.743}, {177.050, 21.901}, {265.489, 134.286}};
    for (int i = 0; i < 4; i++) EXPECT_LT(dist(m.vertex[i], ref[i][0], ref[i][1]), 1.5) << "vertex " << i;
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(m.line[i][0] * m.line[i][0] + m.line[i][1] * m.line[i][1], 1.0, 1e-9);
        // Vertex i lies on lines i - 1 and i.
        for (int l : {(i + 3) % 4, i})
            EXPECT_NEAR(m.line[l][0] * m.vertex[i][0] + m.line[l][1] * m.vertex[i][1] + m.line[l][2], 0.0, 1e-6);
    }

    // The camera file is not this camera's, so the fit is poor for any pose;
    // ours fits at least as well as the toolkit's (16.31) and lies close to it.
    const double center[2] = {0.0, 0.0};
    double T[3][4];
    const double err = arGetTransMat(&m, center, 80.0, T);
    EXPECT_GT(err, 0.0);
    EXPECT_LT(err, 16.31);
    const double refT[3][4] = {{0.599239, 0.767285, 0.228444, 4.7265},
                               {0.792860, -0.529283, -0.302048, -4.5363},
                               {-0.110845, 0.362123, -0.925516, 189.9959}};
    // Columns 0 to 2 are the rotation and column 3 the translation, so they get separate
    // tolerances: 0.08 for rotation entries, 2.5 in the units of the marker width for the
    // position.
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) EXPECT_NEAR(T[r][c], refT[r][c], 0.08) << r << "," << c;
        EXPECT_NEAR(T[r][3], refT[r][3], 2.5) << "t" << r;
    }
}

TEST_F(SampleFrameTest, ThresholdChangesAreaAndConfidenceAsTheToolkits)
{
    const struct {
        int thresh;
        int area;
        double cf;
    } cases[] = {{50, 15681, 0.7863}, {100, 15968, 0.7746}, {150, 16195, 0.7560}};
    for (const auto &c : cases) {
        // Without the reset, the marker remembered from the previous threshold could lend its
        // confidence to this one. A higher threshold counts more pixels as dark, which is why the
        // expected area grows from case to case.
        arDetectMarkerReset();
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(frame.data(), c.thresh, &info, &count), 0);
        ASSERT_EQ(count, 1) << c.thresh;
        EXPECT_EQ(info[0].area, c.area) << c.thresh;
        EXPECT_NEAR(info[0].cf, c.cf, 0.005) << c.thresh;
        EXPECT_EQ(info[0].id, 0);
    }
}

TEST_F(SampleFrameTest, DebugImageHoldsTheBinarisedFrame)
{
    ARMarkerInfo *info;
    int count;
    EXPECT_EQ(arImage, nullptr);
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    EXPECT_EQ(arImage, nullptr) << "only written while arDebug is on";
    arDebug = 1;
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    ASSERT_NE(arImage, nullptr);
    long dark = 0, marked = 0;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            const unsigned char *p = &frame[(y * 320 + x) * 3];
            const unsigned char *d = &arImage[(y * 320 + x) * 3];
            // The outermost ring of pixels is never counted as dark, while marked counts the whole
            // image, so equality also demands that the ring stays black in the debug image.
            const bool inside = x > 0 && y > 0 && x < 319 && y < 239;
            // The threshold applies to the mean of the channels, compared as a sum: for 100 the
            // limit is 300, so (90, 100, 110) is dark and (90, 100, 111) is not.
            if (inside && p[0] + p[1] + p[2] <= 300) dark++;
            if (d[0] == 255) marked++;
            ASSERT_TRUE(d[0] == d[1] && d[1] == d[2] && (d[0] == 0 || d[0] == 255));
        }
    }
    EXPECT_EQ(marked, dark);
    arDebug = 0;
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    EXPECT_NE(arImage, nullptr) << "kept after debugging is switched off";
}

TEST_F(SampleFrameTest, OtherModesStillFindTheMarker)
{
    const struct {
        const char *name;
        int procMode, matchMode;
        double areaTolerance, vertexTolerance;
    } cases[] = {
        {"half image", AR_IMAGE_PROC_IN_HALF, AR_TEMPLATE_MATCHING_COLOR, 0.05, 2.0},
        {"BW templates", AR_IMAGE_PROC_IN_FULL, AR_TEMPLATE_MATCHING_BW, 0.0, 1.5},
    };
    for (const auto &c : cases) {
        arDetectMarkerReset();
        arImageProcMode = c.procMode;
        arTemplateMatchingMode = c.matchMode;
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
        ASSERT_EQ(count, 1) << c.name;
        EXPECT_EQ(info[0].id, 0) << c.name;
        EXPECT_EQ(info[0].dir, 2) << c.name;
        EXPECT_GT(info[0].cf, 0.6) << c.name;
        // The extra 0.5 lets a tolerance of zero mean the exact integer area. For the half image,
        // 5 % gives 798.4 + 0.5, so areas from 15170 to 16766 pass.
        EXPECT_NEAR(info[0].area, 15968, 15968 * c.areaTolerance + 0.5) << c.name;
        EXPECT_LT(dist(info[0].vertex[2], 177.050, 21.901), c.vertexTolerance) << c.name;
    }
}

TEST(DetectTest, SyntheticSampleImageGivesOneDetection)
{
    // The toolkit reports a second, empty entry here (a letter of the pattern
    // removed as nested square but kept with area 0); we report only the marker.
    resetAr();
    cv::Mat image = cv::imread(arTestData("staticimage_sample.png"), cv::IMREAD_COLOR);
    ASSERT_FALSE(image.empty());
    // The camera takes its size from the image just read, so the two cannot disagree.
    useSampleCamera(image.cols, image.rows);
    ASSERT_EQ(arLoadPatt(arTestData("patt.hiro").c_str()), 0);
    ASSERT_EQ(arLoadPatt(arTestData("patt.kanji").c_str()), 1);
    ARMarkerInfo *info;
    int count;
    // Only a pointer is passed, so the rows must follow each other without gaps, as they do in a
    // matrix fresh from imread.
    ASSERT_EQ(arDetectMarker(image.data, 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(info[0].id, 0);
    EXPECT_EQ(info[0].dir, 2);
    EXPECT_NEAR(info[0].cf, 0.9394, 0.005);
    EXPECT_EQ(info[0].area, 57125);
    EXPECT_NEAR(info[0].pos[0], 210.326, 0.01);
    const double ref[4][2] = {{348.133, 312.093}, {71.946, 313.026}, {70.770, 35.804}, {348.860, 37.262}};
    for (int i = 0; i < 4; i++) EXPECT_LT(dist(info[0].vertex[i], ref[i][0], ref[i][1]), 1.5) << "vertex " << i;
    resetAr();
}

TEST(DetectTest, RefusesWithoutCameraOrImage)
{
    resetAr();
    ARMarkerInfo *info;
    int count;
    unsigned char pixel[3] = {0, 0, 0};
    // The buffer holds a single pixel, so the call has to be refused before any frame is read from
    // it.
    EXPECT_EQ(arDetectMarker(pixel, 100, &info, &count), -1) << "no camera parameters yet";
    useTestCamera();
    EXPECT_EQ(arDetectMarker(nullptr, 100, &info, &count), -1);
    std::vector<unsigned char> blank(640 * 480 * 3, 200);
    EXPECT_EQ(arDetectMarker(blank.data(), 100, nullptr, &count), -1);
    // A frame without markers is a success with a count of 0, unlike the refusals above, which
    // return -1.
    ASSERT_EQ(arDetectMarker(blank.data(), 100, &info, &count), 0);
    EXPECT_EQ(count, 0);
    resetAr();
}

// The bench's own 25 markers, loaded in marker-index order.
class OwnMarkersTest : public ::testing::Test {
protected:
    // Loading in table order makes each detected id the index into gMarkerObjects and images. The
    // one side value is written by each call and then used for all the images.
    void SetUp() override
    {
        resetAr();
        useTestCamera();
        for (int i = 0; i < MARKER_COUNT; i++) {
            const std::string path = arRepoFile(gMarkerObjects[i].m_pattName);
            ASSERT_EQ(arLoadPatt(path.c_str()), i) << path;
            images[i] = markerImage(path.c_str(), 8, &side);
        }
    }
    void TearDown() override { resetAr(); }

    // All 25 in a 5 x 5 grid 600 mm away, tilted 20 degrees, each turned by turn x 90 + 7 degrees.
    std::vector<MarkerPlacement> layout(int turn)
    {
        // Column and row run from -2 to 2 about the middle: marker 0 is at (-144, -136) mm, marker
        // 12 at (0, 0) and marker 24 at (144, 136). Each placement points into images, so the
        // fixture's array must outlive the rendering.
        std::vector<MarkerPlacement> markers;
        for (int i = 0; i < MARKER_COUNT; i++) {
            MarkerPlacement m;
            m.image = &images[i];
            m.imageSide = side;
            m.width = gMarkerObjects[i].m_pattWidth;
            markerPose((i % 5 - 2) * 72.0, (i / 5 - 2) * 68.0, 600.0, 20.0, turn * 90.0 + 7.0, m.pose);
            markers.push_back(m);
        }
        return markers;
    }

    std::vector<unsigned char> images[MARKER_COUNT];
    int side = 0;
};

TEST_F(OwnMarkersTest, EveryMarkerHasItsIdAndDirInAllFourTurns)
{
    for (int turn = 0; turn < 4; turn++) {
        std::vector<std::vector<double>> corners;
        std::vector<unsigned char> frame = renderFrame(layout(turn), &corners);
        // Forgets the previous turn; otherwise remembered markers could supply id and dir, and the
        // patterns would not be tested in this turn.
        arDetectMarkerReset();
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
        EXPECT_EQ(count, MARKER_COUNT) << "turn " << turn;
        for (int i = 0; i < MARKER_COUNT; i++) {
            const std::vector<ARMarkerInfo> found = withId(info, count, i);
            ASSERT_EQ(found.size(), 1u) << "marker " << i << " turn " << turn;
            const ARMarkerInfo &m = found[0];
            EXPECT_GT(m.cf, 0.6) << "marker " << i << " turn " << turn;
            // The pattern's top-left corner is vertex[(4 - dir) % 4]; the
            // edge fit finds the true corners to a small fraction of a pixel.
            for (int k = 0; k < 4; k++)
                EXPECT_LT(dist(m.vertex[(4 + k - m.dir) % 4], corners[i][2 * k], corners[i][2 * k + 1]), 0.15)
                    << "marker " << i << " turn " << turn << " corner " << k;
        }
    }
}

TEST_F(OwnMarkersTest, VanishedMarkerIsReportedForExactlyTwoMoreCalls)
{
    std::vector<MarkerPlacement> one = {layout(0)[3]};
    std::vector<unsigned char> seen = renderFrame(one, nullptr);
    std::vector<unsigned char> empty = renderFrame({}, nullptr);
    ARMarkerInfo *info;
    int count;
    ASSERT_EQ(arDetectMarker(seen.data(), 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    // Copied by value, because info is set again by the calls below.
    const ARMarkerInfo last = info[0];
    ASSERT_EQ(last.id, 3);
    for (int call = 1; call <= 3; call++) {
        ASSERT_EQ(arDetectMarker(empty.data(), 100, &info, &count), 0);
        if (call <= 2) {
            ASSERT_EQ(count, 1) << "call " << call;
            EXPECT_EQ(info[0].id, 3);
            // Compared exactly, not within a tolerance: a remembered marker repeats the last
            // measurement, and nothing is measured in the empty frame.
            EXPECT_EQ(info[0].cf, last.cf);
            EXPECT_EQ(info[0].vertex[1][0], last.vertex[1][0]);
        } else {
            EXPECT_EQ(count, 0) << "gone on the third call";
        }
    }
    // Seen again and lost again: two more calls once more.
    ASSERT_EQ(arDetectMarker(seen.data(), 100, &info, &count), 0);
    ASSERT_EQ(arDetectMarker(empty.data(), 100, &info, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(OwnMarkersTest, RememberedMarkerLendsItsIdAndDir)
{
    // Puts marker 5 alone at a fixed place and tilt, so that only its spin differs between the
    // frames.
    auto placed = [&](double spin) {
        MarkerPlacement m = layout(0)[5];
        markerPose(-72.0, -68.0, 600.0, 20.0, spin, m.pose);
        return std::vector<MarkerPlacement>{m};
    };
    std::vector<std::vector<double>> corners;
    std::vector<unsigned char> frame = renderFrame(placed(7.0), &corners);
    ARMarkerInfo *info;
    int count;
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(info[0].id, 5);
    const double cf = info[0].cf;
    // Its pattern no longer matches (as when blurred) while it turns a little
    // at a time, renumbering its vertices: it keeps id and cf, and dir still
    // names the pattern's top-left corner.
    ASSERT_EQ(arDeactivatePatt(5), 1);
    // From the first 7 degrees the steps are 15, 33 and 40 degrees. Each is below 45, beyond which
    // a square's corner would be nearer to its neighbour's old place than to its own.
    for (double spin : {-8.0, 25.0, -15.0}) {
        frame = renderFrame(placed(spin), &corners);
        ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
        ASSERT_EQ(count, 1) << spin;
        EXPECT_EQ(info[0].id, 5) << spin;
        // The same cf to the last bit shows that it was carried over and not matched afresh.
        EXPECT_EQ(info[0].cf, cf) << spin;
        EXPECT_LT(dist(info[0].vertex[(4 - info[0].dir) % 4], corners[0][0], corners[0][1]), 0.5) << spin;
    }
    // Turned a quarter at once, the corners are matched by place: dir keeps
    // naming the same corner on screen (the toolkit's behaviour).
    const std::vector<double> before = corners[0];
    // The spin of 75 degrees brings each corner to about where a neighbour was. The old corners
    // had to be copied first, since renderFrame refills corners, and the check below is made
    // against that copy.
    frame = renderFrame(placed(-15.0 + 90.0), &corners);
    ASSERT_EQ(arDetectMarker(frame.data(), 100, &info, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(info[0].id, 5);
    EXPECT_LT(dist(info[0].vertex[(4 - info[0].dir) % 4], before[0], before[1]), 1.0);
}

}  // namespace
