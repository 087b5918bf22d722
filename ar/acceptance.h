#pragma once
// The trainer's acceptance of the detector's reads. Detection names the best
// pattern of every square above cf 0.5; on a real bench that is not enough (an
// anodised mount's edge, a breadboard slot, a chessboard square or another
// kind of fiducial reach 0.5..0.7, and designs that share a character swap
// ids). This step reads every square itself:
//   - the quadrilateral must be a view of a square (convex);
//   - a square of a grid design (the trainer's designs, any two-level 4 x 4
//     grid) is decoded: its cells read through the corners its border's edges
//     fit, the word decoded against the loaded grids' code book by Hamming
//     distance, so that a square that is no marker names some id with a
//     chance of at most ARAcceptParams::gridFalseRate (ar/grid_decode.h has
//     the bound). A grid design is named by its code alone;
//   - any other design (letters, pictures) is compared as a picture: the
//     border's inner ring must be ink as ours is (other fiducials' frames are
//     thinner), and the inside, compared with each pattern blurred to the
//     scale it is seen at, must match one pattern and turn best and leave
//     clearly less misfit than every other pattern and turn and than things
//     that are no design; a small square is compared pixel by pixel on the
//     corners its border fits (ar/pixel_view.h), and once more under the
//     frame's own imaging when left unclear;
//   - of the reads of an id in the frame, the clearest stays (arReadClarity).
// A square the detector left below 0.5 (as under blur) or named otherwise
// takes the pattern and turn read here and that match as its cf. Refused reads
// get id -1, cf and dir staying the detector's. Every threshold is in
// ARAcceptParams (ar/accept_params.h).
//
// Reads repeated or lent by the detector's history (ar/detect.h) keep their
// verdict: a copy of a read accepted in one of the last calls stays accepted,
// and a square that took such a read's id is judged by its look alone.

#include "ar/accept_params.h"
#include "ar/marker_info.h"

struct ARGridCode;

enum ARReadVerdict {
    AR_READ_ACCEPTED = 0,
    AR_READ_UNMATCHED,  // acceptance off: no pattern reached cf 0.5 in detection
    AR_READ_SHAPE,      // not a view of a square (corners together, not convex)
    AR_READ_BORDER,     // the border's inner ring is not ink: a thinner frame
    AR_READ_MARGIN,     // the square or the margin round it off the frame
    AR_READ_WEAK,       // best match below the floor
    AR_READ_AMBIGUOUS,  // another pattern or turn matches within the margin
    AR_READ_CELLS,      // the cells of a grid design's square do not decode
    AR_READ_DUPLICATE,  // a clearer read of the same id in the frame
    AR_READ_VERDICT_COUNT
};

struct ARReadCheck {
    int verdict;      // ARReadVerdict
    int id, dir;      // the pattern and turn this step reads (-1: none)
    double score;     // its area-sampled match (0 when not reached; a decoded read
                      // the detector made too: the detector's cf)
    double runnerUp;  // best match of any other pattern or turn
    double likelihood;  // a compared read: its arReadLikelihood over the runner-up (0: none)
    int errors;       // a decoded grid read: the cells corrected; -1 for a compared one
    int refined;      // 1: vertex holds the corners the border's edges fit
    double vertex[4][2];  // those corners (ideal pixels, the detector's order)
};

// 1 (default): arAcceptMarkers judges; 0: every read passes unchanged.
extern int arAcceptanceMode;
// 1: a template read is decided by its likelihood ratio alone
// (ar/read_likelihood.h), with no second look; 0 (default): by the rules of
// ARAcceptParams. The one score is measured beside the rules (ar-identify
// --one-score); at 14-20 px under blur it still finds far fewer markers.
extern int arAcceptOneScore;

// "accepted", "unmatched", "shape", "border", "margin", "weak", "ambiguous",
// "cells", "duplicate".
const char *arReadVerdictName(int verdict);

// What one caller's acceptance keeps between frames (its thresholds, the
// verdicts it remembers) and its scratch: two contexts may judge at once.
struct ARAcceptContext;
ARAcceptContext *arAcceptContextNew(const ARAcceptParams &params);
void arAcceptContextFree(ARAcceptContext *ctx);
ARAcceptParams &arAcceptContextParams(ARAcceptContext *ctx);
// The code book of the last call's grid designs.
const ARGridCode &arAcceptContextCode(const ARAcceptContext *ctx);
// Forgets the remembered verdicts.
void arAcceptContextReset(ARAcceptContext *ctx);

// Judges the count reads of one arDetectMarker call on the frame it was given
// (same camera parameters, patterns loaded). check (may be null) gets one
// entry per read. Returns the number accepted.
int arAcceptMarkersWith(ARAcceptContext *ctx, const ARUint8 *image, ARMarkerInfo *info, int count, ARReadCheck *check);

// The same in the process's own context (default thresholds), for the
// trainer and the tools.
int arAcceptMarkers(const ARUint8 *image, ARMarkerInfo *info, int count, ARReadCheck *check);

// How clearly a read names its pattern. A decoded read: fewer corrected cells,
// then the larger area. A compared one: the runner-up's excess residual over
// the best's, in units of the best's residual per pixel of the pattern area
// (a quarter of the square's area, in pixels), as the log-likelihood ratio of
// the two were that residual white noise.
double arReadClarity(const ARReadCheck &check, int area);

// The corners the border's edges fit, where the check has them, in place of
// the detector's (vertex and line, ideal pixels), for the pose: on a small
// square the detector's corners are off by a good part of a pattern cell.
// Call it after acceptance on the reads kept; 1 when it changed m.
int arUseRefinedCorners(const ARReadCheck &check, ARMarkerInfo *m);

// Forgets the process context's remembered verdicts (with arDetectMarkerReset).
void arAcceptMarkersReset();
