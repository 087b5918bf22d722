// ar-identify: how far the trainer can trust a marker read. On rendered sets
// of letter markers (identify_sets.h) it counts found, wrong ids and pose
// flips by edge length and condition; on rendered marker-free frames and on
// real marker-free photographs, the phantom reads; on real photographs with
// markers, found and wrong; and the time per frame beside OpenCV's ArUco
// detector on the same frames, in this process. Its goal rows are held
// against the committed baseline (bench/ar/baseline.tsv,
// harness/identify_baseline.h); a row worse beyond its noise fails the run.
//
// The seeds are drawn afresh each run unless given, so that no figure can be
// tuned to the sets it is read on; each run prints its seeds to repeat it.
// ar-identify --help lists the options.
//
// [SECTION] Rendered frames: letters and marker-free
// [SECTION] Real photographs
// [SECTION] Tables and goal rows
// [SECTION] The run

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/detect_still.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "ar/read_likelihood.h"
#include "ar/table_plane.h"
#include "harness/bench_detect.h"
#include "harness/identify_baseline.h"
#include "harness/identify_sets.h"
#include "harness/pose_error.h"
#include "platform/command_line.h"
#include "platform/paths.h"

namespace {

bool gVerbose = false;

//-----------------------------------------------------------------------------
// [SECTION] Rendered frames: letters and marker-free
//-----------------------------------------------------------------------------

const int BUCKETS = 6;
// Lower limits of half-open classes: an edge of 14.0 px falls in the second, 14 to 15, and 1e9
// leaves the last one without a practical upper limit. summarise tests these values against 14, 15
// and 20, so those three must remain limits.
const double BUCKET_FROM[BUCKETS + 1] = {12.0, 14.0, 15.0, 20.0, 30.0, 60.0, 1e9};
const double FLIP_DEG = 10.0;

// Class of an edge length in px, or -1 below 12 px. Callers must test for -1 before indexing, and
// by that test keep markers under 12 px out of the tables.
int bucketOf(double edge)
{
    for (int b = 0; b < BUCKETS; b++)
        if (edge >= BUCKET_FROM[b] && edge < BUCKET_FROM[b + 1]) return b;
    return -1;
}

// Counts of one edge class. inView, found and flips go by the true edge of the marker itself,
// wrong by the edge of whichever marker the false read sits on. The entries of why add up to
// inView minus found.
struct Bucket {
    long inView = 0, found = 0, wrong = 0, flips = 0;
    long why[AR_READ_VERDICT_COUNT + 1] = {};  // misses: the verdict of the square there, or no square
};

// Mean of the four corners in picture coordinates. The detector's corners are undistorted, so its
// callers set ideal to have the lens distortion put back; the truth's corners are in the picture
// already and are passed with false.
void centreOf(const double v[4][2], bool ideal, double *x, double *y)
{
    *x = *y = 0.0;
    for (int k = 0; k < 4; k++) {
        double ox = v[k][0], oy = v[k][1];
        if (ideal) arParamIdeal2Observ(arParam.dist_factor, v[k][0], v[k][1], &ox, &oy);
        *x += ox / 4;
        *y += oy / 4;
    }
}

// One still frame as the trainer reads it: detection, acceptance.
int readFrame(unsigned char *pixels, ARMarkerInfo **info, ARReadCheck *checks)
{
    // The frames scored here are unrelated to each other, so nothing that detection or acceptance
    // remembers from the frame before may carry over.
    arDetectMarkerReset();
    arAcceptMarkersReset();
    int count = 0;
    // A failed detection looks like a frame without squares: its markers are counted as missed.
    // Callers touch info only below the returned count.
    if (arDetectMarker(pixels, 100, info, &count) < 0) return 0;
    arAcceptMarkers(pixels, *info, count, checks);
    return count;
}

// Adds one set of frames to the classes. The reads are gone through first, which settles wrong ids
// and flips and marks what was found; then the true markers, which gives the totals and the
// reasons for the misses. info, checks, pairs and choice share the index of the square.
void scoreLetters(std::vector<BenchFrame> &frames, Bucket buckets[BUCKETS])
{
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    for (BenchFrame &f : frames) {
        ARMarkerInfo *info;
        const int count = readFrame(f.pixels.data(), &info, checks);
        // Poses as the frame gives them: each read's pair, chosen and settled by the table.
        static ARPosePair pairs[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
        static int choice[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
        const double center[2] = {0.0, 0.0};
        for (int i = 0; i < count; i++) {
            ARPosePair &p = pairs[i];
            // A square without an id gets count 0, which both the settling and the flip test look
            // at before using a pose. The width of 10 about a centre of 0, 0 sets the unit of the
            // translation, which the corner fit further down has to match.
            p.count = info[i].id >= 0 ? arGetTransMatPair(&info[i], center, 10.0, p.conv, p.err, p.edge) : 0;
        }
        double table[3];
        // The settling is given the chosen member's own slot, the same one the flip test reads
        // further down.
        if (arChoosePosesOnTable(pairs, count, choice, table))
            for (int i = 0; i < count; i++)
                if (pairs[i].count > 0)
                    arSettleOnTable(&info[i], center, 10.0, table, pairs[i].conv[choice[i]], &pairs[i].err[choice[i]]);
        bool found[MARKER_COUNT] = {};
        for (int i = 0; i < count; i++) {
            const ARMarkerInfo &m = info[i];
            if (m.id < 0) continue;
            double cx, cy, tx, ty;
            centreOf(m.vertex, true, &cx, &cy);
            const BenchTruth &t = f.truth[m.id];
            centreOf(t.vertex, false, &tx, &ty);
            // The centre may be off by half the shortest edge, but by at least 3 px: 20 px for a
            // 40 px marker, 3 px for a 4 px one. An id that is not in the frame is wrong wherever
            // it is read.
            const bool there = t.known && std::hypot(cx - tx, cy - ty) <= std::max(3.0, t.shortestEdge / 2);
            if (!there) {
                // Charged to the marker really there, if any.
                double edge = 0.0;
                for (const BenchTruth &o : f.truth) {
                    double ox, oy;
                    centreOf(o.vertex, false, &ox, &oy);
                    if (o.known && std::hypot(cx - ox, cy - oy) <= o.shortestEdge / 2) edge = o.shortestEdge;
                }
                // If no known marker is that near, edge is still 0 and the class -1, so the read
                // appears in the verbose list but in no class. A false id on a 16 px marker counts
                // in the class from 15 to 20 px.
                const int b = bucketOf(edge);
                if (b >= 0) buckets[b].wrong++;
                if (gVerbose)
                    std::fprintf(stderr, "wrong: frame %ld id %d cf %.3f score %.3f runner-up %.3f edge %.1f\n",
                                 (long)(&f - frames.data()), m.id, m.cf, checks[i].score, checks[i].runnerUp, edge);
                continue;
            }
            // The first read in the right place counts; a repeat is neither found again nor wrong.
            if (!t.inView || found[m.id]) continue;
            found[m.id] = true;
            const int b = bucketOf(t.shortestEdge);
            if (gVerbose)
                std::fprintf(stderr, "found: frame %ld marker %d edge %.1f cf %.3f score %.3f runner-up %.3f\n",
                             (long)(&f - frames.data()), m.id, t.shortestEdge, m.cf, checks[i].score, checks[i].runnerUp);
            if (b < 0) continue;
            // Without a pose the marker stays found and is not tested for a flip.
            if (pairs[i].count == 0) continue;
            const double(*pose)[4] = pairs[i].conv[choice[i]];
            if (rotationErrorDeg(pose, t.pose) > FLIP_DEG) {
                buckets[b].flips++;
                if (gVerbose) {
                    double ox, oy;
                    // The detected vertex that the read takes for the marker's top left: vertex 0
                    // for dir = 0, vertex 1 for dir = 3. Its distance from the true top left shows
                    // whether the read was turned or only the pose is off.
                    const double *tl = m.vertex[(4 - m.dir) % 4];
                    arParamIdeal2Observ(arParam.dist_factor, tl[0], tl[1], &ox, &oy);
                    // Corner fit of the chosen pose and of the true one (scaled to width 10).
                    double fit[2] = {0.0, 0.0};
                    // Sums the squared corner distances for the chosen pose and then for the true
                    // one. A chosen pose that fits as well as the true one means the corners alone
                    // could not tell the two apart.
                    for (int which = 0; which < 2; which++) {
                        double P[3][4];
                        for (int r = 0; r < 3; r++)
                            for (int c = 0; c < 4; c++) P[r][c] = which ? t.pose[r][c] : pose[r][c];
                        // The truth is in mm of the true width; both poses put the centre alike.
                        const double scale = which ? std::hypot(pose[0][3], pose[1][3], pose[2][3]) /
                                                         std::hypot(t.pose[0][3], t.pose[1][3], t.pose[2][3])
                                                   : 1.0;
                        // Only the translation is scaled, since a rotation has no unit. A marker
                        // 50 mm wide at 500 mm lies at 100 in units where its width is 10, so its
                        // scale is 0.2; the chosen pose is in those units already.
                        for (int r = 0; r < 3; r++) P[r][3] *= scale;
                        const double model[4][2] = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
                        for (int k = 0; k < 4; k++) {
                            double X[3];
                            // The corners lie in the marker's own plane, z = 0, so the third
                            // column of P drops out.
                            for (int r = 0; r < 3; r++) X[r] = P[r][0] * model[k][0] + P[r][1] * model[k][1] + P[r][3];
                            // The projection leaves out the lens distortion, so it is compared
                            // with the detector's ideal vertices directly, without the conversion
                            // the centre tests need.
                            const double u = (arParam.mat[0][0] * X[0] + arParam.mat[0][1] * X[1] + arParam.mat[0][2] * X[2]) / X[2];
                            const double v = (arParam.mat[1][1] * X[1] + arParam.mat[1][2] * X[2]) / X[2];
                            const double *vv = m.vertex[(4 + k - m.dir) % 4];
                            fit[which] += (u - vv[0]) * (u - vv[0]) + (v - vv[1]) * (v - vv[1]);
                        }
                    }
                    std::fprintf(stderr, "flip: frame %ld marker %d edge %.1f rotation error %.1f deg, top-left %.1f px off, fit %.4f true %.4f\n",
                                 (long)(&f - frames.data()), m.id, t.shortestEdge, rotationErrorDeg(pose, t.pose),
                                 std::hypot(ox - t.vertex[0][0], oy - t.vertex[0][1]), fit[0], fit[1]);
                }
            }
        }
        for (int m = 0; m < MARKER_COUNT; m++) {
            const BenchTruth &t = f.truth[m];
            const int b = t.inView ? bucketOf(t.shortestEdge) : -1;
            if (b < 0) continue;
            buckets[b].inView++;
            if (found[m]) {
                buckets[b].found++;
                continue;
            }
            double tx, ty;
            centreOf(t.vertex, false, &tx, &ty);
            // Starts at the extra entry for no square. A square within half an edge of the true
            // centre replaces it with its verdict, even if it was read as another id; where
            // several lie there, the last one counts.
            int why = AR_READ_VERDICT_COUNT;
            for (int i = 0; i < count; i++) {
                double cx, cy;
                centreOf(info[i].vertex, true, &cx, &cy);
                if (std::hypot(cx - tx, cy - ty) > t.shortestEdge / 2) continue;
                why = checks[i].verdict;
                if (gVerbose)
                    std::fprintf(stderr, "missed: frame %ld marker %d edge %.1f %s read %d cf %.3f score %.3f runner-up %.3f\n",
                                 (long)(&f - frames.data()), m, t.shortestEdge, arReadVerdictName(why), checks[i].id, info[i].cf,
                                 checks[i].score, checks[i].runnerUp);
            }
            buckets[b].why[why]++;
        }
    }
}

// Phantom reads on marker-free frames, by the kind of square they sit on.
long scoreNegatives(std::vector<BenchFrame> &frames, const std::vector<std::vector<int>> &kind,
                    long byKind[NEG_KIND_COUNT + 1], long *frameCount)
{
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    long phantoms = 0;
    for (size_t f = 0; f < frames.size(); f++) {
        ARMarkerInfo *info;
        const int count = readFrame(frames[f].pixels.data(), &info, checks);
        // A frame with three phantoms adds 3 to phantoms and 1 to the frame count. byKind and
        // frameCount are added to, not set, so the caller hands them over zeroed.
        bool any = false;
        for (int i = 0; i < count; i++) {
            if (info[i].id < 0) continue;
            phantoms++;
            any = true;
            double cx, cy;
            centreOf(info[i].vertex, true, &cx, &cy);
            // The extra slot past the kinds stands for the bare table and remains if no drawn
            // square is near.
            int k = NEG_KIND_COUNT;
            for (int m = 0; m < MARKER_COUNT; m++) {
                double tx, ty;
                centreOf(frames[f].truth[m].vertex, false, &tx, &ty);
                // The reach is three quarters of the shortest edge, 30 px for a 40 px square,
                // wider than the half edge used for letters. If several squares qualify, the last
                // one gives the kind.
                if (frames[f].truth[m].known && std::hypot(cx - tx, cy - ty) <= frames[f].truth[m].shortestEdge * 0.75)
                    k = kind[f][m];
            }
            byKind[k]++;
            if (gVerbose)
                std::fprintf(stderr, "phantom: negative frame %zu id %d cf %.3f score %.3f runner-up %.3f on %s\n", f,
                             info[i].id, info[i].cf, checks[i].score, checks[i].runnerUp,
                             k < NEG_KIND_COUNT ? NEGATIVE_KIND_NAMES[k] : "the table");
        }
        *frameCount += any;
    }
    return phantoms;
}

// Shortest side of a read, in observed pixels as the acceptance takes it.
double shortestObserved(const ARMarkerInfo &m)
{
    double x[4], y[4], shortest = 1e300;
    for (int k = 0; k < 4; k++) arParamIdeal2Observ(arParam.dist_factor, m.vertex[k][0], m.vertex[k][1], &x[k], &y[k]);
    for (int k = 0; k < 4; k++) shortest = std::min(shortest, std::hypot(x[(k + 1) % 4] - x[k], y[(k + 1) % 4] - y[k]));
    return shortest;
}

// The threshold table: every template comparison on the marker-free frames of
// the seeds, by band, whatever the acceptance then decided.
int calibrate(int layouts, const std::vector<SeedRange> &ranges, double rate)
{
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    std::vector<double> seen[AR_READ_BANDS];
    for (const SeedRange &range : ranges)
        for (unsigned set = range.first; set <= range.last; set++)
            for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
                std::vector<BenchFrame> frames;
                std::vector<std::vector<int>> kind;
                if (!makeNegativeFrames(IDENTIFY_CONDITIONS[c], layouts, set, frames, kind)) return 1;
                // The same frames are read twice, first with the seed's letters and then with the
                // trainer's 25, so one square can enter its band's list twice.
                for (int p = 0; p < 2; p++) {
                    std::vector<LetterDesign> designs;
                    if (p == 0 ? !(makeLetterSet(set, MARKER_COUNT, designs) && loadLetterPatterns(designs))
                               : !loadBenchPatterns())
                        return 1;
                    for (BenchFrame &f : frames) {
                        ARMarkerInfo *info;
                        const int count = readFrame(f.pixels.data(), &info, checks);
                        // The id is not looked at, so squares the acceptance refused are collected
                        // too; a floor drawn only from accepted reads would depend on the rules in
                        // force.
                        for (int i = 0; i < count; i++)
                            if (checks[i].errors < 0 && checks[i].likelihood > 0.0)
                                seen[arReadBand(shortestObserved(info[i]))].push_back(checks[i].likelihood);
                    }
                }
            }
    std::printf("marker-free frames of seeds %s, %d layouts per seed and condition%s; rate %g\n\n",
                seedRangesText(ranges).c_str(), layouts, identifySamples > 1 ? ", 4 x 4 samples a pixel" : "", rate);
    std::printf("| band | squares with evidence | highest | least ratio kept |\n|---|---|---|---|\n");
    // At most rate of a band's squares pass: the first one not allowed sets
    // its floor. A band that held none takes the highest floor of the others.
    double floors[AR_READ_BANDS], highest = 0.0;
    for (int b = 0; b < AR_READ_BANDS; b++) {
        std::vector<double> &v = seen[b];
        std::sort(v.begin(), v.end(), std::greater<double>());
        // Rounds down: 1000 squares at a rate of 0.002 allow 2, so the third highest ratio becomes
        // the floor; 100 squares allow none, and the highest itself does. At a rate of 1 nothing
        // is left over and the floor is 0.
        const size_t allowed = (size_t)(rate * v.size());
        floors[b] = allowed < v.size() ? v[allowed] : 0.0;
        highest = std::max(highest, floors[b]);
    }
    for (int b = 0; b < AR_READ_BANDS; b++) {
        const std::vector<double> &v = seen[b];
        char band[24];
        if (b + 1 < AR_READ_BANDS)
            std::snprintf(band, sizeof band, "%.0f-%.0f px", AR_READ_BAND_FROM[b], AR_READ_BAND_FROM[b + 1]);
        else
            std::snprintf(band, sizeof band, ">= %.0f px", AR_READ_BAND_FROM[b]);
        std::printf("| %s | %zu | %.1f | %.1f%s |\n", band, v.size(), v.empty() ? 0.0 : v[0], v.empty() ? highest : floors[b],
                    v.empty() ? " (none seen)" : "");
    }
    return 0;
}

// Median ms per frame of each way of reading, taken in turn frame by frame:
// a machine shared with other work slows all of them alike, and none runs
// on caches the one before warmed.
template <typename F>
std::vector<double> medianMs(F run, int ways, int frames)
{
    std::vector<std::vector<double>> ms(ways);
    for (int rep = 0; rep < 3; rep++)
        for (int i = 0; i < frames; i++)
            for (int w = 0; w < ways; w++) {
                const auto t0 = std::chrono::steady_clock::now();
                run(w, i);
                ms[w].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
    std::vector<double> median;
    for (std::vector<double> &m : ms) {
        std::sort(m.begin(), m.end());
        // The upper of the middle two for an even count: 6 times take index 3. With no frames
        // there is nothing to index and the median is NAN.
        median.push_back(m.empty() ? NAN : m[m.size() / 2]);
    }
    return median;
}

//-----------------------------------------------------------------------------
// [SECTION] Real photographs
//-----------------------------------------------------------------------------

struct PhotoScore {
    // found, missed and wrong cover the markers not marked hard; hard ones are counted apart and
    // cannot fail the run.
    long found = 0, missed = 0, wrong = 0, hardFound = 0, hard = 0;
    long phantoms = 0, phantomImages = 0, negatives = 0;
    // The same marker-free photos read with the trainer's own patterns; negatives is the number of
    // photos for both readings.
    long phantoms25 = 0, phantomImages25 = 0;
};

// After the reset a pattern's id must equal its position in names, because scorePhotos turns ids
// back into names by that index. A pattern that loads under another number fails the whole set.
bool loadPatternFiles(const std::string &dir, const std::vector<std::string> &names)
{
    arPattReset();
    for (size_t i = 0; i < names.size(); i++)
        if (arLoadPatt((dir + "/patterns/" + names[i]).c_str()) != (int)i) return false;
    return true;
}

// imread reports a missing or undecodable file by an empty matrix, not by an exception.
// IMREAD_COLOR gives three bytes a pixel, blue first, whatever the file held.
bool readsOf(const std::string &file, std::vector<ARStillRead> &reads, const ARParam &camera)
{
    cv::Mat image = cv::imread(file, cv::IMREAD_COLOR);
    if (image.empty()) return false;
    return arDetectStill(image.data, image.cols, image.rows, camera, 100, reads) == 0;
}

// Where the diagonals cross, which is the image of the marker's centre also under perspective; the
// mean of the corners is not. For corners (0,0), (4,0), (3,2), (1,2) den is 12, a is 0 and b is 8,
// giving (2, 1.33), while the mean lies at (2, 1).
void diagonalCentre(const ARMarkerInfo &m, double *x, double *y)
{
    const double(*v)[2] = m.vertex;
    const double den = (v[0][0] - v[2][0]) * (v[1][1] - v[3][1]) - (v[0][1] - v[2][1]) * (v[1][0] - v[3][0]);
    // Parallel diagonals, as in a collapsed quadrilateral, have no crossing to divide out; the
    // detector's own position stands in.
    if (std::fabs(den) < 1e-9) {
        *x = m.pos[0];
        *y = m.pos[1];
        return;
    }
    const double a = v[0][0] * v[2][1] - v[0][1] * v[2][0], b = v[1][0] * v[3][1] - v[1][1] * v[3][0];
    *x = (a * (v[1][0] - v[3][0]) - (v[0][0] - v[2][0]) * b) / den;
    *y = (a * (v[1][1] - v[3][1]) - (v[0][1] - v[2][1]) * b) / den;
}

bool scorePhotos(const std::string &dir, PhotoScore &s)
{
    std::ifstream in(dir + "/truth.json");
    if (!in) return false;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json truth = nlohmann::json::parse(in, nullptr, false);
    if (truth.is_discarded()) return false;
    const std::vector<std::string> names = truth["patterns"].get<std::vector<std::string>>();
    ARParam camera;
    if (arParamLoad((dir + "/camera_para.dat").c_str(), 1, &camera) < 0) return false;
    std::vector<ARStillRead> reads;
    for (int pass = 0; pass < 2; pass++) {
        // Pass 0: the set's patterns on every photo; pass 1: the trainer's own
        // 25 on the marker-free ones.
        if (pass == 0 ? !loadPatternFiles(dir, names) : !loadBenchPatterns()) return false;
        for (auto it = truth["images"].begin(); it != truth["images"].end(); ++it) {
            const nlohmann::json &e = it.value();
            const bool negative = e.value("negative", false);
            if (pass == 1 && !negative) continue;
            // A photo that cannot be read is named on standard error and enters no count; the
            // remaining ones are still scored.
            if (!readsOf(dir + "/images/" + it.key(), reads, camera)) {
                std::fprintf(stderr, "ar-identify: cannot read %s\n", it.key().c_str());
                continue;
            }
            long phantoms = 0;
            std::vector<bool> used(reads.size(), false);
            for (const nlohmann::json &m : e["markers"]) {
                const double tx = m["center"][0], ty = m["center"][1], side = m["side_px"];
                const bool hard = m["hard"];
                // 15 % of the marker's side but at least 15 px: a side of 60 px allows 15 px, one
                // of 200 px allows 30 px.
                const double tol = std::max(15.0, 0.15 * side);
                // Several reads can lie on one marker. A right one outweighs any other, so the
                // marker is wrong only if no read there has its name, and missed only if there is
                // no read at all. Every read near it is marked used and so is no phantom.
                int right = -1, other = -1;
                for (size_t i = 0; i < reads.size(); i++) {
                    if (reads[i].info.id < 0) continue;
                    double cx, cy;
                    diagonalCentre(reads[i].info, &cx, &cy);
                    if (std::hypot(cx - tx, cy - ty) > tol) continue;
                    used[i] = true;
                    if (names[reads[i].info.id] == m["id"].get<std::string>())
                        right = (int)i;
                    else
                        other = (int)i;
                }
                // A hard marker counts as found or not; a false name on it is not charged as a
                // wrong id.
                if (hard) {
                    s.hard++;
                    s.hardFound += right >= 0;
                } else if (right >= 0) {
                    s.found++;
                } else if (other >= 0) {
                    s.wrong++;
                } else {
                    s.missed++;
                    if (gVerbose) std::fprintf(stderr, "photo missed: %s %s\n", it.key().c_str(), m["id"].get<std::string>().c_str());
                }
            }
            // What is left are reads near no listed marker. They are listed for any photo in
            // verbose mode, but only those on marker-free photos go into the score.
            for (size_t i = 0; i < reads.size(); i++)
                if (reads[i].info.id >= 0 && !used[i]) {
                    phantoms++;
                    if (gVerbose)
                        std::fprintf(stderr, "photo phantom (%s patterns): %s id %d cf %.3f score %.3f runner-up %.3f\n",
                                     pass ? "trainer" : "set", it.key().c_str(), reads[i].info.id, reads[i].info.cf,
                                     reads[i].check.score, reads[i].check.runnerUp);
                }
            if (!negative) continue;
            if (pass == 0) {
                s.negatives++;
                s.phantoms += phantoms;
                s.phantomImages += phantoms > 0;
            } else {
                s.phantoms25 += phantoms;
                s.phantomImages25 += phantoms > 0;
            }
        }
    }
    return true;
}

// Every marker not marked hard found, none wrong, no phantom with either
// pattern set.
bool photosPass(const PhotoScore &s)
{
    return s.missed == 0 && s.wrong == 0 && s.phantoms == 0 && s.phantoms25 == 0;
}

void printPhotos(const std::string &dir, const PhotoScore &ps)
{
    std::printf("\n| real photographs | found (not hard) | missed | wrong ids | hard found | phantoms, set's patterns | phantoms, "
                "trainer's 25 |\n|---|---|---|---|---|---|---|\n");
    std::printf("| %s | %ld of %ld | %ld | %ld | %ld of %ld | %ld in %ld of %ld photos | %ld in %ld photos |\n", dir.c_str(),
                ps.found, ps.found + ps.missed + ps.wrong, ps.missed, ps.wrong, ps.hardFound, ps.hard, ps.phantoms,
                ps.phantomImages, ps.negatives, ps.phantoms25, ps.phantomImages25);
}

//-----------------------------------------------------------------------------
// [SECTION] Tables and goal rows
//-----------------------------------------------------------------------------

// One seed range's counts.
struct RangeTally {
    Bucket letters[IDENTIFY_CONDITION_COUNT][BUCKETS];
    long frames[IDENTIFY_CONDITION_COUNT] = {};                          // marker-free
    long phantoms[IDENTIFY_CONDITION_COUNT][2] = {};                     // with the letters, with the trainer's 25
    long withOne[IDENTIFY_CONDITION_COUNT][2] = {};                      // frames with a phantom
    long byKind[IDENTIFY_CONDITION_COUNT][2][NEG_KIND_COUNT + 1] = {};  // phantoms by what they sit on
};

void addTally(RangeTally &to, const RangeTally &t)
{
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
        for (int k = 0; k < BUCKETS; k++) {
            Bucket &b = to.letters[c][k];
            const Bucket &o = t.letters[c][k];
            b.inView += o.inView;
            b.found += o.found;
            b.wrong += o.wrong;
            b.flips += o.flips;
            // Runs to the count inclusive, because the last entry holds the misses without a
            // square; the kinds below have such an extra entry too.
            for (int v = 0; v <= AR_READ_VERDICT_COUNT; v++) b.why[v] += o.why[v];
        }
        to.frames[c] += t.frames[c];
        for (int p = 0; p < 2; p++) {
            to.phantoms[c][p] += t.phantoms[c][p];
            to.withOne[c][p] += t.withOne[c][p];
            for (int k = 0; k <= NEG_KIND_COUNT; k++) to.byKind[c][p][k] += t.byKind[c][p][k];
        }
    }
}

void printBuckets(const char *condition, const Bucket *b)
{
    for (int k = 0; k < BUCKETS; k++) {
        char range[24];
        // Recognises the 1e9 end of the last class, which is printed without an upper limit.
        if (BUCKET_FROM[k + 1] > 1e8)
            std::snprintf(range, sizeof range, ">= %.0f px", BUCKET_FROM[k]);
        else
            std::snprintf(range, sizeof range, "%.0f-%.0f px", BUCKET_FROM[k], BUCKET_FROM[k + 1]);
        std::printf("| %s | %s | %ld | %.2f %% | %ld | %ld |", condition, range, b[k].inView,
                    100.0 * b[k].found / std::max(1L, b[k].inView), b[k].wrong, b[k].flips);
        std::string why;
        for (int v = 0; v <= AR_READ_VERDICT_COUNT; v++)
            if (b[k].why[v])
                why += std::string(why.empty() ? " " : ", ") + (v < AR_READ_VERDICT_COUNT ? arReadVerdictName(v) : "no square") +
                       " " + std::to_string(b[k].why[v]);
        std::printf("%s |\n", why.c_str());
    }
}

// The goal figures of one condition.
struct Summary {
    // The number is the lower edge limit in px. in and f are markers in view and found, w wrong
    // ids: 20 means 20 px and more, 14 means 14 to 20, 12 means 12 to 20. flips15 counts from 15
    // px up without an upper limit.
    long in20 = 0, f20 = 0, in14 = 0, f14 = 0, w20 = 0, w12 = 0, in12 = 0, flips15 = 0;
};

Summary summarise(const Bucket *b)
{
    Summary s;
    for (int k = 0; k < BUCKETS; k++) {
        // Whole classes are sorted by their lower limit, and the sums overlap. The class from 15
        // to 20 px goes into w12 and in12, into in14 and f14 and into flips15; the one from 12 to
        // 14 px only into w12 and in12. A class reaching across 20 px would be counted wholly on
        // one side.
        if (BUCKET_FROM[k] >= 20.0) {
            s.in20 += b[k].inView;
            s.f20 += b[k].found;
            s.w20 += b[k].wrong;
        } else {
            s.w12 += b[k].wrong;
            s.in12 += b[k].inView;
        }
        if (BUCKET_FROM[k] >= 14.0 && BUCKET_FROM[k] < 20.0) {
            s.in14 += b[k].inView;
            s.f14 += b[k].found;
        }
        if (BUCKET_FROM[k] >= 15.0) s.flips15 += b[k].flips;
    }
    return s;
}

void printSummary(const char *condition, const Bucket *b)
{
    const Summary s = summarise(b);
    std::printf("| %s | %.2f %% of %ld | %.2f %% of %ld | %ld | %ld of %ld | %ld |\n", condition,
                100.0 * s.f20 / std::max(1L, s.in20), s.in20, 100.0 * s.f14 / std::max(1L, s.in14), s.in14, s.w20, s.w12,
                s.in12, s.flips15);
}

void printNegatives(const RangeTally &t, const std::string &letters, bool withLetters)
{
    // The separator row printed below is a fixed string, so it has to be changed together with
    // NEG_KIND_COUNT.
    std::printf("\n| marker-free rendered frames | patterns | frames | phantom reads | frames with one |");
    for (int k = 0; k < NEG_KIND_COUNT; k++) std::printf(" on %s |", NEGATIVE_KIND_NAMES[k]);
    std::printf(" on the table |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++)
        for (int p = withLetters ? 0 : 1; p < 2; p++) {
            std::printf("| %s | %s | %ld | %ld | %ld |", IDENTIFY_CONDITIONS[c].name, p ? "trainer's 25" : letters.c_str(),
                        t.frames[c], t.phantoms[c][p], t.withOne[c][p]);
            for (int k = 0; k <= NEG_KIND_COUNT; k++) std::printf(" %ld |", t.byKind[c][p][k]);
            std::printf("\n");
        }
}

// The goal rows of one range's counts (in every range the same rows).
std::vector<BaselineRow> goalRows(const RangeTally &t, const std::string &rendering, bool withLetters)
{
    std::vector<BaselineRow> rows;
    // Each row is a count of bad events out of a total. noise is left at its default here, as are
    // the worst-range fields, unlike in the rows for photos and times.
    auto add = [&](const std::string &name, long bad, long of) {
        BaselineRow r;
        r.rendering = rendering;
        r.name = name;
        r.bad = (double)bad;
        r.of = of;
        rows.push_back(r);
    };
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
        const std::string n = std::string(IDENTIFY_CONDITIONS[c].name) + ": ";
        const Summary s = summarise(t.letters[c]);
        // Missed is what was in view and not found: 400 in view with 390 found give 10 of 400.
        add(n + "missed, edge >= 20 px", s.in20 - s.f20, s.in20);
        add(n + "missed, 14-20 px", s.in14 - s.f14, s.in14);
        add(n + "wrong ids, edge >= 20 px", s.w20, s.in20);
        add(n + "wrong ids, 12-20 px", s.w12, s.in12);
        // Phantoms are single reads while the total is frames, so a frame with several raises bad
        // by more than one.
        add(n + "phantoms, trainer's 25", t.phantoms[c][1], t.frames[c]);
        if (withLetters) add(n + "phantoms, letters", t.phantoms[c][0], t.frames[c]);
    }
    return rows;
}

std::vector<BaselineRow> photoRows(const PhotoScore &s)
{
    const long markers = s.found + s.missed + s.wrong;
    const struct {
        const char *name;
        long bad, of;
    } rows[] = {
        {"missed, not hard", s.missed, markers},
        {"wrong ids", s.wrong, markers},
        {"phantoms, set's patterns", s.phantoms, s.negatives},
        {"phantoms, trainer's 25", s.phantoms25, s.negatives},
    };
    std::vector<BaselineRow> out;
    for (const auto &r : rows) {
        BaselineRow b;
        b.rendering = "photos";
        b.name = r.name;
        // The photographs do not depend on the seeds, so there are no ranges to pool: the row is
        // its own worst range and carries no noise.
        b.noise = NOISE_NONE;
        b.bad = b.worstBad = (double)r.bad;
        b.of = b.worstOf = r.of;
        out.push_back(b);
    }
    return out;
}

// Each seed range's goal figures, when there are several.
void printRanges(const std::vector<SeedRange> &ranges, const std::vector<RangeTally> &tallies, bool withLetters)
{
    std::printf("\n| seeds | condition | found, edge >= 20 px | found, 14-20 px | wrong ids >= 20 px | wrong ids 12-20 px | "
                "phantoms, trainer's 25 |%s\n|---|---|---|---|---|---|---|%s\n",
                withLetters ? " phantoms, letters |" : "", withLetters ? "---|" : "");
    for (size_t r = 0; r < ranges.size(); r++)
        for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
            const Summary s = summarise(tallies[r].letters[c]);
            std::printf("| %u-%u | %s | %.2f %% of %ld | %.2f %% of %ld | %ld | %ld of %ld | %ld in %ld frames |",
                        ranges[r].first, ranges[r].last, IDENTIFY_CONDITIONS[c].name, 100.0 * s.f20 / std::max(1L, s.in20),
                        s.in20, 100.0 * s.f14 / std::max(1L, s.in14), s.in14, s.w20, s.w12, s.in12,
                        tallies[r].phantoms[c][1], tallies[r].frames[c]);
            if (withLetters) std::printf(" %ld |", tallies[r].phantoms[c][0]);
            std::printf("\n");
        }
}

std::string countText(double bad, long of, int noise)
{
    char text[64];
    if (noise == NOISE_TIME)
        std::snprintf(text, sizeof text, "%.3f", bad);
    else
        std::snprintf(text, sizeof text, "%.0f of %ld", bad, of);
    return text;
}

// This run's rows against the baseline's; the number worse beyond the noise.
int compareRows(const std::vector<BaselineRow> &rows, const std::vector<BaselineRow> &baseline, const std::string &path)
{
    std::printf("\n| against %s | this run | baseline, pooled | its worst range | verdict |\n|---|---|---|---|---|\n",
                path.c_str());
    int worse = 0;
    for (const BaselineRow &r : rows) {
        // Rows are matched by rendering and name, so figures for area and pixel rendering never
        // meet, and a renamed row is no longer found.
        const BaselineRow *b = findRow(baseline, r.rendering, r.name);
        std::string verdict = "not in the baseline";
        // A row the baseline does not know is printed as such and does not count as worse, so a
        // new goal row does not fail the run before it is written.
        if (b) {
            const BaselineVerdict v = compareToBaseline(r, *b);
            char p[32];
            std::snprintf(p, sizeof p, " (p = %.1e)", v.p);
            // The p value is shown only for a row that is worse and whose noise comes from the
            // seeds.
            verdict = !v.compared ? "not compared (other chances)"
                      : v.worse   ? std::string("**worse**") + (r.noise == NOISE_SEEDS ? p : "")
                                  : "ok";
            worse += v.worse;
        }
        std::printf("| %s, %s | %s | %s | %s | %s |\n", r.rendering.c_str(), r.name.c_str(),
                    countText(r.bad, r.of, r.noise).c_str(), b ? countText(b->bad, b->of, b->noise).c_str() : "",
                    b && b->noise != NOISE_NONE ? countText(b->worstBad, b->worstOf, b->noise).c_str() : "",
                    verdict.c_str());
    }
    return worse;
}

//-----------------------------------------------------------------------------
// [SECTION] The run
//-----------------------------------------------------------------------------

struct Options {
    int layouts = 50;
    int sets = 4;  // seeds of a drawn range
    std::string seeds;
    bool area = false, quick = false, photosOnly = false, writeBaseline = false, oneScore = false;
    double calibrate = 0.0;  // the rate of a calibration run
    // Built from the source directory, so the defaults do not depend on where the program is
    // started.
    std::string photos = sourceDir() + "/../shared/testdata/real-photos";
    std::string baseline = sourceDir() + "/bench/ar/baseline.tsv";
};

// The status ctest takes for a skipped test (SKIP_RETURN_CODE).
const int SKIPPED = 77;
// The quick form: one letter set and its marker-free frames, 320 frames.
const int QUICK_LAYOUTS = 80;

// Letter sets and marker-free frames of one range, scored into t.
bool scoreRange(const SeedRange &range, int layouts, bool withLetters, RangeTally &t)
{
    const unsigned sets = range.last - range.first + 1;
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
        // Counts by the distance from the first seed, which still ends when the range reaches
        // 4294967295. For 4294967294 to 4294967295 sets is 2; after the second seed set wraps to
        // 0, and 0 minus the first is 2 again, no longer below sets.
        for (unsigned set = range.first; set - range.first < sets; set++) {
            std::vector<LetterDesign> designs;
            std::vector<BenchFrame> frames;
            if (!makeLetterSet(set, MARKER_COUNT, designs) || !loadLetterPatterns(designs) ||
                !makeLetterFrames(designs, IDENTIFY_CONDITIONS[c], layouts, set, frames)) {
                std::fprintf(stderr, "ar-identify: cannot make letter set %u\n", set);
                return false;
            }
            scoreLetters(frames, t.letters[c]);
        }
        // Drawn from the range's first seed, read with that set's letters.
        std::vector<BenchFrame> frames;
        std::vector<std::vector<int>> kind;
        // As many marker-free frames as letter frames: 4 sets of 50 layouts give 200 for the
        // condition.
        if (!makeNegativeFrames(IDENTIFY_CONDITIONS[c], layouts * (int)sets, range.first, frames, kind)) return false;
        t.frames[c] = (long)frames.size();
        for (int p = withLetters ? 0 : 1; p < 2; p++) {
            std::vector<LetterDesign> designs;
            // The loaded patterns are shared state. The loop above leaves the letters of the
            // range's last seed in place, so those of the first are loaded again before its frames
            // are read.
            if (p == 0 ? !(makeLetterSet(range.first, MARKER_COUNT, designs) && loadLetterPatterns(designs))
                       : !loadBenchPatterns())
                return false;
            t.phantoms[c][p] = scoreNegatives(frames, kind, t.byKind[c][p], &t.withOne[c][p]);
        }
    }
    return true;
}

// The times of detection, acceptance and poses on a range's first set's
// frames, with and without the acceptance, beside ArUco's detector, printed;
// row is the goal row of the first. False when the frames cannot be made.
bool timeRow(const SeedRange &range, int layouts, const std::string &rendering, BaselineRow &row)
{
    std::vector<LetterDesign> designs;
    std::vector<BenchFrame> again;
    row.rendering = rendering;
    row.name = "time / ArUco, detection + acceptance + poses";
    row.noise = NOISE_TIME;
    row.of = row.worstOf = 1;
    if (!makeLetterSet(range.first, MARKER_COUNT, designs) || !loadLetterPatterns(designs) ||
        !makeLetterFrames(designs, IDENTIFY_CONDITIONS[0], layouts, range.first, again)) {
        std::fprintf(stderr, "ar-identify: cannot make letter set %u\n", range.first);
        return false;
    }
    static ARMarkerInfo *info;
    static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    // Way 0 is the full reading, way 1 the same without the acceptance, and way 2 ArUco; the names
    // below keep this order.
    const std::vector<double> ms = medianMs(
        [&](int way, int i) {
            if (way == 2) {
                benchAruco(again[i].pixels.data(), 640, 480);
                return;
            }
            // The mode is global, so it is set for each timed call and put back to 1 afterwards;
            // otherwise way 1 would leave the acceptance off for whatever runs next.
            arAcceptanceMode = way == 0;
            benchDetectAndPose(again[i].pixels.data(), &info, poses, errors);
            arAcceptanceMode = 1;
        },
        3, (int)again.size());
    const char *const ways[3] = {"detection + acceptance + poses", "detection + poses, acceptance off",
                                 "OpenCV ArUco 4x4 detector, same frames"};
    for (int w = 0; w < 3; w++)
        std::printf("| %u-%u | %s | %.3f | %.3f |\n", range.first, range.last, ways[w], ms[w], ms[w] / ms[2]);
    // The goal is the ratio to ArUco on the same frames, not the milliseconds, so that a faster or
    // slower machine largely cancels out.
    row.bad = row.worstBad = ms[0] / ms[2];
    return true;
}

// --real-photos: the photographs alone, failing unless every marker not
// marked hard is found, none wrong, no phantom with either pattern set.
int photosRun(const Options &o)
{
    // Absent photographs are no failure: the special status lets ctest show the test as skipped
    // instead of passed.
    if (!std::filesystem::exists(o.photos + "/truth.json")) {
        std::printf("(no real photographs at %s: skipped)\n", o.photos.c_str());
        return SKIPPED;
    }
    PhotoScore ps;
    if (!scorePhotos(o.photos, ps)) {
        std::fprintf(stderr, "ar-identify: cannot read the photographs in %s\n", o.photos.c_str());
        return 1;
    }
    printPhotos(o.photos, ps);
    if (photosPass(ps)) return 0;
    std::printf("\nFAILED: every marker not marked hard found, none wrong, no phantom with either pattern set "
                "(--verbose names them)\n");
    return 1;
}

// Returns -1 when the run should go on; any other value is the exit status with which main ends at
// once.
int parseOptions(int argc, char **argv, Options &o)
{
    CLI::App app;
    commandLineInit(app, "ar-identify",
                    "Measures marker identification on rendered letter-marker and marker-free sets drawn\n"
                    "from fresh seeds (printed; --seeds repeats a run) and on the real photographs when\n"
                    "present, and holds the goal rows against the committed baseline: a row worse beyond\n"
                    "its noise ends the run with status 1.");
    app.add_option("LAYOUTS", o.layouts, "frames per condition and letter set (default 50; --quick 80)")
        ->check(wholeIn(1, 100000));
    // The check parses the text and throws the ranges away; it makes sure that the second parse in
    // main, whose result is not tested, succeeds.
    app.add_option("--seeds", o.seeds, "letter-set seeds, ranges inclusive (default: one range of --sets drawn at random)")
        ->type_name("A-B[,C-D...]")
        ->check(textCheck("A-B[,C-D...] with 1 <= A <= B <= 4294967295", [](const std::string &text) {
            std::vector<SeedRange> ranges;
            return parseSeedRanges(text, ranges);
        }));
    CLI::Option *sets = app.add_option("--sets", o.sets, "seeds of the range drawn (default 4; --quick 1)")
                            ->check(wholeIn(1, 1000));
    app.get_option("--seeds")->excludes(sets);
    app.add_flag("--area", o.area,
                 "render with 4 x 4 samples over each pixel, as a sensor integrates its area, instead of the\n"
                 "virtual camera's one texture lookup a pixel");
    app.add_flag("--quick", o.quick,
                 "the smoke test: one fresh letter set and its marker-free frames, no photographs, no\n"
                 "baseline; fails on any wrong id at 20 px or more and on any phantom with the trainer's\n"
                 "25 patterns");
    app.add_flag("--real-photos", o.photosOnly,
                 "the photographs alone; fails unless every marker not marked hard is found, none wrong,\n"
                 "no phantom with either pattern set (status 77 when they are absent)");
    app.add_option("--photos", o.photos, "the real photographs (default ../shared/testdata/real-photos beside the source)")
        ->type_name("DIR");
    app.add_option("--baseline", o.baseline, "the baseline table (default bench/ar/baseline.tsv)")->type_name("FILE");
    app.add_flag("--write-baseline", o.writeBaseline, "write this run's goal rows into the baseline instead of comparing");
    app.add_flag("--one-score", o.oneScore,
                 "decide template reads by their likelihood ratio alone (ar/read_likelihood.h), to measure\n"
                 "it beside the rules")
        ->excludes("--write-baseline");
    app.add_option("--calibrate", o.calibrate,
                   "print, per size band, the least template likelihood ratio that at most RATE of the\n"
                   "squares with evidence on the seeds' marker-free frames reach, with either pattern set")
        ->type_name("RATE")
        ->check(CLI::Range(1e-9, 1.0))
        ->excludes("--quick")
        ->excludes("--write-baseline")
        ->excludes("--real-photos");
    app.add_flag("--verbose", gVerbose, "every found, missed, wrong and phantom read on standard error");
    app.get_option("--quick")->excludes("--write-baseline")->excludes("--real-photos");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0) return status;
    // --quick changes only what was not given: alone it takes 80 layouts and one seed, while
    // --quick with 20 layouts keeps the 20.
    if (o.quick && app.count("LAYOUTS") == 0) o.layouts = QUICK_LAYOUTS;
    if (o.quick && app.count("--sets") == 0) o.sets = 1;
    return -1;
}

}  // namespace

// The photographs alone and the calibration end early. Otherwise each seed range is scored and the
// tables are printed; --quick then stops at its own gate. A full run adds rows for the photographs
// and the times, and either writes all rows as the new baseline or compares them with the stored
// one.
int main(int argc, char **argv)
{
    Options o;
    const int parsed = parseOptions(argc, argv, o);
    if (parsed >= 0) return parsed;
    cv::setNumThreads(1);
    if (o.photosOnly) return photosRun(o);

    std::vector<SeedRange> ranges;
    // Given seeds are used as they stand, in one or more ranges; without them a single range is
    // drawn, so --sets matters only then.
    if (o.seeds.empty())
        ranges.push_back(drawSeedRange(o.sets));
    else
        parseSeedRanges(o.seeds, ranges);
    // Global to the rendering, so it must be set before the first frame is made, for the
    // calibration too.
    identifySamples = o.area ? 4 : 1;
    if (o.calibrate > 0.0) return calibrate(o.layouts, ranges, o.calibrate);
    arAcceptOneScore = o.oneScore;
    const std::string rendering = o.area ? "area" : "pixel";
    const std::string seeds = seedRangesText(ranges);
    long setCount = 0;
    for (const SeedRange &r : ranges) setCount += r.last - r.first + 1;
    std::printf("%ld letter set%s of 25 designs (seeds %s%s), %d layouts each per condition; edges = shortest side in px%s%s\n"
                "(repeat with --seeds %s%s)\n\n",
                setCount, setCount == 1 ? "" : "s", seeds.c_str(), o.seeds.empty() ? ", drawn at random" : "", o.layouts,
                o.area ? "; rendered with 4 x 4 samples a pixel" : "",
                o.oneScore ? "; template reads decided by the one score" : "", seeds.c_str(), o.quick ? " --quick" : "");

    const bool withLetters = !o.quick;
    std::vector<RangeTally> tallies(ranges.size());
    RangeTally all;
    std::vector<std::vector<BaselineRow>> perRange;
    // Each range keeps its own tally and goal rows, because the pooling needs them one by one; all
    // is their sum and feeds the printed tables.
    for (size_t r = 0; r < ranges.size(); r++) {
        if (!scoreRange(ranges[r], o.layouts, withLetters, tallies[r])) return 1;
        addTally(all, tallies[r]);
        perRange.push_back(goalRows(tallies[r], rendering, withLetters));
    }
    std::printf("| condition | edge | in view | found | wrong ids | flips > %.0f deg | misses: why |\n|---|---|---|---|---|---|---|\n",
                FLIP_DEG);
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) printBuckets(IDENTIFY_CONDITIONS[c].name, all.letters[c]);
    std::printf("\n| condition | found, edge >= 20 px | found, 14-20 px | wrong ids >= 20 px | wrong ids 12-20 px | flips > 15 px |\n"
                "|---|---|---|---|---|---|\n");
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) printSummary(IDENTIFY_CONDITIONS[c].name, all.letters[c]);
    printNegatives(all, ranges.size() == 1 ? "letters, set " + std::to_string(ranges[0].first) : "letters, each range's first set",
                   withLetters);
    if (ranges.size() > 1) printRanges(ranges, tallies, withLetters);

    // The gate takes wrong ids from 20 px up and phantoms with the trainer's patterns, both of
    // which must be 0. It returns before the photographs, the timing and the baseline, so a quick
    // run touches none of them.
    if (o.quick) {
        long wrong20 = 0, phantoms = 0;
        for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
            wrong20 += summarise(all.letters[c]).w20;
            phantoms += all.phantoms[c][1];
        }
        std::printf("\nquick gate (seeds %s): %ld wrong id%s at 20 px or more, %ld phantom%s with the trainer's 25: %s\n",
                    seeds.c_str(), wrong20, wrong20 == 1 ? "" : "s", phantoms, phantoms == 1 ? "" : "s",
                    wrong20 == 0 && phantoms == 0 ? "passed" : "FAILED");
        return wrong20 == 0 && phantoms == 0 ? 0 : 1;
    }

    std::vector<BaselineRow> rows = poolRanges(perRange, ranges);
    if (std::filesystem::exists(o.photos + "/truth.json")) {
        PhotoScore ps;
        if (!scorePhotos(o.photos, ps)) {
            std::fprintf(stderr, "ar-identify: cannot read the photographs in %s\n", o.photos.c_str());
            return 1;
        }
        printPhotos(o.photos, ps);
        for (const BaselineRow &r : photoRows(ps)) rows.push_back(r);
    } else {
        std::printf("\n(no real photographs at %s: skipped)\n", o.photos.c_str());
    }
    std::printf("\n| seeds | time per 640x480 frame (median, one thread) | ms | / ArUco |\n|---|---|---|---|\n");
    // One list with a single row for each range, the shape poolRanges takes; the pooled time is
    // therefore element 0 of its result.
    std::vector<std::vector<BaselineRow>> times(ranges.size(), std::vector<BaselineRow>(1));
    for (size_t r = 0; r < ranges.size(); r++)
        if (!timeRow(ranges[r], o.layouts, rendering, times[r][0])) return 1;
    rows.push_back(poolRanges(times, ranges)[0]);
    std::string problem;
    // Writing replaces the comparison: the run then ends with status 0 however good or bad its
    // figures are.
    if (o.writeBaseline) {
        if (!writeBaseline(o.baseline, rows, problem)) {
            std::fprintf(stderr, "ar-identify: %s\n", problem.c_str());
            return 1;
        }
        std::printf("\n%zu goal rows written to %s\n", rows.size(), o.baseline.c_str());
        return 0;
    }
    std::vector<BaselineRow> baseline;
    if (!readBaseline(o.baseline, baseline, problem)) {
        std::fprintf(stderr, "ar-identify: %s\n", problem.c_str());
        return 1;
    }
    const int worse = compareRows(rows, baseline, o.baseline);
    std::printf("\n%d goal row%s worse than the baseline beyond the noise (seeds %s)\n", worse, worse == 1 ? "" : "s",
                seeds.c_str());
    // One goal row worse beyond its noise is enough to fail the run; rows that are better or not
    // in the baseline leave the status at 0.
    return worse > 0 ? 1 : 0;
}
