#pragma once
// Fixtures for the ar/ tests: sample files, a distortion-free test camera, and
// frames of printed markers rendered at known poses.

#include <string>
#include <vector>

#include "ar/marker_info.h"

std::string arTestData(const char *name);
std::string arRepoFile(const char *path);  // a repository path in the system's backslash form

// Makes a 640 x 480 camera with f = 700 px and no lens distortion current.
void useTestCamera();

// Every ar/ global back to its start value, the test camera current and the
// trainer's 25 patterns loaded as ids 0..24 (a fatal failure when one is not).
void startWithTheTrainersPatterns();

// The printed marker of a pattern file: black border of 25 %, orientation 0
// of the file inside; grey, cellPixels per pattern cell (32 cells a side).
std::vector<unsigned char> markerImage(const char *pattFile, int cellPixels, int *side);

struct MarkerPlacement {
    const std::vector<unsigned char> *image;  // from markerImage
    int imageSide;
    double width;        // mm
    double pose[3][4];   // camera-from-marker, the detector's marker frame
};

// Pose of a marker facing the camera at distance z (mm) with its centre at
// (x, y) mm, tilted by tilt degrees about the marker's x axis and turned by
// spin degrees about its normal.
void markerPose(double x, double y, double z, double tilt, double spin, double pose[3][4]);

// Renders the markers on a light background (antialiased by 4x supersampling)
// into a BGR frame of the current camera; corners[i] receives marker i's
// top-left, top-right, bottom-right, bottom-left in pixels.
std::vector<unsigned char> renderFrame(const std::vector<MarkerPlacement> &markers,
                                       std::vector<std::vector<double>> *corners);

// Writes a copy of a pattern file with a faint checker of single cells added:
// the two match any sample of either within the acceptance's margin. False when
// the source cannot be read or the copy written.
bool writeNearTwin(const char *source, const char *path);

// Detections with this id.
std::vector<ARMarkerInfo> withId(const ARMarkerInfo *info, int count, int id);

// Every ar/ global back to its start value, patterns unloaded.
void resetAr();
