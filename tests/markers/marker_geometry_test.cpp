/*
 * Checks how poses in the camera frame become relations to the laser, marker axes, pair judgements
 * and printed reports. The tests write known poses or edge angles into the global marker table,
 * run one calculation and read the result back from that table or from captured stdout. Bench
 * markers get the laser's pose times a bench pose, so the expected relation is simply the bench
 * pose that went in. Table and report flags are shared by the whole program, so the fixture resets
 * both around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ar/util.h"
#include "markers/component_names.h"
#include "markers/marker_geometry.h"
#include "markers/report_flags.h"

namespace {

// A laser marker seen tilted from a camera half a metre away.
const double laserPose[3][4] = {
    {0.96592582628906831, 0.0, 0.25881904510252074, 12.0},
    {0.0, -1.0, 0.0, -30.0},
    {0.25881904510252074, 0.0, -0.96592582628906831, 520.0},
};

// Pose of a marker lying at (x, y, z) in the laser frame, turned by phi about Z.
void placeOnBench(CObject &entry, double x, double y, double z, double phiDegrees)
{
    const double phi = phiDegrees * M_PI / 180;
    const double bench[3][4] = {
        {std::cos(phi), -std::sin(phi), 0, x},
        {std::sin(phi), std::cos(phi), 0, y},
        {0, 0, 1, z},
    };
    // The product takes marker to laser and then laser to camera. With the factors swapped, the
    // relation tests would no longer get (x, y, z) and phi back.
    arUtilMatMul(laserPose, bench, entry.m_pattTrans);
    entry.m_visible = 1;
}

void showLaser()
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            gMarkerObjects[MK_LASER].m_pattTrans[r][c] = laserPose[r][c];
    gMarkerObjects[MK_LASER].m_visible = 1;
}

class MarkerGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetMarkerTable();
        resetReportFlags();
    }
    void TearDown() override
    {
        resetMarkerTable();
        resetReportFlags();
    }
};

// An entry's position is its marker index, so moving one would print a wrong name: the 3→13 laser
// report below shows LASER and COLLIMATE_LENS_3.
TEST_F(MarkerGeometryTest, ComponentNamesAreTheReportList)
{
    EXPECT_STREQ(componentNames[0], "SWITCH1");
    EXPECT_STREQ(componentNames[3], "LASER");
    EXPECT_STREQ(componentNames[7], "OBJECT_LENS_1");  // not hologram plate 1: reports print it so
    EXPECT_STREQ(componentNames[13], "COLLIMATE_LENS_3");
    EXPECT_STREQ(componentNames[22], "HOROGRAM_2");
    EXPECT_STREQ(componentNames[24], "SHIELDING_SLAB");
}

// The upper left 2 x 2 part of a relative rotation and the angles expected from it, in degrees.
// The sign of r01 steers thetaX, that of r10 thetaY.
struct AngleCase {
    double r00, r01, r10, r11;
    double thetaX, thetaY, mean, folded;
};

// Angles run from 0 up to 360, and the folded angle is the shorter way round: 350 becomes 360 -
// 350 = 10. For 359 and 1 a plain average would give 180, so the mean has to wrap to 0; for 181
// and 179 the plain 180 is right.
TEST_F(MarkerGeometryTest, RelationAnglesFoldAndStraddle)
{
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const double c10 = std::cos(M_PI / 18), s10 = std::sin(M_PI / 18);
    const double c1 = std::cos(M_PI / 180), s1 = std::sin(M_PI / 180);
    const AngleCase cases[] = {
        {c30, -s30, s30, c30, 30, 30, 30, 30},       // turned +30
        {c10, s10, -s10, c10, 350, 350, 350, 10},    // turned -10
        {c1, s1, s1, c1, 359, 1, 0, 0},              // straddling 0: averaged across the seam, not 180
        {c1, -s1, -s1, c1, 1, 359, 0, 0},
        {-c1, s1, s1, -c1, 181, 179, 180, 180},      // near 180 nothing wraps
        {-1, 0, 0, -1, 180, 180, 180, 180},          // r00 < 0, r01 exactly 0
        {0, 0, 0, 0, 0, 0, 0, 0},                    // degenerate rotation
    };
    for (const AngleCase &c : cases) {
        SCOPED_TRACE(c.thetaX);
        // The offset (3, 4, 12) has the exact length sqrt(9 + 16 + 144) = 13, so the distance
        // needs no tolerance below.
        const double relTrans[3][4] = {{c.r00, c.r01, 0, 3}, {c.r10, c.r11, 0, 4}, {0, 0, 1, 12}};
        CObject &target = gMarkerObjects[MK_OBJECT];
        fillRelation(target, relTrans, MK_OBJECT);
        const MarkerRelation &rel = target.m_wmatShowBaseAndTarget;
        EXPECT_EQ(rel.baseIndex, MK_LASER);
        EXPECT_EQ(rel.targetIndex, MK_OBJECT);
        EXPECT_NEAR(rel.thetaX, c.thetaX, 1e-9);
        EXPECT_NEAR(rel.thetaY, c.thetaY, 1e-9);
        EXPECT_NEAR(rel.thetaMean, c.mean, 1e-9);
        EXPECT_NEAR(rel.thetaFolded, c.folded, 1e-9);
        EXPECT_EQ(rel.relDistance, 13.0);
        // Index 1 is row 1 of column 0 and index 3 is row 0 of column 1; a row by row layout would
        // swap the two values.
        EXPECT_EQ(rel.relAxes[1], c.r10);  // stored column by column
        EXPECT_EQ(rel.relAxes[3], c.r01);
    }
}

// Both poses are in camera coordinates, so computeLaserRelation has to take the laser's tilt and
// offset out again before 120, 80, 0 and 30 degrees can reappear.
TEST_F(MarkerGeometryTest, LaserRelationPublishesPositionAndAngle)
{
    showLaser();
    CObject &mirror = gMarkerObjects[MK_MIRROR_1];
    placeOnBench(mirror, 120, 80, 0, 30);
    computeLaserRelation(mirror, MK_MIRROR_1);
    const LaserRelation &rel = mirror.m_laserRel;
    EXPECT_NEAR(rel.x, 120, 1e-9);
    EXPECT_NEAR(rel.y, 80, 1e-9);
    EXPECT_NEAR(rel.z, 0, 1e-9);
    EXPECT_NEAR(rel.distance, std::sqrt(120.0 * 120 + 80 * 80), 1e-9);
    EXPECT_NEAR(rel.meanAngle, 30, 1e-9);
    EXPECT_NEAR(rel.foldedAngle, 30, 1e-9);
    EXPECT_EQ(rel.meanAngle, mirror.m_wmatShowBaseAndTarget.thetaMean);
    EXPECT_EQ(rel.x, mirror.m_wmatShowBaseAndTarget.relPosition[0]);
}

TEST_F(MarkerGeometryTest, NothingChangesWhileLaserOrMarkerIsHidden)
{
    CObject &mirror = gMarkerObjects[MK_MIRROR_1];
    placeOnBench(mirror, 120, 80, 0, 30);
    showLaser();
    // The laser keeps its valid pose and loses just its visibility, so it is the flag that must
    // hold the calculation back.
    gMarkerObjects[MK_LASER].m_visible = 0;
    computeLaserRelation(mirror, MK_MIRROR_1);
    EXPECT_EQ(mirror.m_laserRel.x, 0.0);

    gMarkerObjects[MK_LASER].m_visible = 1;
    mirror.m_visible = 0;
    computeLaserRelation(mirror, MK_MIRROR_1);
    EXPECT_EQ(mirror.m_laserRel.x, 0.0);

    // The alignment relations keep their last values too.
    CObject &plate = gMarkerObjects[MK_HOLOGRAM_1];
    placeOnBench(plate, 10, 200, 0, 90);
    gMarkerObjects[MK_LASER].m_visible = 0;
    gMarkerObjects[0].updateLaserRelations();
    // fillRelation stores the marker's own index here, so the 0 left by the reset shows that the
    // relation was not written.
    EXPECT_EQ(plate.m_wmatShowBaseAndTarget.targetIndex, 0);
}

TEST_F(MarkerGeometryTest, UpdateLaserRelationsCoversOnlyTheFourAlignmentMarkers)
{
    showLaser();
    const int related[] = {MK_RESET, MK_OBJECT_LENS_1, MK_HOLOGRAM_1, MK_OBJECT};
    for (int i : related)
        placeOnBench(gMarkerObjects[i], 10.0 * i, 50, 0, 15);
    placeOnBench(gMarkerObjects[MK_MIRROR_2], 40, 40, 0, 15);
    gMarkerObjects[MK_OBJECT].m_visible = 0;
    // The entry used for the call does not choose the markers: it goes through MK_SWITCH, and the
    // results land in the alignment markers' entries.
    gMarkerObjects[MK_SWITCH].updateLaserRelations();
    for (int i : {MK_RESET, MK_OBJECT_LENS_1, MK_HOLOGRAM_1}) {
        const MarkerRelation &rel = gMarkerObjects[i].m_wmatShowBaseAndTarget;
        EXPECT_EQ(rel.targetIndex, i);
        EXPECT_EQ(rel.baseIndex, MK_LASER);
        EXPECT_NEAR(rel.relPosition[0], 10.0 * i, 1e-9);
        EXPECT_NEAR(rel.thetaMean, 15, 1e-9);
    }
    EXPECT_EQ(gMarkerObjects[MK_OBJECT].m_wmatShowBaseAndTarget.targetIndex, 0);
    EXPECT_EQ(gMarkerObjects[MK_MIRROR_2].m_wmatShowBaseAndTarget.targetIndex, 0);
    // The published result belongs to computeLaserRelation alone.
    EXPECT_EQ(gMarkerObjects[MK_RESET].m_laserRel.meanAngle, 0.0);
}

// m_axis holds the pose transposed: rows 0 to 2 are the marker's X, Y and Z axes and row 3 its
// origin, in camera coordinates.
TEST_F(MarkerGeometryTest, AxesAreThePoseColumnsOfVisibleMarkers)
{
    showLaser();
    gMarkerObjects[MK_PBS].m_axis[0][0] = 7;  // hidden: keeps its last axes
    computeMarkerAxes();
    const double(*axis)[3] = gMarkerObjects[MK_LASER].m_axis;
    for (int a = 0; a < 4; a++)
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(axis[a][r], laserPose[r][a]);
    EXPECT_EQ(gMarkerObjects[MK_PBS].m_axis[0][0], 7.0);
}

struct JudgeCase {
    int base, target;
    double thetaBase, thetaTarget;
    int baseVisible, targetVisible;
    bool expected;
};

// A pair passes when the size of the angle difference is above 0 and at most the tolerance of 20:
// 10 and 30 differ by 20 and pass, 30.5 gives 20.5 and fails. 13→7 is refused with the same angles
// that pass for 7→8, so the indices matter too.
TEST_F(MarkerGeometryTest, JudgeComparesEdgeAnglesWithinTolerance)
{
    const JudgeCase cases[] = {
        {3, 13, 10, -15, 1, 1, true},    // signs differ: base becomes -10, markTheta 5
        {3, 13, 10, 10, 1, 1, false},    // markTheta 0
        {3, 13, 10, 30, 1, 1, true},     // exactly the tolerance
        {3, 13, 10, 30.5, 1, 1, false},
        {13, 7, 10, 10, 1, 1, false},    // never OK
        {13, 7, 10, 15, 1, 1, false},
        {7, 8, 10, 15, 1, 0, false},     // a hidden marker
        {7, 8, 10, 15, 0, 1, false},
        {7, 8, 10, 15, 1, 1, true},
    };
    for (const JudgeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << "->" << c.target << " " << c.thetaTarget);
        // judgePair is given indices but no angles; it reads them from this table, so they have to
        // be stored before the call.
        gMarkerEdgeAngle[c.base] = c.thetaBase;
        gMarkerEdgeAngle[c.target] = c.thetaTarget;
        EXPECT_EQ(judgePair(c.base, c.target, c.baseVisible, c.targetVisible, 20.0), c.expected);
    }
}

TEST_F(MarkerGeometryTest, JudgeReportsInEnglishThenJapanese)
{
    gMarkerEdgeAngle[3] = 10;
    gMarkerEdgeAngle[13] = -15;
    gMarkerInfo[3].dir = 2;
    gMarkerInfo[13].dir = 1;
    flgF3 = 1;
    flgF4 = 1;
    testing::internal::CaptureStdout();
    judgePair(3, 13, 1, 1, 20.0);
    // The base angle went in as 10 and is printed as -10.00, because its sign is matched to the
    // target's before the header is written.
    const std::string header =
        "//=============== judge result =========================//\n"
        "  base  :3.. visible=1, dir=2, Theta=-10.00 \n"
        "  target:13.. visible=1, dir=1, Theta=-15.00 \n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              header + "  markTheta = 5.00                \n"
                       "  .... result : OK                                        \n" +
                  header + "  角度 = 5.00 \n  .... 3→13は:OK \n");

    flgF3 = 0;
    flgF4 = 0;
    testing::internal::CaptureStdout();
    judgePair(3, 13, 1, 1, 20.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Each report hangs on a flag of its own, switched on for its call and off again so that the next
// capture holds a single report.
TEST_F(MarkerGeometryTest, AxisRelationAndLaserReportsHaveTheirTexts)
{
    showLaser();
    placeOnBench(gMarkerObjects[MK_RESET], 0, 100, 0, 0);
    flgF5 = 1;
    testing::internal::CaptureStdout();
    computeMarkerAxes();
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    EXPECT_EQ(out.rfind("//**** カメラ座標でのマーカのX,Y,Z軸のベクトル *************************//\n"
                        "//---- 対象は 3 番のオブジェクト (LASER=1, MIMORA=9) ----------------//\n"
                        "mark x vector( x, y, z ) = ( 0.97, 0.00, 0.26 )\n"
                        "mark y vector( x, y, z ) = ( 0.00, -1.00, 0.00 )\n"
                        "mark z vector( x, y, z ) = ( 0.26, 0.00, -0.97 )マーカの法線inカメラ座標系\n"
                        "mark zero vector( x, y, z ) = ( 12.00, -30.00, 520.00 )マーカ原点inカメラ座標系\n",
                        0),
              0u);
    EXPECT_NE(out.find("対象は 9 番"), std::string::npos);
    flgF5 = 0;

    flgF6 = 1;
    testing::internal::CaptureStdout();
    gMarkerObjects[0].updateLaserRelations();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("//+++++++++++++++++++++++++++++++++++++++    // \n"
                        "// m_wmatShowBaseAndTarget infomation        // \n"
                        " // 3→9 = LASER→COLLIMATE_LENS_1 ... \n"
                        "// 距離Vector(x,y,z)=(",
                        0),
              0u);
    EXPECT_NE(out.find("// 距離Scalar = 100.000 \n// Xm3 = (1.000Xm9 + "), std::string::npos);
    EXPECT_NE(out.find("// 3のX軸と9のX軸との為す角度 = "), std::string::npos);
    EXPECT_NE(out.find("// ...3から見た9の角度="), std::string::npos);
    // An ends-with test: 45 is the length of the closing line with its blank and newline, and has
    // to change together with that text.
    EXPECT_EQ(out.substr(out.size() - 45), "//+++++++++++++++++++++++++++++++++++++++// \n");
    flgF6 = 0;

    flgF7 = 1;
    placeOnBench(gMarkerObjects[MK_OBJECT_LENS_1], 0, 50, 0, 0);
    testing::internal::CaptureStdout();
    computeLaserRelation(gMarkerObjects[MK_OBJECT_LENS_1], MK_OBJECT_LENS_1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("//++++++++ 3→13 =  LASER  →  COLLIMATE_LENS_3  ++++++++// \n// 距離=50.000000, 角度=", 0),
              0u);
}

}  // namespace
