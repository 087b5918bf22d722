#pragma once
// What ar-identify measures against: the seed ranges its sets are drawn from,
// and the committed baseline table of its goal rows (bench/ar/baseline.tsv).
//
// A goal row counts bad events (misses, wrong ids, phantom reads) among their
// chances (markers in view, marker-free frames, photographs). The sets differ
// from seed to seed more than counting alone explains (a letter set with two
// look-alike designs, a scene of other fiducials), so the baseline keeps, per
// row, the pool of the seed ranges it was measured on and the worst of those
// ranges; a run is worse beyond the noise when its count is improbable at the
// worst range's rate.

#include <string>
#include <vector>

// ---- seeds ----------------------------------------------------------------

struct SeedRange {
    unsigned first, last;  // inclusive
};

// Seeds below this are the unit tests' own; ar-identify draws from here up,
// so no test reuses a set the benchmark is read on.
#define IDENTIFY_DRAWN_SEED_MIN 1000u
#define IDENTIFY_DRAWN_SEED_MAX 999999999u

// "A-B[,C-D...]" (a lone "A" is A-A; 1 <= A <= B). False on anything else.
bool parseSeedRanges(const std::string &text, std::vector<SeedRange> &ranges);
// The same form back.
std::string seedRangesText(const std::vector<SeedRange> &ranges);
// One range of count fresh seeds, drawn from the system's entropy.
SeedRange drawSeedRange(int count);

// ---- baseline rows --------------------------------------------------------

enum BaselineNoise {
    NOISE_SEEDS,  // varies with the seeds: counting noise at the worst range's rate
    NOISE_NONE,   // the same every run (the photographs): any rise is a regression
    NOISE_TIME,   // a time ratio on a shared machine: beyond BASELINE_TIME_SLACK of the slowest range's
};
extern const char *const BASELINE_NOISE_NAMES[3];

struct BaselineRow {
    std::string rendering;  // "pixel", "area", "photos"
    std::string name;
    int noise = NOISE_SEEDS;
    double bad = 0.0;       // events (for NOISE_TIME the time ratio)
    long of = 0;            // their chances (1 for a time)
    double worstBad = 0.0;  // the worst seed range's (the row itself for one range)
    long worstOf = 0;
    std::string seeds = "-";  // the ranges measured on, as seedRangesText
};

// One-sided significance below which a count is worse beyond its noise:
// over some 25 rows, a run of an unchanged reader fails about once in 40.
#define BASELINE_P_MAX 0.001
// A time over this many times the baseline's slowest range is slower beyond
// the noise of a machine shared with other work (medians move 20-30 % with
// its load).
#define BASELINE_TIME_SLACK 1.5

// The rows of several seed ranges (perRange[r][i] is row i of range r, the
// same rows in each) pooled, each with its worst range (a time: the mean and
// the slowest); seeds names them.
std::vector<BaselineRow> poolRanges(const std::vector<std::vector<BaselineRow>> &perRange,
                                    const std::vector<SeedRange> &ranges);

// P(X >= k) for X binomial of n trials at q.
double binomialTail(long k, long n, double q);

struct BaselineVerdict {
    bool worse;       // beyond the noise
    bool compared;    // false: no such row in the baseline, or another photo set
    double p;         // for NOISE_SEEDS: the count's significance; else 0
};
BaselineVerdict compareToBaseline(const BaselineRow &run, const BaselineRow &base);

// The table's rows; false (with why) when the file is there but unreadable.
// A missing file is an empty baseline.
bool readBaseline(const std::string &path, std::vector<BaselineRow> &rows, std::string &problem);
// Writes rows over those of the same rendering and name in the file, keeping
// the others; false (with why, the file as it was) when the file is
// unreadable or cannot be written.
bool writeBaseline(const std::string &path, const std::vector<BaselineRow> &rows, std::string &problem);
// The row of rendering and name in rows, or nullptr.
const BaselineRow *findRow(const std::vector<BaselineRow> &rows, const std::string &rendering, const std::string &name);
