#pragma once
// Top-down sequences for the pose measurements: the camera within 10 degrees
// of straight down from 300..700 mm, as on a rig over the table, filming the
// laser marker alone or a bench of 2..11 markers while the trainee slides and
// turns one part about the table (holding it still now and then). Each
// sequence comes from a seed, so a run with fresh seeds can be repeated.
//
// Uses the virtual camera opened by openBenchCamera (bench_frames.h).

#include <random>

#include "harness/bench_frames.h"

enum TopDownKind { TOP_DOWN_ONE_MARKER = 0, TOP_DOWN_BENCH = 1 };

const int TOP_DOWN_WAYPOINTS = 8;

struct TopDownSequence {
    TopDownKind kind;
    double tilt, distance;  // degrees off straight down, mm to the table
    int onTable[MARKER_COUNT];
    double place[MARKER_COUNT][3];  // x, y (mm), angle (degrees) of the markers that stay
    int moved;                      // the marker index the trainee moves
    int waypoints;
    double wayTime[TOP_DOWN_WAYPOINTS];     // s, increasing from 0
    double way[TOP_DOWN_WAYPOINTS][3];      // x, y, angle of the moved part at wayTime
};

// Draws sequence seed of kind (camera, layout, the moved part's path over
// seconds) and sets the camera. False when the camera cannot be placed.
bool topDownStart(unsigned seed, TopDownKind kind, double seconds, TopDownSequence &seq);

// Renders frame (at rate frames per second) of the sequence started last into
// frame, with its truth.
bool topDownFrame(const TopDownSequence &seq, long frame, double rate, BenchFrame &out);

// The trainer's tracking from a fresh start (an empty marker table holding the
// bench's patterns in index order, no history of detection or of the table).
void topDownTrackingStart();
// One frame through the trainer's detection (threshold 100), acceptance,
// the border's fitted corners (arUseRefinedCorners) and pose step
// (trackDetections), as trackFrame runs them: the marker table holds its
// poses. False when detection fails.
bool topDownTrack(BenchFrame &frame);
