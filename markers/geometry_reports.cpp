/*
 * Prints marker axes, laser-relative poses and judge verdicts to the console from values computed
 * beforehand. Nothing is changed here, so a report shows what the marker table or its arguments
 * hold at the time of the call. The axis and relation reports leave the key switches to the
 * caller, while printJudgeReport tests flgF3 and flgF4 itself.
 */
#include "markers/geometry_reports.h"

#include <cstdio>

#include "markers/component_names.h"
#include "markers/report_flags.h"

void printAxisReport(int index)
{
    // Rows 0 to 2 are the X, Y and Z axes and row 3 is the marker origin, so computeMarkerAxes has
    // to run on the current pose first.
    const double(*axis)[3] = gMarkerObjects[index].m_axis;
    printf("//**** カメラ座標でのマーカのX,Y,Z軸のベクトル *************************//\n");
    printf("//---- 対象は %d 番のオブジェクト (LASER=1, MIMORA=9) ----------------//\n", index);
    printf("mark x vector( x, y, z ) = ( %3.2f, %3.2f, %3.2f )\n", axis[0][0], axis[0][1], axis[0][2]);
    printf("mark y vector( x, y, z ) = ( %3.2f, %3.2f, %3.2f )\n", axis[1][0], axis[1][1], axis[1][2]);
    printf("mark z vector( x, y, z ) = ( %3.2f, %3.2f, %3.2f )マーカの法線inカメラ座標系\n", axis[2][0],
           axis[2][1], axis[2][2]);
    printf("mark zero vector( x, y, z ) = ( %3.2f, %3.2f, %3.2f )マーカ原点inカメラ座標系\n",
           axis[3][0], axis[3][1], axis[3][2]);
}

void printRelationReport(const MarkerRelation &rel)
{
    const int b = rel.baseIndex;
    const int t = rel.targetIndex;
    const double *r = rel.relAxes;  // column by column: r[3 * column + row]
    printf("//+++++++++++++++++++++++++++++++++++++++    // \n");
    printf("// m_wmatShowBaseAndTarget infomation        // \n");
    printf(" // %d→%d = %s→%s ... \n", b, t, componentNames[b], componentNames[t]);
    printf("// 距離Vector(x,y,z)=(%5.3f, %5.3f, %5.3f)\n", rel.relPosition[0], rel.relPosition[1],
           rel.relPosition[2]);
    printf("// 距離Scalar = %5.3lf \n", rel.relDistance);
    // The base axes are written in terms of the target axes, so each line needs a row of the
    // rotation, found at steps of 3 in the column-wise array. For a quarter turn with r[1] = 1 and
    // r[3] = -1 this line shows 0.000, -1.000, 0.000.
    printf("// Xm%d = (%5.3fXm%d + %5.3fYm%d + %5.3fZm%d)\n", b, r[0], t, r[3], t, r[6], t);
    printf("// Ym%d = (%5.3fXm%d + %5.3fYm%d + %5.3fZm%d)\n", b, r[1], t, r[4], t, r[7], t);
    printf("// Zm%d = (%5.3fXm%d + %5.3fYm%d + %5.3fZm%d)\n", b, r[2], t, r[5], t, r[8], t);
    printf("// %dのX軸と%dのX軸との為す角度 = %lf(deg)\n", b, t, rel.thetaX);
    printf("// %dのY軸と%dのY軸との為す角度 = %lf(deg)\n", b, t, rel.thetaY);
    printf("// ...%dから見た%dの角度=%lf, 角度差=%lf \n", b, t, rel.thetaMean, rel.thetaFolded);
    printf("//+++++++++++++++++++++++++++++++++++++++// \n");
}

void printLaserRelationReport(int index)
{
    // These are the published copies, so computeLaserRelation must have stored them before the
    // call.
    const LaserRelation &rel = gMarkerObjects[index].m_laserRel;
    printf("//++++++++ %d→%d =  %s  →  %s  ++++++++// \n", MK_LASER, index, componentNames[MK_LASER],
           componentNames[index]);
    printf("// 距離=%lf, 角度=%lf, 角度差=%lf \n", rel.distance, rel.meanAngle, rel.foldedAngle);
    printf("//+++++++++++++++++++++++++++++++++++++++// \n");
}

static void printJudgeHeader(int baseIndex, int targetIndex, int baseVisible, int targetVisible,
                             double thetaBase, double thetaTarget)
{
    printf("//=============== judge result =========================//\n");
    // visible comes from the caller but dir from the stored detection, which for a lost marker is
    // that of its last sighting.
    printf("  base  :%d.. visible=%d, dir=%d, Theta=%3.2f \n", baseIndex, baseVisible,
           gMarkerInfo[baseIndex].dir, thetaBase);
    printf("  target:%d.. visible=%d, dir=%d, Theta=%3.2f \n", targetIndex, targetVisible,
           gMarkerInfo[targetIndex].dir, thetaTarget);
}

void printJudgeReport(int baseIndex, int targetIndex, int baseVisible, int targetVisible,
                      double thetaBase, double thetaTarget, double markTheta, bool ok)
{
    const char *result = ok ? "OK" : "NO";
    // The two switches are independent; with both on, the header is printed twice.
    if (flgF3) {
        printJudgeHeader(baseIndex, targetIndex, baseVisible, targetVisible, thetaBase, thetaTarget);
        printf("  markTheta = %3.2f                \n", markTheta);
        printf("  .... result : %s                                        \n", result);
    }
    if (flgF4) {
        printJudgeHeader(baseIndex, targetIndex, baseVisible, targetVisible, thetaBase, thetaTarget);
        printf("  角度 = %3.2f \n", markTheta);
        printf("  .... %d→%dは:%s \n", baseIndex, targetIndex, result);
    }
}
