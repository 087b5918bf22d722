#pragma once
// Console reports of the marker geometry, switched by F3..F7.

#include "markers/marker_table.h"

// F5: axes of marker index in camera coordinates.
void printAxisReport(int index);

// F6: the relation block of a target after fillRelation.
void printRelationReport(const MarkerRelation &relation);

// F7: the laser-relative result of marker index.
void printLaserRelationReport(int index);

// F3 (English) then F4 (Japanese); thetaBase is the base angle after the sign
// adjustment.
void printJudgeReport(int baseIndex, int targetIndex, int baseVisible, int targetVisible,
                      double thetaBase, double thetaTarget, double markTheta, bool ok);
