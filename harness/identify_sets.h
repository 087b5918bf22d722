#pragma once
// Test sets for marker identification, rendered by the virtual camera from a
// seed (nothing is stored): frames of 25 letter markers (letter_designs.h) at
// 12..60 px edges, seen 30..60 degrees off the table's normal on a wood table
// with vignetting, with their ground truth; and frames of the same kind
// holding 25 dark square things that are no marker of any set (chessboards,
// other fiducial kinds, random dark block squares, text, black mounts and
// boxes), half of them on a breadboard.

#include <vector>

#include "harness/bench_frames.h"
#include "harness/letter_designs.h"

struct IdentifyCondition {
    const char *name;
    double noise;  // grey levels
    double blur;   // pixels
};
#define IDENTIFY_CONDITION_COUNT 2
extern const IdentifyCondition IDENTIFY_CONDITIONS[IDENTIFY_CONDITION_COUNT];

enum NegativeKind { NEG_CHESSBOARD, NEG_FIDUCIAL, NEG_BLOCKS, NEG_TEXT, NEG_MOUNT, NEG_KIND_COUNT };
extern const char *const NEGATIVE_KIND_NAMES[NEG_KIND_COUNT];

// Samples per pixel side the virtual camera renders the sets with
// (vcamSetSampling); 1 by default.
extern int identifySamples;

// count frames of the set's markers (truth[i] = designs[i]); layouts follow
// seed, the same for every condition. Makes the camera current for detection.
bool makeLetterFrames(const std::vector<LetterDesign> &designs, const IdentifyCondition &condition, int count,
                      unsigned seed, std::vector<BenchFrame> &frames);

// count frames of other things; kind[f][i] tells what square i of frame f is
// (its truth gives where).
bool makeNegativeFrames(const IdentifyCondition &condition, int count, unsigned seed, std::vector<BenchFrame> &frames,
                        std::vector<std::vector<int>> &kind);
