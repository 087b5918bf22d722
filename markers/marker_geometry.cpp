/*
 * Turns camera poses of markers into axes, poses relative to the laser marker and angles about its
 * Z axis, and judges whether two markers are aligned. A relation is built in two steps in the
 * target's own block: computeRelativePose writes relTrans, then position, distance and angles are
 * derived from it. The judge does not use these relations but the stored edge angles. Visibility
 * checks leave old results in place, so a reader must look at m_visible too.
 */
#include "markers/marker_geometry.h"

#include <cmath>

#include "ar/util.h"
#include "markers/angle_units.h"
#include "markers/geometry_reports.h"
#include "markers/report_flags.h"

void computeMarkerAxes()
{
    for (CObject &entry : gMarkerObjects) {
        if (entry.m_visible != 1)
            continue;
        for (int axis = 0; axis < 4; axis++)  // the three rotation columns, then t
            for (int row = 0; row < 3; row++)
                entry.m_axis[axis][row] = entry.m_pattTrans[row][axis];
    }
    if (flgF5) {
        if (gMarkerObjects[MK_LASER].m_visible == 1)
            printAxisReport(MK_LASER);
        if (gMarkerObjects[MK_RESET].m_visible == 1)
            printAxisReport(MK_RESET);
    }
}

void computeRelativePose(const double base[3][4], CObject &target)
{
    MarkerRelation &rel = target.m_wmatShowBaseAndTarget;
    // Inverting the base first and multiplying from the left takes target coordinates through the
    // camera into the base frame. Visibility is not checked here, so the callers do it.
    arUtilMatInv(base, rel.baseInverse);
    arUtilMatMul(rel.baseInverse, target.m_pattTrans, rel.relTrans);
}

// Angle in degrees brought into [0, 360).
static double fullTurnAngle(double y, double x)
{
    double angle = std::atan2(y, x) * DEG_PER_RAD;
    if (angle < 0)
        angle += 360;
    return angle;
}

// Everything of a relation except its indices.
static void fillRelationValues(MarkerRelation &rel, const double relTrans[3][4])
{
    for (int row = 0; row < 3; row++)
        rel.relPosition[row] = relTrans[row][3];
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            rel.relAxes[3 * column + row] = relTrans[row][column];
    const double *p = rel.relPosition;
    rel.relDistance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // Both angles read the same turn about Z from different rows of the rotation: at 30 degrees
    // r00 = r11 = 0.866, r01 = -0.5 and r10 = 0.5, and both give 30. A tilted marker can make them
    // differ, hence the mean.
    rel.thetaX = fullTurnAngle(-relTrans[0][1], relTrans[0][0]);
    rel.thetaY = fullTurnAngle(relTrans[1][0], relTrans[1][1]);
    rel.thetaMean = (rel.thetaX + rel.thetaY) / 2;
    // A marker lying near 0 deg can read 359.9 on one axis and 0.1 on the
    // other; their plain mean would say 180. Average across the seam instead.
    if (std::fabs(rel.thetaX - rel.thetaY) > 180) {
        // For 359.9 and 0.1 the plain mean of 180 becomes 360, which wraps to 0.
        rel.thetaMean += 180;
        if (rel.thetaMean >= 360)
            rel.thetaMean -= 360;
    }
    // Folding drops the sense of the turn: 270 and 90 both give 90.
    rel.thetaFolded = rel.thetaMean <= 180 ? rel.thetaMean : std::fabs(360 - rel.thetaMean);
}

void fillRelation(CObject &target, const double relTrans[3][4], int targetIndex)
{
    MarkerRelation &rel = target.m_wmatShowBaseAndTarget;
    rel.targetIndex = targetIndex;
    rel.baseIndex = MK_LASER;
    fillRelationValues(rel, relTrans);
}

void CObject::updateLaserRelations()
{
    static const int targets[4] = {MK_RESET, MK_OBJECT_LENS_1, MK_HOLOGRAM_1, MK_OBJECT};
    const CObject &laser = gMarkerObjects[MK_LASER];
    if (laser.m_visible != 1)
        return;
    for (int index : targets) {
        CObject &target = gMarkerObjects[index];
        if (target.m_visible != 1)
            continue;
        computeRelativePose(laser.m_pattTrans, target);
        fillRelation(target, target.m_wmatShowBaseAndTarget.relTrans, index);
        if (flgF6)
            printRelationReport(target.m_wmatShowBaseAndTarget);
    }
}

void computeLaserRelation(CObject &entry, int index)
{
    const CObject &laser = gMarkerObjects[MK_LASER];
    if (laser.m_visible != 1 || entry.m_visible != 1)
        return;
    computeRelativePose(laser.m_pattTrans, entry);
    MarkerRelation &rel = entry.m_wmatShowBaseAndTarget;
    // The source matrix lies inside rel itself, which works because fillRelationValues does not
    // write relTrans. The indices are not set on this path.
    fillRelationValues(rel, rel.relTrans);
    entry.m_laserRel.meanAngle = rel.thetaMean;
    entry.m_laserRel.foldedAngle = rel.thetaFolded;
    entry.m_laserRel.distance = rel.relDistance;
    entry.m_laserRel.x = rel.relPosition[0];
    entry.m_laserRel.y = rel.relPosition[1];
    entry.m_laserRel.z = rel.relPosition[2];
    if (flgF7)
        printLaserRelationReport(index);
}

bool judgePair(int baseIndex, int targetIndex, int baseVisible, int targetVisible, double tolerance)
{
    double thetaBase = gMarkerEdgeAngle[baseIndex];
    const double thetaTarget = gMarkerEdgeAngle[targetIndex];
    // Flipping the base brings angles on either side of vertical together: 88 and -89 become -88
    // and -89, a difference of 1 instead of 177.
    if (thetaTarget * thetaBase < 0)
        thetaBase = -thetaBase;
    const double markTheta = std::fabs(thetaBase - thetaTarget);
    bool ok = 0 < markTheta && markTheta <= tolerance;
    if (baseIndex == MK_OBJECT_LENS_1 && targetIndex == MK_HOLOGRAM_1)
        ok = false;
    // Stored edge angles outlive a lost marker, so without the visibility test an old angle could
    // pass.
    const bool result = ok && baseVisible == 1 && targetVisible == 1;
    printJudgeReport(baseIndex, targetIndex, baseVisible, targetVisible, thetaBase, thetaTarget,
                     markTheta, result);
    return result;
}
