#pragma once
// The trainer's acceptance of the detector's reads. Detection names the best
// pattern of every square above cf 0.5; on a real bench that is not enough (an
// anodised mount's edge, a breadboard slot, a chessboard square or another
// kind of fiducial reach 0.5..0.7, and designs that share a character swap
// ids). A read is kept only when the square looks like a printed marker and
// its inside names one pattern clearly:
//   - the quadrilateral is a plausible view of a square (convex, no corner
//     sharper than 25 degrees, shortest side at least 0.4 of the longest);
//   - its border is dark all round, a light margin surrounds it on every side
//     and the pattern area shows paper;
//   - the inside, sampled by area through the square's homography and compared
//     with each pattern blurred to the scale it is seen at (mean and shading
//     gradient removed), matches one pattern and turn best, above a floor (a
//     higher one compared pixel by pixel, and a close one where the pixels
//     show a lens blur) and leaving clearly less misfit than every other
//     pattern and turn (and than things that are no design: a bore in a dark
//     block, paper), by a gap that the square's size in pixels can show, or,
//     compared pixel by pixel, by a runner-up's excess residual that the
//     best's own residual (noise and the model's misfit alike) makes unlikely
//     by chance; a small square is compared pixel by pixel, on the corners its
//     border's outer edges fit (ar/border_edges.h), the template seen through
//     a pixel's footprint or, as a rendered print is, through a texture
//     pyramid's blocks, then blurred by the lens on the sensor (round there,
//     not on an obliquely seen print), the leading candidates each on the
//     shift and scale of the corners that fit it best (the floors judge the
//     match before that); a small square left unclear is compared once more
//     under the frame's own imaging, the lens blur and footprint family that
//     fit the frame's reads accepted pixel by pixel best together (the camera
//     is the same for every square), and kept when clear on the misfit;
//   - for patterns that are two-level grids of 4 x 4 cells, every paper cell of
//     the design reads lighter than every ink cell;
//   - of the reads of its id in the frame, it names its pattern most clearly
//     (arReadClarity: a small square that barely tells two designs apart does
//     not take the id from a large one, nor a blotted print from a clean one).
// This step reads every square itself: a square the detector left below 0.5
// (as under blur) or named otherwise takes the pattern and turn read here and
// that match as its cf. Refused reads get id -1, cf and dir staying the
// detector's.
//
// Reads repeated or lent by the detector's history (ar/detect.h) keep their
// verdict: a copy of a read accepted in one of the last calls stays accepted,
// and a square that took such a read's id is judged by its look alone.

#include "ar/marker_info.h"

enum ARReadVerdict {
    AR_READ_ACCEPTED = 0,
    AR_READ_UNMATCHED,  // acceptance off: no pattern reached cf 0.5 in detection
    AR_READ_SHAPE,      // not a plausible view of a square
    AR_READ_BORDER,     // border not dark all round, or too little contrast
    AR_READ_MARGIN,     // no light margin around the square
    AR_READ_INTERIOR,   // the pattern area shows no paper
    AR_READ_WEAK,       // best match below the floor
    AR_READ_AMBIGUOUS,  // another pattern or turn matches within the margin
    AR_READ_CELLS,      // the grid's cells do not read as the design's
    AR_READ_DUPLICATE,  // a clearer read of the same id in the frame
    AR_READ_VERDICT_COUNT
};

struct ARReadCheck {
    int verdict;      // ARReadVerdict
    int id, dir;      // the pattern and turn this step reads (-1: none)
    double score;     // its area-sampled match (0 when not reached)
    double runnerUp;  // best match of any other pattern or turn
};

// 1 (default): arAcceptMarkers judges; 0: every read passes unchanged.
extern int arAcceptanceMode;

// "accepted", "unmatched", "shape", "border", "margin", "interior", "weak",
// "ambiguous", "cells", "duplicate".
const char *arReadVerdictName(int verdict);

// Judges the count reads of one arDetectMarker call on the frame it was given
// (same camera parameters, patterns loaded). check (may be null) gets one
// entry per read. Returns the number accepted.
int arAcceptMarkers(const ARUint8 *image, ARMarkerInfo *info, int count, ARReadCheck *check);

// How clearly a read names its pattern: the runner-up's excess residual over
// the best's, in units of the best's residual per pixel of the pattern area
// (a quarter of the square's area, in pixels), as the log-likelihood ratio of
// the two were that residual white noise.
double arReadClarity(const ARReadCheck &check, int area);

// Forgets the remembered verdicts (with arDetectMarkerReset).
void arAcceptMarkersReset();
