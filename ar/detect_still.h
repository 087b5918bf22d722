#pragma once
// Detection on a still image of any size, for tools: the detector with the
// trainer's acceptance on the image itself and, since the toolkit's area
// bounds (AR_AREA_MIN..AR_AREA_MAX pixels) are made for a 640 x 480 camera, on
// copies halved in turn while the image is larger than that camera, so that a
// marker filling a large photo is found too. A marker read on several copies
// counts once, from the largest copy that reads it; of two reads of one id
// the clearer stays (arReadClarity). A read's corners are those its border's
// edges fit where acceptance fitted them (arUseRefinedCorners), as the pose
// wants them. An image of camera size is read as the trainer reads a frame.

#include <vector>

#include "ar/acceptance.h"
#include "ar/param.h"

struct ARStillRead {
    ARMarkerInfo info;       // in the image's own pixels (vertex and line ideal for the camera sized to it)
    ARMarkerInfo copyInfo;   // the same on the copy it was read on
    ARReadCheck check;
    int level;               // that copy: the image halved level times
};

// image: BGR, w x h. camera: any size, resized to each copy. Every copy starts
// with an empty detection history. Reads in order of copy, then of the
// detector. 0, or -1 when a copy cannot be set up or detection fails.
int arDetectStill(const unsigned char *image, int w, int h, const ARParam &camera, int thresh,
                  std::vector<ARStillRead> &reads);

struct ARStillPose {
    double width;       // in: the read's marker width, mm
    double conv[3][4];  // out: its pose
    double err;         // out: as arGetTransMat returns it; -1 for none (as for a read without an id)
};

// Poses of all reads of one image, poses[i] for reads[i] (see ar/pose.h),
// each on the copy it was read on (the last copy's camera stays current):
// of a square's two poses each read keeps the one on the table the reads
// agree on, settled onto it where its corners allow (ar/table_plane.h), else
// the one arGetTransMat gives.
void arStillPoses(const std::vector<ARStillRead> &reads, int w, int h, const ARParam &camera,
                  std::vector<ARStillPose> &poses);
