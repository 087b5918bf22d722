// ar-identify: how far the trainer can trust a marker read. On rendered sets
// of letter markers (identify_sets.h) it counts found, wrong ids and pose
// flips by edge length and condition; on rendered marker-free frames and on
// real marker-free photographs, the phantom reads; on real photographs with
// markers, found and wrong; and the time per frame beside OpenCV's ArUco
// detector on the same frames, in this process.
//
//   ar-identify [LAYOUTS] [--sets N] [--first-set K] [--photos DIR] [--area] [--one-score] [--verbose]
//   ar-identify [LAYOUTS] [--sets N] [--first-set K] [--area] --calibrate RATE
//     LAYOUTS frames per condition and set (default 50), N letter sets
//     (seeds K..K+N-1, default 4 from 1; the marker-free frames, LAYOUTS x N
//     per condition, are drawn from seed K and read with set K's letters), DIR
//     the real photographs (default ../shared/testdata/real-photos beside the
//     source tree; skipped when absent).
//     --area renders the sets with 4 x 4 samples over each pixel, as a sensor
//     integrates its area, instead of the virtual camera's one texture lookup a
//     pixel: what the reader does on a camera's pixels and what on the
//     renderer's own interpolation.
//     --one-score decides template reads by their likelihood ratio alone
//     (arAcceptOneScore), to measure it beside the rules.
//     --calibrate prints, per size band, the least template likelihood ratio
//     (ar/read_likelihood.h) that at most RATE of the squares compared on the
//     marker-free frames of seeds K..K+N-1 reach, with either pattern set.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "harness/identify_sets.h"
#include "platform/paths.h"
#include "harness/pose_error.h"

namespace {

bool gVerbose = false;

const int BUCKETS = 6;
const double BUCKET_FROM[BUCKETS + 1] = {12.0, 14.0, 15.0, 20.0, 30.0, 60.0, 1e9};
const double FLIP_DEG = 10.0;

int bucketOf(double edge)
{
    for (int b = 0; b < BUCKETS; b++)
        if (edge >= BUCKET_FROM[b] && edge < BUCKET_FROM[b + 1]) return b;
    return -1;
}

struct Bucket {
    long inView = 0, found = 0, wrong = 0, flips = 0;
    long why[AR_READ_VERDICT_COUNT + 1] = {};  // misses: the verdict of the square there, or no square
};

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
    arDetectMarkerReset();
    arAcceptMarkersReset();
    int count = 0;
    if (arDetectMarker(pixels, 100, info, &count) < 0) return 0;
    arAcceptMarkers(pixels, *info, count, checks);
    return count;
}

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
            p.count = info[i].id >= 0 ? arGetTransMatPair(&info[i], center, 10.0, p.conv, p.err, p.edge) : 0;
        }
        double table[3];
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
            const bool there = t.known && std::hypot(cx - tx, cy - ty) <= std::max(3.0, t.shortestEdge / 2);
            if (!there) {
                // Charged to the marker really there, if any.
                double edge = 0.0;
                for (const BenchTruth &o : f.truth) {
                    double ox, oy;
                    centreOf(o.vertex, false, &ox, &oy);
                    if (o.known && std::hypot(cx - ox, cy - oy) <= o.shortestEdge / 2) edge = o.shortestEdge;
                }
                const int b = bucketOf(edge);
                if (b >= 0) buckets[b].wrong++;
                if (gVerbose)
                    std::fprintf(stderr, "wrong: frame %ld id %d cf %.3f score %.3f runner-up %.3f edge %.1f\n",
                                 (long)(&f - frames.data()), m.id, m.cf, checks[i].score, checks[i].runnerUp, edge);
                continue;
            }
            if (!t.inView || found[m.id]) continue;
            found[m.id] = true;
            const int b = bucketOf(t.shortestEdge);
            if (gVerbose)
                std::fprintf(stderr, "found: frame %ld marker %d edge %.1f cf %.3f score %.3f runner-up %.3f\n",
                             (long)(&f - frames.data()), m.id, t.shortestEdge, m.cf, checks[i].score, checks[i].runnerUp);
            if (b < 0) continue;
            if (pairs[i].count == 0) continue;
            const double(*pose)[4] = pairs[i].conv[choice[i]];
            if (rotationErrorDeg(pose, t.pose) > FLIP_DEG) {
                buckets[b].flips++;
                if (gVerbose) {
                    double ox, oy;
                    const double *tl = m.vertex[(4 - m.dir) % 4];
                    arParamIdeal2Observ(arParam.dist_factor, tl[0], tl[1], &ox, &oy);
                    // Corner fit of the chosen pose and of the true one (scaled to width 10).
                    double fit[2] = {0.0, 0.0};
                    for (int which = 0; which < 2; which++) {
                        double P[3][4];
                        for (int r = 0; r < 3; r++)
                            for (int c = 0; c < 4; c++) P[r][c] = which ? t.pose[r][c] : pose[r][c];
                        // The truth is in mm of the true width; both poses put the centre alike.
                        const double scale = which ? std::hypot(pose[0][3], pose[1][3], pose[2][3]) /
                                                         std::hypot(t.pose[0][3], t.pose[1][3], t.pose[2][3])
                                                   : 1.0;
                        for (int r = 0; r < 3; r++) P[r][3] *= scale;
                        const double model[4][2] = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
                        for (int k = 0; k < 4; k++) {
                            double X[3];
                            for (int r = 0; r < 3; r++) X[r] = P[r][0] * model[k][0] + P[r][1] * model[k][1] + P[r][3];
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
        bool any = false;
        for (int i = 0; i < count; i++) {
            if (info[i].id < 0) continue;
            phantoms++;
            any = true;
            double cx, cy;
            centreOf(info[i].vertex, true, &cx, &cy);
            int k = NEG_KIND_COUNT;
            for (int m = 0; m < MARKER_COUNT; m++) {
                double tx, ty;
                centreOf(frames[f].truth[m].vertex, false, &tx, &ty);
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
int calibrate(int layouts, int sets, int firstSet, double rate)
{
    static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    std::vector<double> seen[AR_READ_BANDS];
    for (int set = firstSet; set < firstSet + sets; set++)
        for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
            std::vector<BenchFrame> frames;
            std::vector<std::vector<int>> kind;
            if (!makeNegativeFrames(IDENTIFY_CONDITIONS[c], layouts, (unsigned)set, frames, kind)) return 1;
            for (int p = 0; p < 2; p++) {
                std::vector<LetterDesign> designs;
                if (p == 0 ? !(makeLetterSet((unsigned)set, MARKER_COUNT, designs) && loadLetterPatterns(designs))
                           : !loadBenchPatterns())
                    return 1;
                for (BenchFrame &f : frames) {
                    ARMarkerInfo *info;
                    const int count = readFrame(f.pixels.data(), &info, checks);
                    for (int i = 0; i < count; i++)
                        if (checks[i].errors < 0 && checks[i].likelihood > 0.0)
                            seen[arReadBand(shortestObserved(info[i]))].push_back(checks[i].likelihood);
                }
            }
        }
    std::printf("marker-free frames of seeds %d..%d, %d layouts per seed and condition%s; rate %g\n\n", firstSet,
                firstSet + sets - 1, layouts, identifySamples > 1 ? ", 4 x 4 samples a pixel" : "", rate);
    std::printf("| band | squares with evidence | highest | least ratio kept |\n|---|---|---|---|\n");
    // At most rate of a band's squares pass: the first one not allowed sets
    // its floor. A band that held none takes the highest floor of the others.
    double floors[AR_READ_BANDS], highest = 0.0;
    for (int b = 0; b < AR_READ_BANDS; b++) {
        std::vector<double> &v = seen[b];
        std::sort(v.begin(), v.end(), std::greater<double>());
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

template <typename F>
double medianMs(F run, int frames)
{
    std::vector<double> ms;
    for (int rep = 0; rep < 3; rep++)
        for (int i = 0; i < frames; i++) {
            const auto t0 = std::chrono::steady_clock::now();
            run(i);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? NAN : ms[ms.size() / 2];
}

// ---- real photographs --------------------------------------------------------

struct PhotoScore {
    long found = 0, missed = 0, wrong = 0, hardFound = 0, hard = 0;
    long phantoms = 0, phantomImages = 0, negatives = 0;
    long phantoms25 = 0, phantomImages25 = 0;
};

bool loadPatternFiles(const std::string &dir, const std::vector<std::string> &names)
{
    arPattReset();
    for (size_t i = 0; i < names.size(); i++)
        if (arLoadPatt((dir + "/patterns/" + names[i]).c_str()) != (int)i) return false;
    return true;
}

bool readsOf(const std::string &file, std::vector<ARStillRead> &reads, const ARParam &camera)
{
    cv::Mat image = cv::imread(file, cv::IMREAD_COLOR);
    if (image.empty()) return false;
    return arDetectStill(image.data, image.cols, image.rows, camera, 100, reads) == 0;
}

void diagonalCentre(const ARMarkerInfo &m, double *x, double *y)
{
    const double(*v)[2] = m.vertex;
    const double den = (v[0][0] - v[2][0]) * (v[1][1] - v[3][1]) - (v[0][1] - v[2][1]) * (v[1][0] - v[3][0]);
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
            if (!readsOf(dir + "/images/" + it.key(), reads, camera)) {
                std::fprintf(stderr, "ar-identify: cannot read %s\n", it.key().c_str());
                continue;
            }
            long phantoms = 0;
            std::vector<bool> used(reads.size(), false);
            for (const nlohmann::json &m : e["markers"]) {
                const double tx = m["center"][0], ty = m["center"][1], side = m["side_px"];
                const bool hard = m["hard"];
                const double tol = std::max(15.0, 0.15 * side);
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

void printBuckets(const char *condition, const Bucket *b)
{
    for (int k = 0; k < BUCKETS; k++) {
        char range[24];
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

void printSummary(const char *condition, const Bucket *b)
{
    long in20 = 0, f20 = 0, in14 = 0, f14 = 0, w20 = 0, w12 = 0, in12 = 0, flips15 = 0;
    for (int k = 0; k < BUCKETS; k++) {
        if (BUCKET_FROM[k] >= 20.0) {
            in20 += b[k].inView;
            f20 += b[k].found;
            w20 += b[k].wrong;
        } else {
            w12 += b[k].wrong;
            in12 += b[k].inView;
        }
        if (BUCKET_FROM[k] >= 14.0 && BUCKET_FROM[k] < 20.0) {
            in14 += b[k].inView;
            f14 += b[k].found;
        }
        if (BUCKET_FROM[k] >= 15.0) flips15 += b[k].flips;
    }
    std::printf("| %s | %.2f %% of %ld | %.2f %% of %ld | %ld | %ld of %ld | %ld |\n", condition, 100.0 * f20 / std::max(1L, in20),
                in20, 100.0 * f14 / std::max(1L, in14), in14, w20, w12, in12, flips15);
}

}  // namespace

int main(int argc, char **argv)
{
    int layouts = 50, sets = 4, firstSet = 1;
    double rate = -1.0;
    std::string photos = sourceDir() + "/../shared/testdata/real-photos";
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            gVerbose = true;
        } else if (std::strcmp(argv[i], "--sets") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            sets = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--first-set") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            firstSet = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--area") == 0) {
            identifySamples = 4;
        } else if (std::strcmp(argv[i], "--one-score") == 0) {
            arAcceptOneScore = 1;
        } else if (std::strcmp(argv[i], "--calibrate") == 0 && i + 1 < argc && std::atof(argv[i + 1]) > 0.0) {
            rate = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--photos") == 0 && i + 1 < argc) {
            photos = argv[++i];
        } else if (std::atoi(argv[i]) > 0) {
            layouts = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: ar-identify [LAYOUTS] [--sets N] [--first-set K] [--photos DIR] [--area] [--one-score] [--verbose]\n"
                         "       ar-identify [LAYOUTS] [--sets N] [--first-set K] [--area] --calibrate RATE\n");
            return 1;
        }
    }
    cv::setNumThreads(1);
    if (rate > 0.0) return calibrate(layouts, sets, firstSet, rate);
    std::printf("%d letter sets of 25 designs (seeds %d..%d), %d layouts each per condition; edges = shortest side in px%s%s\n\n",
                sets, firstSet, firstSet + sets - 1, layouts,
                identifySamples > 1 ? "; rendered with 4 x 4 samples a pixel" : "",
                arAcceptOneScore ? "; template reads decided by the one score" : "");
    std::printf("| condition | edge | in view | found | wrong ids | flips > %.0f deg | misses: why |\n|---|---|---|---|---|---|---|\n",
                FLIP_DEG);
    Bucket total[IDENTIFY_CONDITION_COUNT][BUCKETS];
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
        for (int set = firstSet; set < firstSet + sets; set++) {
            std::vector<LetterDesign> designs;
            std::vector<BenchFrame> frames;
            if (!makeLetterSet((unsigned)set, MARKER_COUNT, designs) || !loadLetterPatterns(designs) ||
                !makeLetterFrames(designs, IDENTIFY_CONDITIONS[c], layouts, (unsigned)set, frames)) {
                std::fprintf(stderr, "ar-identify: cannot make letter set %d\n", set);
                return 1;
            }
            scoreLetters(frames, total[c]);
        }
        printBuckets(IDENTIFY_CONDITIONS[c].name, total[c]);
    }
    std::printf("\n| condition | found, edge >= 20 px | found, 14-20 px | wrong ids >= 20 px | wrong ids 12-20 px | flips > 15 px |\n"
                "|---|---|---|---|---|---|\n");
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) printSummary(IDENTIFY_CONDITIONS[c].name, total[c]);

    std::printf("\n| marker-free rendered frames | patterns | frames | phantom reads | frames with one |");
    for (int k = 0; k < NEG_KIND_COUNT; k++) std::printf(" on %s |", NEGATIVE_KIND_NAMES[k]);
    std::printf(" on the table |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int c = 0; c < IDENTIFY_CONDITION_COUNT; c++) {
        std::vector<BenchFrame> frames;
        std::vector<std::vector<int>> kind;
        // Drawn from the first set's seed, with that set's letters.
        if (!makeNegativeFrames(IDENTIFY_CONDITIONS[c], layouts * sets, (unsigned)firstSet, frames, kind)) return 1;
        for (int p = 0; p < 2; p++) {
            std::vector<LetterDesign> designs;
            if (p == 0 ? !(makeLetterSet((unsigned)firstSet, MARKER_COUNT, designs) && loadLetterPatterns(designs))
                       : !loadBenchPatterns())
                return 1;
            long byKind[NEG_KIND_COUNT + 1] = {}, withOne = 0;
            const long n = scoreNegatives(frames, kind, byKind, &withOne);
            const std::string letters = "letters, set " + std::to_string(firstSet);
            std::printf("| %s | %s | %zu | %ld | %ld |", IDENTIFY_CONDITIONS[c].name, p ? "trainer's 25" : letters.c_str(),
                        frames.size(), n, withOne);
            for (int k = 0; k <= NEG_KIND_COUNT; k++) std::printf(" %ld |", byKind[k]);
            std::printf("\n");
        }
    }

    PhotoScore ps;
    if (std::filesystem::exists(photos + "/truth.json")) {
        if (!scorePhotos(photos, ps)) {
            std::fprintf(stderr, "ar-identify: cannot read the photographs in %s\n", photos.c_str());
            return 1;
        }
        std::printf("\n| real photographs | found (not hard) | missed | wrong ids | hard found | phantoms, set's patterns | phantoms, "
                    "trainer's 25 |\n|---|---|---|---|---|---|---|\n");
        std::printf("| %s | %ld of %ld | %ld | %ld | %ld of %ld | %ld in %ld of %ld photos | %ld in %ld photos |\n",
                    photos.c_str(), ps.found, ps.found + ps.missed + ps.wrong, ps.missed, ps.wrong, ps.hardFound, ps.hard,
                    ps.phantoms, ps.phantomImages, ps.negatives, ps.phantoms25, ps.phantomImages25);
    } else {
        std::printf("\n(no real photographs at %s: skipped)\n", photos.c_str());
    }

    // Time per frame on the first set's sigma-3 frames.
    std::vector<LetterDesign> designs;
    if (!makeLetterSet(1u, MARKER_COUNT, designs) || !loadLetterPatterns(designs)) return 1;
    std::vector<BenchFrame> again;
    makeLetterFrames(designs, IDENTIFY_CONDITIONS[0], layouts, 1u, again);
    static ARMarkerInfo *info;
    static double poses[AR_SQUARE_MAX + AR_PATT_NUM_MAX][3][4], errors[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
    const int n = (int)again.size();
    const double withMs = medianMs([&](int i) { benchDetectAndPose(again[i].pixels.data(), &info, poses, errors); }, n);
    arAcceptanceMode = 0;
    const double withoutMs = medianMs([&](int i) { benchDetectAndPose(again[i].pixels.data(), &info, poses, errors); }, n);
    arAcceptanceMode = 1;
    const double arucoMs = medianMs([&](int i) { benchAruco(again[i].pixels.data(), 640, 480); }, n);
    std::printf("\n| time per 640x480 frame (median, one thread) | ms | / ArUco |\n|---|---|---|\n");
    std::printf("| detection + acceptance + poses | %.3f | %.3f |\n", withMs, withMs / arucoMs);
    std::printf("| detection + poses, acceptance off | %.3f | %.3f |\n", withoutMs, withoutMs / arucoMs);
    std::printf("| OpenCV ArUco 4x4 detector, same frames | %.3f | 1 |\n", arucoMs);
    return 0;
}
