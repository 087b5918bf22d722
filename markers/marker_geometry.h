#pragma once
// Marker axes, poses relative to the laser marker and the alignment judge.
// Poses are ARToolKit 3x4 [R | t] transforms read as 4x4 with a (0, 0, 0, 1)
// bottom row. Angles turn counter-clockwise about the base's Z axis seen from
// above, the sense the optical bench uses (0 = parallel to the laser marker).

#include "markers/marker_table.h"

// Fills m_axis of every visible marker; prints the axis report (flgF5).
void computeMarkerAxes();

// baseInverse = base^-1 and relTrans = baseInverse * target pose, stored in
// the target's relation block.
void computeRelativePose(const double base[3][4], CObject &target);

// Fills the target's relation block from relTrans with base index 3.
void fillRelation(CObject &target, const double relTrans[3][4], int targetIndex);

// Refreshes marker index's relation to the laser marker and publishes
// m_laserRel (laser-relation report under flgF7). Does nothing unless both the
// laser marker and this marker are visible.
void computeLaserRelation(CObject &entry, int index);

// Alignment judge on the stored edge angles: true (OK) when
// 0 < markTheta <= tolerance and both markers are visible; the pair 13 -> 7
// is never OK. Prints the judge reports (flgF3, flgF4).
bool judgePair(int baseIndex, int targetIndex, int baseVisible, int targetVisible,
               double tolerance);
