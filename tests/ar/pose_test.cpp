/*
 * Checks the marker pose solvers against corner positions computed from known poses. markerPose
 * builds a true marker-to-camera matrix, exactDetection projects the square's corners through
 * arParam into an ARMarkerInfo, and the solver's matrix is then compared with the truth by angle
 * and by distance. Corners are used exact, nudged by small repeatable offsets or laid on one line;
 * the last test takes them from the detector run on rendered frames instead. The camera and the
 * fitting mode are globals, so the fixture calls resetAr around each test and sets the test camera
 * before anything is projected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ar/detect.h"
#include "ar/detector_modes.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "ar/table_plane.h"
#include "ar_test_support.h"
#include "harness/pose_error.h"

namespace {

const double CENTER[2] = {0.0, 0.0};

// A detection whose vertices are the exact projections of the pose's corners,
// numbered so that the pattern's top-left is vertex[(4 - dir) % 4].
ARMarkerInfo exactDetection(const double pose[3][4], double width, int dir)
{
    ARMarkerInfo info = {};
    info.id = 0;
    info.dir = dir;
    info.cf = 1.0;
    const double h = width / 2.0;
    // Top-left, top-right, bottom-right, bottom-left in the marker's own frame, where y points up
    // the print and z is 0. With z at 0 the pose's third column drops out of the sum below.
    const double model[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    for (int k = 0; k < 4; k++) {
        double X[3];
        for (int r = 0; r < 3; r++) X[r] = pose[r][0] * model[k][0] + pose[r][1] * model[k][1] + pose[r][3];
        // With dir 1 the top-left corner (k = 0) goes to vertex[3] and the top-right (k = 1) to
        // vertex[0]. Adding 4 before the remainder keeps the index from going negative when k is
        // less than dir.
        double *v = info.vertex[(4 + k - dir) % 4];
        // Dividing by the depth X[2] gives pixels, so the pose must keep the corners in front of
        // the camera. No lens distortion is applied: these are ideal coordinates.
        v[0] = (arParam.mat[0][0] * X[0] + arParam.mat[0][1] * X[1] + arParam.mat[0][2] * X[2]) / X[2];
        v[1] = (arParam.mat[1][1] * X[1] + arParam.mat[1][2] * X[2]) / X[2];
    }
    return info;
}

class PoseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that it cannot undo the camera set after it; exactDetection
        // reads arParam directly.
        resetAr();
        useTestCamera();
    }
    void TearDown() override { resetAr(); }
};

// Position in the camera frame, tilt and spin in degrees, and the side of the square in the
// position's units.
struct PoseCase {
    double x, y, z, tilt, spin, width;
};

// Each case seen with exact corners in every dir; solve(info, width, truth, T)
// gives the pose and its error.
template <typename Solve>
void expectExactPoses(const std::vector<PoseCase> &cases, double translationMax, Solve solve)
{
    for (const PoseCase &c : cases) {
        double truth[3][4];
        markerPose(c.x, c.y, c.z, c.tilt, c.spin, truth);
        for (int dir = 0; dir < 4; dir++) {
            const ARMarkerInfo info = exactDetection(truth, c.width, dir);
            double T[3][4];
            const double err = solve(info, c.width, truth, T);
            // The solvers return -1 on failure, which would pass the upper limit alone; this lower
            // one catches it.
            EXPECT_GE(err, 0.0);
            EXPECT_LT(err, 1e-8);
            EXPECT_LT(rotationErrorDeg(T, truth), 1e-4) << c.z << " tilt " << c.tilt << " dir " << dir;
            EXPECT_LT(translationError(T, truth), translationMax) << c.z << " tilt " << c.tilt << " dir " << dir;
        }
    }
}

TEST_F(PoseTest, ExactCornersGiveThePoseInEveryDir)
{
    const std::vector<PoseCase> cases = {
        {0, 0, 500, 0, 0, 80},     {40, -30, 450, 35, 20, 29.3}, {-60, 50, 600, 50, 170, 29.3},
        {10, 80, 300, 20, -95, 80}, {-90, -70, 550, 45, 260, 29.3},
    };
    expectExactPoses(cases, 1e-4, [](const ARMarkerInfo &info, double width, const double(*)[4], double T[3][4]) {
        return arGetTransMat(&info, CENTER, width, T);
    });
}

TEST_F(PoseTest, MarkerFrameIsRightHandedWithZOutOfThePrint)
{
    double truth[3][4];
    markerPose(0, 0, 500, 30, 0, truth);
    const ARMarkerInfo info = exactDetection(truth, 80.0, 1);
    double T[3][4];
    ASSERT_GE(arGetTransMat(&info, CENTER, 80.0, T), 0.0);
    // The determinant, expanded along the first row: +1 for a rotation, -1 if one axis were
    // flipped, so a left-handed frame fails here.
    const double det = T[0][0] * (T[1][1] * T[2][2] - T[1][2] * T[2][1]) -
                       T[0][1] * (T[1][0] * T[2][2] - T[1][2] * T[2][0]) +
                       T[0][2] * (T[1][0] * T[2][1] - T[1][1] * T[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-9);
    EXPECT_LT(T[2][2], 0.0) << "z points towards the camera";
    EXPECT_GT(T[0][0], 0.9) << "x runs right on screen";
    // An offset centre moves the origin: the square's centre is at center.
    const double offset[2] = {10.0, -5.0};
    double U[3][4];
    ASSERT_GE(arGetTransMat(&info, offset, 80.0, U), 0.0);
    // In U's frame the square's centre has coordinates (10, -5), so its place in the camera frame
    // is U's translation plus 10 times the x column minus 5 times the y column. That must be the
    // same point as T's translation, and since the axes do not change, T's columns serve for both.
    for (int r = 0; r < 3; r++) EXPECT_NEAR(U[r][3], T[r][3] - (T[r][0] * 10.0 - T[r][1] * 5.0), 1e-6);
}

TEST_F(PoseTest, TheBetterOfTheTwoAmbiguousPosesIsKept)
{
    // Small, far and slightly tilted: the mirrored tilt projects almost the
    // same square. With corners off by a little noise, the estimate must stay
    // near the true pose, never jump to the mirrored one (about twice the tilt away).
    const double tilts[] = {8.0, 15.0, 30.0};
    for (double tilt : tilts) {
        double truth[3][4];
        markerPose(30, -20, 600, tilt, 40, truth);
        for (int trial = 0; trial < 20; trial++) {
            ARMarkerInfo info = exactDetection(truth, 29.3, trial % 4);
            for (int k = 0; k < 4; k++) {
                // At most 0.05 px per coordinate, and dependent only on trial and k, so a failing
                // trial repeats exactly. The k terms move the four corners differently; a common
                // offset would merely shift the square.
                info.vertex[k][0] += 0.05 * std::sin(trial * 3.1 + k * 1.7);
                info.vertex[k][1] += 0.05 * std::cos(trial * 2.3 + k * 0.9);
            }
            double T[3][4];
            ASSERT_GE(arGetTransMat(&info, CENTER, 29.3, T), 0.0);
            // The limit lies about half way between the two candidates: at a tilt of 8 degrees the
            // mirrored pose is some 16 degrees from the truth, so an error under 8 means the right
            // one was kept.
            EXPECT_LT(rotationErrorDeg(T, truth), tilt) << "tilt " << tilt << " trial " << trial;
        }
    }
}

TEST_F(PoseTest, ContinuationStartsFreshFromNoPose)
{
    double truth[3][4];
    markerPose(-20, 35, 520, 40, 75, truth);
    const ARMarkerInfo info = exactDetection(truth, 29.3, 3);
    double fresh[3][4];
    const double freshErr = arGetTransMat(&info, CENTER, 29.3, fresh);
    ASSERT_GE(freshErr, 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // None of these three holds a rotation: one is all zeros, one contains a NaN and one doubles
    // every length. Each must lead to the same error as a solve that was given no previous pose.
    const double zero[3][4] = {};
    const double garbage[3][4] = {{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const double scaled[3][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
    for (const auto *prev : {&zero, &garbage, &scaled}) {
        double T[3][4];
        const double err = arGetTransMatCont(&info, *prev, CENTER, 29.3, T);
        EXPECT_NEAR(err, freshErr, 1e-9);
        EXPECT_LT(rotationErrorDeg(T, truth), 1e-4);
        EXPECT_LT(translationError(T, truth), 1e-4);
    }
}

TEST_F(PoseTest, ContinuationUpdatesInPlaceFromThePreviousPose)
{
    double truth[3][4], moved[3][4];
    markerPose(0, 0, 500, 30, 10, truth);
    markerPose(3, -2, 505, 32, 12, moved);
    double pose[3][4];
    ARMarkerInfo info = exactDetection(truth, 29.3, 0);
    ASSERT_GE(arGetTransMat(&info, CENTER, 29.3, pose), 0.0);
    info = exactDetection(moved, 29.3, 0);
    // pose is both the previous pose and the output, so the solver must be done reading it before
    // it writes. The marker has moved by (3, -2, 5) and changed by 2 degrees in tilt and in spin,
    // and the result has to match the new place.
    const double err = arGetTransMatCont(&info, pose, CENTER, 29.3, pose);
    EXPECT_GE(err, 0.0);
    EXPECT_LT(err, 1e-8);
    EXPECT_LT(rotationErrorDeg(pose, moved), 1e-4);
    EXPECT_LT(translationError(pose, moved), 1e-4);
}

TEST_F(PoseTest, DegenerateCornersLeaveTheMatrixUnwritten)
{
    ARMarkerInfo info = {};
    for (int k = 0; k < 4; k++) {
        info.vertex[k][0] = 100.0 + k;  // all on one line
        info.vertex[k][1] = 100.0 + k;
    }
    double T[3][4];
    // The fill makes a stray write visible: after both failed solves all twelve entries must still
    // be 7.
    for (auto &row : T)
        for (double &v : row) v = 7.0;
    EXPECT_EQ(arGetTransMat(&info, CENTER, 29.3, T), -1.0);
    const double zero[3][4] = {};
    EXPECT_EQ(arGetTransMatCont(&info, zero, CENTER, 29.3, T), -1.0);
    for (auto &row : T)
        for (double v : row) EXPECT_EQ(v, 7.0);
    double truth[3][4];
    markerPose(0, 0, 500, 30, 10, truth);
    const ARMarkerInfo good = exactDetection(truth, 29.3, 0);
    // The corners are good here, so the zero width alone must cause the failure.
    EXPECT_EQ(arGetTransMat(&good, CENTER, 0.0, T), -1.0) << "no width";
    EXPECT_EQ(T[0][0], 7.0);
}

TEST_F(PoseTest, ErrorIsMeasuredInTheFittingModesCoordinates)
{
    // With a distorting lens, the same corner misfit measures differently in
    // ideal and in observed pixels; both are mean squared corner distances.
    ARParam p = arParam;
    p.dist_factor[2] = 60.0;
    p.dist_factor[3] = 1.02;
    ASSERT_EQ(arInitCparam(&p), 0);
    double truth[3][4];
    markerPose(150, 100, 450, 35, 20, truth);
    ARMarkerInfo info = exactDetection(truth, 29.3, 0);
    info.vertex[0][0] += 1.0;  // one corner one pixel off
    double T[3][4];
    arFittingMode = AR_FITTING_TO_IDEAL;
    const double ideal = arGetTransMat(&info, CENTER, 29.3, T);
    arFittingMode = AR_FITTING_TO_INPUT;
    const double observed = arGetTransMat(&info, CENTER, 29.3, T);
    // Had the pose stayed at the truth, one corner off by 1 px would give 1 / 4 = 0.25 as the mean
    // over four corners. The fit can only lower that, but a pose's six degrees of freedom cannot
    // absorb the whole misfit in eight coordinates, so something stays.
    EXPECT_GT(ideal, 0.01);
    EXPECT_LT(ideal, 0.25);
    EXPECT_GT(observed, 0.0);
    EXPECT_NE(ideal, observed);
    EXPECT_NEAR(observed, ideal, ideal * 0.2);
}

TEST_F(PoseTest, PoseOnAPlaneKeepsTheGivenFaceAndFitsTheRest)
{
    const std::vector<PoseCase> cases = {{40, -30, 450, 35, 20, 29.3}, {-60, 50, 600, 50, 170, 15.0}, {0, 0, 500, 0, 0, 80}};
    expectExactPoses(cases, 1e-3, [](const ARMarkerInfo &info, double width, const double (*truth)[4], double T[3][4]) {
        // The third column of a pose is the marker's z axis in camera coordinates, here the
        // plane's normal. With it given, the turn about that normal and the position are left to
        // find.
        const double face[3] = {truth[0][2], truth[1][2], truth[2][2]};
        return arGetTransMatOnPlane(&info, CENTER, width, face, T);
    });
}

// A small square's corners a few tenths of a pixel off can tilt its own pose
// far from the table; the table's face, where the corners allow it, puts it
// back. A square truly tilted off the table keeps its own pose.
TEST_F(PoseTest, PosesSettleOnTheTableOnlyWhereTheCornersAllow)
{
    double table[3][4];
    markerPose(0, 0, 500, 45, 0, table);
    const double face[3] = {table[0][2], table[1][2], table[2][2]};
    const struct {
        const char *what;
        double tilt, width, noise;  // the marker's own tilt; the table's is 45
        bool onTable, flipsAlone;   // flipsAlone: some of its own poses lie over 10 degrees off
    } cases[] = {
        {"small, on the table, corners off", 45, 12.0, 0.4, true, true},
        {"large, on the table, corners off", 45, 40.0, 0.4, true, false},
        {"large, tilted 20 degrees off the table", 25, 40.0, 0.05, false, false},
        {"small, standing upright", 0, 12.0, 0.05, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        double truth[3][4];
        markerPose(20, -10, 500, c.tilt, 30, truth);
        int flipsBefore = 0, flipsAfter = 0, settled = 0;
        for (int trial = 0; trial < 20; trial++) {
            ARMarkerInfo info = exactDetection(truth, c.width, trial % 4);
            for (int k = 0; k < 4; k++) {
                info.vertex[k][0] += c.noise * std::sin(trial * 3.1 + k * 1.7);
                info.vertex[k][1] += c.noise * std::cos(trial * 2.3 + k * 0.9);
            }
            double T[3][4];
            double err = arGetTransMat(&info, CENTER, c.width, T);
            ASSERT_GE(err, 0.0);
            flipsBefore += rotationErrorDeg(T, truth) > 10.0;
            // T and err go in as the marker's own solution and are handed over for update, so the
            // checks after this call see the settled pose where there is one. The return value is
            // summed as a count of settled trials.
            settled += arSettleOnTable(&info, CENTER, c.width, face, T, &err);
            EXPECT_GE(err, 0.0);
            flipsAfter += rotationErrorDeg(T, truth) > 10.0;
        }
        EXPECT_EQ(flipsBefore > 0, c.flipsAlone) << flipsBefore;
        // On the table no trial may end more than 10 degrees off, even where some began so. Off
        // the table the test asks only that nothing settles: the small upright marker has flips of
        // its own, which the table is not meant to cure.
        if (c.onTable) {
            EXPECT_EQ(flipsAfter, 0);
        } else {
            EXPECT_EQ(settled, 0);
        }
    }
}

// Poses from rendered frames: the detector's corners and the pose together.
TEST_F(PoseTest, RenderedMarkersGiveAccuratePoses)
{
    const std::string path = arRepoFile("Data\\Patt\\patt.Laser");
    ASSERT_EQ(arLoadPatt(path.c_str()), 0);
    int side;
    const std::vector<unsigned char> image = markerImage(path.c_str(), 8, &side);
    const struct {
        double x, y, z, tilt, spin, width;
    } cases[] = {
        {0, 0, 450, 30, 15, 29.3}, {-80, 60, 550, 40, 100, 29.3}, {90, -50, 600, 50, 200, 29.3}, {0, 20, 500, 35, -60, 80},
    };
    for (const auto &c : cases) {
        MarkerPlacement m;
        // Only the address is stored, so image is made once before the loop and has to outlive the
        // frames drawn from it.
        m.image = &image;
        m.imageSide = side;
        m.width = c.width;
        markerPose(c.x, c.y, c.z, c.tilt, c.spin, m.pose);
        const std::vector<unsigned char> frame = renderFrame({m}, nullptr);
        // The cases are unrelated scenes, not a sequence, so the detector is reset before each
        // one.
        arDetectMarkerReset();
        ARMarkerInfo *info;
        int count;
        ASSERT_EQ(arDetectMarker(const_cast<unsigned char *>(frame.data()), 100, &info, &count), 0);
        const std::vector<ARMarkerInfo> found = withId(info, count, 0);
        // A miss or a second hit stops the test before found[0] is read.
        ASSERT_EQ(found.size(), 1u) << c.z;
        double T[3][4];
        ASSERT_GE(arGetTransMat(&found[0], CENTER, c.width, T), 0.0);
        // Corners measured in a picture are not exact, so these limits are far wider than the 1e-4
        // used for computed corners.
        EXPECT_LT(rotationErrorDeg(T, m.pose), 0.5) << c.z << " tilt " << c.tilt;
        EXPECT_LT(translationError(T, m.pose), 1.0) << c.z << " tilt " << c.tilt;
    }
}

}  // namespace
