// Poses from above, as the trainer tracks them: the camera nearly straight
// down over the table, where every square's two poses fit alike. A marker on
// the table (alone or on a bench) keeps its true pose once the table is
// learnt; one tilted on purpose shows its own tilt after a while.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ar/param.h"
#include "ar/pose.h"
#include "ar/table_memory.h"
#include "harness/pose_error.h"
#include "harness/top_down.h"
#include "markers/tracking.h"
#include "tracking_fixture.h"
#include "vcam/virtual_camera.h"

namespace {

const double RATE = 30.0;        // frames/s
const long FIRST_SECOND = 30;    // frames the table may take to be learnt
const long FRAMES = 75;          // 2.5 s
const double FLIP_DEG = 5.0;

class TopDown : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        arTableMemoryForget();
        ASSERT_TRUE(loadBenchPatterns());
        ASSERT_TRUE(openBenchCamera(BENCH_CONDITIONS[BENCH_GOAL_CONDITION], false));
    }
    void TearDown() override
    {
        vcamReset();
        arTableMemoryForget();
        TrackingTest::TearDown();
    }
};

TEST_F(TopDown, NoMarkerOnTheTableIsPosedOver5DegreesOffAfterTheFirstSecond)
{
    // Fixed seeds: the bench (ar-accuracy) draws fresh ones every run.
    const struct {
        TopDownKind kind;
        unsigned seeds[4];
    } cases[] = {
        {TOP_DOWN_ONE_MARKER, {11, 12, 13, 14}},
        {TOP_DOWN_BENCH, {21, 22, 23, 24}},
    };
    long freshFlips = 0, tracked = 0;
    BenchFrame frame;
    for (const auto &c : cases) {
        for (unsigned seed : c.seeds) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            TopDownSequence seq;
            ASSERT_TRUE(topDownStart(seed, c.kind, FRAMES / RATE, seq));
            topDownTrackingStart();
            for (long f = 0; f < FRAMES; f++) {
                ASSERT_TRUE(topDownFrame(seq, f, RATE, frame));
                ASSERT_TRUE(topDownTrack(frame));
                for (int m = 0; m < MARKER_COUNT; m++) {
                    const BenchTruth &t = frame.truth[m];
                    const CObject &entry = gMarkerObjects[m];
                    if (!t.inView || !entry.m_visible) continue;
                    // The same detection posed afresh, as a single view would be.
                    double fresh[3][4];
                    if (arGetTransMat(&gMarkerInfo[m], entry.m_pattCenter, entry.m_pattWidth, fresh) >= 0.0)
                        freshFlips += rotationErrorDeg(fresh, t.pose) > FLIP_DEG;
                    if (f < FIRST_SECOND) continue;
                    tracked++;
                    EXPECT_LE(rotationErrorDeg(entry.m_pattTrans, t.pose), FLIP_DEG)
                        << "frame " << f << " marker " << m << " (tilt " << seq.tilt << ", " << seq.distance << " mm)";
                }
            }
        }
    }
    EXPECT_GT(tracked, 500);
    EXPECT_GT(freshFlips, 0) << "the views themselves flip: the table is what keeps the poses";
}

// Ideal corners of the pose (no detector), as a detection of the marker's
// pattern; each edge line through its two corners.
ARMarkerInfo projectedMarker(int marker, const double pose[3][4], double wobble)
{
    const double width = gMarkerObjects[marker].m_pattWidth;
    ARMarkerInfo info = {};
    info.id = gMarkerObjects[marker].m_pattId;
    info.cf = 0.9;
    info.area = 1000;
    const double h = width / 2.0;
    const double model[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    for (int k = 0; k < 4; k++) {
        double X[3];
        for (int r = 0; r < 3; r++) X[r] = pose[r][0] * model[k][0] + pose[r][1] * model[k][1] + pose[r][3];
        const double (*m)[4] = arParam.mat;
        const double z = m[2][0] * X[0] + m[2][1] * X[1] + m[2][2] * X[2] + m[2][3];
        // A few hundredths of a pixel that change from frame to frame, as a detector's corners do.
        info.vertex[k][0] = (m[0][0] * X[0] + m[0][1] * X[1] + m[0][2] * X[2] + m[0][3]) / z + 0.03 * std::sin(wobble + k);
        info.vertex[k][1] = (m[1][0] * X[0] + m[1][1] * X[1] + m[1][2] * X[2] + m[1][3]) / z + 0.03 * std::cos(wobble * 1.3 + k);
    }
    for (int k = 0; k < 4; k++) {
        const double *a = info.vertex[k], *b = info.vertex[(k + 1) % 4];
        const double nx = b[1] - a[1], ny = a[0] - b[0], len = std::hypot(nx, ny);
        info.line[k][0] = nx / len;
        info.line[k][1] = ny / len;
        info.line[k][2] = -(info.line[k][0] * a[0] + info.line[k][1] * a[1]);
        info.pos[0] += a[0] / 4;
        info.pos[1] += a[1] / 4;
    }
    return info;
}

// Camera-from-marker: straight down from 450 mm onto the point (x, y) of the
// table (camera frame), the marker tilted by tilt degrees about its x axis.
void poseFromAbove(double x, double y, double tilt, double pose[3][4])
{
    const double t = tilt * M_PI / 180.0;
    // Marker x along the camera's x; y up the image (camera -y); z towards the camera.
    const double R[3][3] = {{1, 0, 0}, {0, -std::cos(t), std::sin(t)}, {0, -std::sin(t), -std::cos(t)}};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) pose[r][c] = R[r][c];
    }
    pose[0][3] = x;
    pose[1][3] = y;
    pose[2][3] = 450.0;
}

// Tilted 10 degrees, a 29.3 mm square face-on at 450 mm fits the table's pose
// within the quarter pixel a single frame forgives; frame after frame it fits
// clearly worse, and the marker shows its own tilt until it lies flat again.
// Three markers lying flat keep the table meanwhile.
TEST_F(TopDown, AMarkerTiltedOnPurposeShowsItsTiltAfterAWhileAndLiesFlatAgain)
{
    topDownTrackingStart();
    const int flat[3] = {MK_MIRROR_1, MK_MIRROR_2, MK_PBS};
    const double flatAt[3][2] = {{-90, -60}, {80, 70}, {-70, 80}};
    long frame = 0;
    double pose[3][4];
    // Frames of the laser at (x, y) tilted by tilt among the flat markers.
    auto track = [&](double x, double y, double tilt) {
        ARMarkerInfo info[4];
        for (int k = 0; k < 3; k++) {
            double p[3][4];
            poseFromAbove(flatAt[k][0], flatAt[k][1], 0.0, p);
            info[k] = projectedMarker(flat[k], p, frame + 10.0 * k);
        }
        poseFromAbove(x, y, tilt, pose);
        info[3] = projectedMarker(MK_LASER, pose, frame);
        trackDetections(info, 4);
        frame++;
    };
    // Slid about the table for a second: the table is learnt.
    for (int k = 0; k < 30; k++) track(-60.0 + 4.0 * k, 30.0 - 2.0 * k, 0.0);
    double table[3];
    ASSERT_EQ(arTableMemoryFace(table), 1);
    EXPECT_LT(rotationErrorDeg(gMarkerObjects[MK_LASER].m_pattTrans, pose), 1.0);

    const struct {
        const char *what;
        double tilt;
    } phases[] = {{"tilted", 10.0}, {"flat again", 0.0}};
    for (const auto &phase : phases) {
        SCOPED_TRACE(phase.what);
        long settledAt = -1;  // the first frame from which on the pose is the true one
        for (long k = 0; k < 40; k++) {
            track(60.0, -30.0, phase.tilt);
            ASSERT_EQ(gMarkerObjects[MK_LASER].m_visible, 1);
            const bool right = rotationErrorDeg(gMarkerObjects[MK_LASER].m_pattTrans, pose) < 2.0; 
            if (!right) settledAt = -1;
            else if (settledAt < 0) settledAt = k;
        }
        EXPECT_GE(settledAt, 0) << "never shows its true pose";
        EXPECT_LE(settledAt, 20);
        if (phase.tilt > 0.0) {
            EXPECT_GT(settledAt, 0) << "a single frame does not show such a tilt";
        }
    }
    for (int k = 0; k < 3; k++) EXPECT_EQ(gMarkerObjects[flat[k]].m_visible, 1);
}

}  // namespace
