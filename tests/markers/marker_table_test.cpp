/*
 * Pins the start values of the marker table and camera globals, and checks the three things that
 * change them: the threshold update, the edge angle calculation and the reset. An edge angle takes
 * two steps, first storing a detected marker's record under its index, then computing from that
 * stored record. All of this state is global, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "markers/marker_table.h"

namespace {

class MarkerTableTest : public ::testing::Test {
protected:
    void SetUp() override { resetMarkerTable(); }
    void TearDown() override { resetMarkerTable(); }
};

TEST_F(MarkerTableTest, EntriesFollowTheTableRules)
{
    for (int i = 0; i < MARKER_COUNT; i++) {
        const CObject &e = gMarkerObjects[i];
        SCOPED_TRACE(i);
        // Ids are 1000 plus the index, with two exceptions. Index 8 has to be one of them, as 1000
        // + 8 would give the excluded 1008.
        const int expectedId = i == MK_OBJECT ? 1009 : i == MK_RESET ? 1099 : 1000 + i;
        EXPECT_EQ(e.m_objectId, expectedId);
        EXPECT_NE(e.m_objectId, 1008);
        EXPECT_EQ(e.m_pattWidth, i == MK_RESET ? 80.0 : 29.3);
        EXPECT_EQ(e.m_modelScale, i == MK_OBJECT ? 0.258f : 0.64f);
        const bool none = i == MK_SWITCH || i == MK_RESET || i == MK_WAVE_PLATE_ANGLE_1 ||
                          i == MK_WAVE_PLATE_ANGLE_2 || i == MK_POLARIZER_ANGLE_1;
        EXPECT_EQ(e.m_hasModel, none ? 0 : 1);
        EXPECT_EQ(std::string(e.m_mqoName).empty(), none);
        EXPECT_EQ(e.m_pattId, -1);
        EXPECT_EQ(e.m_visible, 0);
        // Null even where m_hasModel is 1: that flag says that the entry names a model, not that
        // one is loaded.
        EXPECT_EQ(e.m_model, nullptr);
        EXPECT_EQ(e.m_pattCenter[0], 0.0);
        EXPECT_EQ(e.m_pattCenter[1], 0.0);
        // Paths keep their backslashes; some patterns lie directly in Data.
        EXPECT_EQ(std::string(e.m_pattName).rfind("Data\\", 0), 0u);
        EXPECT_EQ(std::string(e.m_pattName).find('/'), std::string::npos);
    }
    EXPECT_STREQ(gMarkerObjects[MK_PBS].m_pattName, "Data\\patt.PBS");
    EXPECT_STREQ(gMarkerObjects[MK_HOLO_MODE].m_mqoName, "Data\\nijna_HoloMode.mqo");
    EXPECT_STREQ(gMarkerObjects[MK_WAVE_PLATE_ANGLE_2].m_pattName, "Data\\Patt\\patt.WavePlate_Degree2");
}

TEST_F(MarkerTableTest, GlobalsStartAtTheirTabledValues)
{
    EXPECT_STREQ(gCameraParam.m_vconfName, "Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml");
    EXPECT_STREQ(gCameraParam.m_cparamName,
                 "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat");
    EXPECT_EQ(gCameraParam.m_thresh, 100);
    EXPECT_EQ(gCameraParam.m_count, 0);
    EXPECT_EQ(cameraCaptureFlg, 1);
    EXPECT_EQ(gFlgCameraParamUpdate, -1);
    EXPECT_EQ(gThreshUpRelative, 0);
    EXPECT_EQ(gThreshAbsolute, -1);
    EXPECT_EQ(gThreshPresets[0], 50);
    EXPECT_EQ(gThreshPresets[1], 100);
    EXPECT_EQ(gThreshPresets[2], 150);
    EXPECT_EQ(gFirstPose, 1);
    EXPECT_EQ(gCurrentImage, nullptr);
    EXPECT_EQ(m_infoSwitch, 0);
}

struct ThresholdCase {
    int start, relative, absolute;
    int expected;
};

// A relative step is added and clamped to 0..255: 254 + 2 = 256 becomes 255, and 1 - 2 = -1
// becomes 0. An absolute request above 0 replaces the sum, so 100 with step 2 and request 100
// stays 100 instead of 102.
TEST_F(MarkerTableTest, ThresholdUpdateClampsStepsAndLetsAnAbsoluteRequestWin)
{
    const ThresholdCase cases[] = {
        {254, 2, -1, 255}, {1, -2, -1, 0}, {100, 2, 100, 100}, {100, -2, -1, 98},
        {100, 0, 150, 150}, {100, 0, 0, 100},  // 0 is no absolute request
    };
    for (const ThresholdCase &c : cases) {
        SCOPED_TRACE(c.start);
        gCameraParam.m_thresh = c.start;
        gThreshUpRelative = c.relative;
        gThreshAbsolute = c.absolute;
        gFlgCameraParamUpdate = 1;
        testing::internal::CaptureStdout();
        // Despite its name the call also applies the pending requests and clears them, so each
        // request works once. The printed value is the updated one.
        gCameraParam.m_printThresh();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gCameraParam.m_thresh, c.expected);
        EXPECT_EQ(gFlgCameraParamUpdate, -1);
        EXPECT_EQ(gThreshUpRelative, 0);
        EXPECT_EQ(gThreshAbsolute, -1);
        EXPECT_EQ(out, "//// in CCameraParam :: m_printThresh() //// \n    ---- this->m_thresh = " +
                           std::to_string(c.expected) + " \n");
    }
}

// Edge j with slope m (y = m x): a = -m, b = 1; a vertical edge has b = 0.
static void setSlope(ARMarkerInfo &info, int j, double m)
{
    // An infinite slope cannot be stored as a = -m, so b becomes 0 and the sign of a keeps the
    // direction: +inf is stored as (-1, 0).
    if (std::isinf(m)) {
        info.line[j][0] = m > 0 ? -1 : 1;
        info.line[j][1] = 0;
    } else {
        info.line[j][0] = -m;
        info.line[j][1] = 1;
    }
    info.line[j][2] = 0;
}

struct EdgeCase {
    int dir;
    double slopes[4];
    double expected;  // degrees
};

// Directions 0 to 3 lead with edges 1, 0, 3 and 2, each paired with the opposite edge. The leading
// slope sets the sign: with t20 leading, -t30 counts as +t30. For vertical edges this also avoids
// inf - inf, which would be NaN.
TEST_F(MarkerTableTest, EdgeAnglePicksTheLeadingEdgeByDirection)
{
    const double t20 = std::tan(20 * M_PI / 180), t30 = std::tan(30 * M_PI / 180);
    // The slopes are averaged, not the angles, which gives about 25.2 degrees instead of 25.
    const double mean2030 = std::atan((t20 + t30) / 2) * 180 / M_PI;
    const double inf = INFINITY;
    const EdgeCase cases[] = {
        {0, {9, t20, 9, t30}, mean2030},      // m1 leads, m3 other
        {1, {t20, 9, t30, 9}, mean2030},      // m0, m2
        {2, {9, -t30, 9, -t20}, -mean2030},   // m3 leads with the sign
        {3, {t30, 9, t20, 9}, mean2030},      // m2, m0
        {0, {0, t20, 0, -t30}, mean2030},     // opposite signs: the other slope is negated
        {0, {0, -t20, 0, t30}, -mean2030},
        {1, {inf, 0, -inf, 0}, 90},           // vertical edges
        {1, {-inf, 0, inf, 0}, -90},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.dir);
        ARMarkerInfo info = {};
        info.dir = c.dir;
        for (int j = 0; j < 4; j++)
            setSlope(info, j, c.slopes[j]);
        // Storing has to come first, since computeEdgeAngle gets only the index. The memcmp below
        // demands that the whole record is kept, not just dir and the edges.
        storeMarkerInfo(MK_MIRROR_1, info);
        EXPECT_EQ(std::memcmp(&gMarkerInfo[MK_MIRROR_1], &info, sizeof info), 0);
        computeEdgeAngle(MK_MIRROR_1);
        EXPECT_NEAR(gMarkerEdgeAngle[MK_MIRROR_1], c.expected, 1e-12);
    }
}

// Members set at run time go back to their start values, which need not be 0 (pattern id -1,
// threshold 100), while table constants such as the object id stay.
TEST_F(MarkerTableTest, ResetRestoresRunTimeMembersOnly)
{
    gMarkerObjects[3].m_visible = 1;
    gMarkerObjects[3].m_pattId = 7;
    gMarkerObjects[3].m_pattTrans[0][3] = 5;
    gMarkerObjects[3].m_laserRel.x = 2;
    gCameraParam.m_thresh = 3;
    gFirstPose = 0;
    gMarkerEdgeAngle[4] = 12;
    resetMarkerTable();
    EXPECT_EQ(gMarkerObjects[3].m_visible, 0);
    EXPECT_EQ(gMarkerObjects[3].m_pattId, -1);
    EXPECT_EQ(gMarkerObjects[3].m_pattTrans[0][3], 0.0);
    EXPECT_EQ(gMarkerObjects[3].m_laserRel.x, 0.0);
    EXPECT_EQ(gMarkerObjects[3].m_objectId, 1003);
    EXPECT_EQ(gCameraParam.m_thresh, 100);
    EXPECT_EQ(gFirstPose, 1);
    EXPECT_EQ(gMarkerEdgeAngle[4], 0.0);
}

}  // namespace
