// Steady poses: a still marker's drawn pose is smoothed, a moving one keeps
// up within a frame's travel, a reacquired one starts where it is seen, and
// switched off the drawing gets the tracked pose itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "markers/angle_units.h"
#include "markers/marker_table.h"
#include "markers/pose_filter.h"
#include "harness/pose_error.h"

namespace {

const double FRAME = 1.0 / 30;   // s
const int M = MK_MIRROR_1;

class PoseFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetMarkerTable();
        resetPoseFilter();
    }
    void TearDown() override
    {
        resetMarkerTable();
        resetPoseFilter();
    }
};

// Marker m seen at (x, y, z) mm in the camera frame, turned by angle degrees
// about the camera's z axis.
void see(int m, double x, double y, double z, double angle)
{
    CObject &o = gMarkerObjects[m];
    o.m_visible = 1;
    const double a = angle * RAD_PER_DEG;
    const double pose[3][4] = {
        {std::cos(a), -std::sin(a), 0, x},
        {std::sin(a), std::cos(a), 0, y},
        {0, 0, 1, z},
    };
    std::memcpy(o.m_pattTrans, pose, sizeof pose);
}

double stddev(const std::vector<double> &v)
{
    double mean = 0, sq = 0;
    for (double x : v)
        mean += x / v.size();
    for (double x : v)
        sq += (x - mean) * (x - mean) / v.size();
    return std::sqrt(sq);
}

}  // namespace

TEST_F(PoseFilterTest, StillMarkersAreSmoothedAndMovingOnesKeepUp)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.3);   // mm and degrees
    std::vector<double> rawX, drawnX, rawAngle, drawnAngle;
    for (int f = 0; f < 300; f++) {
        const double x = 10 + noise(random), angle = 30 + noise(random);
        see(M, x, -5, 400, angle);
        updateSteadyPoses(f * FRAME);
        if (f < 60)
            continue;   // settling
        rawX.push_back(x);
        drawnX.push_back(drawnPose(M)[0][3]);
        rawAngle.push_back(angle);
        drawnAngle.push_back(std::atan2(drawnPose(M)[1][0], drawnPose(M)[0][0]) * DEG_PER_RAD);
    }
    EXPECT_LT(stddev(drawnX) * 4, stddev(rawX));
    EXPECT_LT(stddev(drawnAngle) * 4, stddev(rawAngle));

    // Sliding at 100 mm/s while turning at 90 degrees/s: after a second the
    // drawn pose lags less than one frame's travel, at the centre and at the
    // corners (29.3 mm marker: 20.7 mm from the centre).
    const double speed = 100, turn = 90;
    double lag = 0, turnLag = 0;
    for (int f = 0; f < 60; f++) {
        const double t = f * FRAME;
        see(M, 10 + speed * t, -5, 400, 30 + turn * t);
        updateSteadyPoses(10 + t);
        if (f < 30)
            continue;
        lag = std::fmax(lag, translationError(drawnPose(M), gMarkerObjects[M].m_pattTrans));
        turnLag = std::fmax(turnLag, rotationErrorDeg(drawnPose(M), gMarkerObjects[M].m_pattTrans));
    }
    EXPECT_LT(lag, speed * FRAME);
    EXPECT_LT(turnLag * RAD_PER_DEG * gMarkerObjects[M].m_pattWidth / std::sqrt(2.0), speed * FRAME);
}

TEST_F(PoseFilterTest, AReacquiredMarkerStartsAtItsNewPose)
{
    for (int f = 0; f < 30; f++) {
        see(M, 0, 0, 400, 0);
        updateSteadyPoses(f * FRAME);
    }
    gMarkerObjects[M].m_visible = 0;
    updateSteadyPoses(30 * FRAME);
    // Not drawn from the filter while lost: the tracked pose stands.
    EXPECT_EQ(drawnPose(M), gMarkerObjects[M].m_pattTrans);
    see(M, 120, 40, 380, 170);
    updateSteadyPoses(31 * FRAME);
    EXPECT_EQ(translationError(drawnPose(M), gMarkerObjects[M].m_pattTrans), 0.0);
    EXPECT_LT(rotationErrorDeg(drawnPose(M), gMarkerObjects[M].m_pattTrans), 1e-5);
}

TEST_F(PoseFilterTest, SwitchedOffTheDrawingGetsTheTrackedPoseAndTurnsPastAHalfTurnSmoothly)
{
    // A marker turning steadily through 180 degrees (the quaternion's sign
    // flips on the way) is never drawn far from where it is, and settles
    // where it stops.
    double worst = 0;
    for (int f = 0; f < 150; f++) {
        see(M, 0, 0, 400, 120 + 2 * std::min(f, 90));
        updateSteadyPoses(f * FRAME);
        worst = std::fmax(worst, rotationErrorDeg(drawnPose(M), gMarkerObjects[M].m_pattTrans));
    }
    EXPECT_LT(worst, 8.0);
    EXPECT_LT(rotationErrorDeg(drawnPose(M), gMarkerObjects[M].m_pattTrans), 0.1);

    gSteadyPoses = false;
    see(M, 5, 6, 300, 10);
    updateSteadyPoses(151 * FRAME);
    EXPECT_EQ(drawnPose(M), gMarkerObjects[M].m_pattTrans);
    // Switched on again it starts afresh from the tracked pose.
    gSteadyPoses = true;
    see(M, 50, 6, 300, 10);
    updateSteadyPoses(152 * FRAME);
    EXPECT_EQ(translationError(drawnPose(M), gMarkerObjects[M].m_pattTrans), 0.0);
}
