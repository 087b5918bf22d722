#pragma once
// Settings and debug output of arDetectMarker and arGetTransMat, as globals
// with their usual names, so that key handlers and reports can read and flip
// them. Each starts at the value listed here; arDetectorModesReset restores it.

#include "ar/marker_info.h"

// arFittingMode: which corner coordinates the pose error is measured in.
#define AR_FITTING_TO_IDEAL 0   // distortion removed ("compensated image")
#define AR_FITTING_TO_INPUT 1   // as seen in the frame
// arImageProcMode: half mode labels only every second pixel of every second
// row (a quarter of the labelling work); squares below twice the smallest
// region's side are lost. Edges and patterns are still read on the full frame.
#define AR_IMAGE_PROC_IN_FULL 0
#define AR_IMAGE_PROC_IN_HALF 1
// arTemplateMatchingMode: colour compares B, G and R; BW compares grey cells
// (robust to colour casts, blind to coloured patterns).
#define AR_TEMPLATE_MATCHING_COLOR 0
#define AR_TEMPLATE_MATCHING_BW 1
// arMatchingPCAMode: accepted for compatibility; both values compare the full
// templates (no eigen-space is ever built from loaded patterns).
#define AR_MATCHING_WITHOUT_PCA 0
#define AR_MATCHING_WITH_PCA 1

extern int arDebug;                 // 0; while 1 each detection writes arImage
// Binarised copy of the last frame (dark 255, light 0, same size and pixel
// format as the frame, half size in half mode); null until arDebug first ran a
// detection, then kept.
extern ARUint8 *arImage;
extern int arFittingMode;           // AR_FITTING_TO_INPUT
extern int arImageProcMode;         // AR_IMAGE_PROC_IN_FULL
extern int arTemplateMatchingMode;  // AR_TEMPLATE_MATCHING_COLOR
extern int arMatchingPCAMode;       // AR_MATCHING_WITHOUT_PCA

// The detector's hold on arImage: a buffer of at least bytes, kept across
// calls (reallocated only when the frame size grows).
ARUint8 *arDebugImageBuffer(unsigned long bytes);

// All of the above back to their start values; arImage is freed (tests).
void arDetectorModesReset();
