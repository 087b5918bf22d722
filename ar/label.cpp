// Detection stages 1-3: binarise the frame, label its dark regions, keep
// those that may be a marker.
//
// [SECTION] Binarising
// [SECTION] Labelling the runs
// [SECTION] Regions

#include "ar/label.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core.hpp>

#include "ar/detector_modes.h"
#include "ar/param.h"

namespace {

// Per label, gathered in one pass over the dark pixels.
struct Accum {
    int area;
    long sumX, sumY;
    int xmin, xmax, ymin, ymax;
    int startX, startY;
};

// Kept across calls so a steady frame size allocates nothing.
cv::Mat gBinary, gLabels;
std::vector<Accum> gAccum;
std::vector<ARRegion> gRegions;

// ---------------------------------------------------------------------------
// [SECTION] Binarising
// ---------------------------------------------------------------------------

// One row of a full frame: 16 pixels at a time with OpenCV's portable SIMD.
void binariseRow(const ARUint8 *src, ARUint8 *dst, int w, int limit)
{
    int x = 0;
#if CV_SIMD128
    const cv::v_uint16x8 lim = cv::v_setall_u16((unsigned short)limit);
    for (; x <= w - 16; x += 16) {
        cv::v_uint8x16 b, g, r;
        cv::v_load_deinterleave(src + 3 * x, b, g, r);
        cv::v_uint16x8 b0, b1, g0, g1, r0, r1;
        cv::v_expand(b, b0, b1);
        cv::v_expand(g, g0, g1);
        cv::v_expand(r, r0, r1);
        // Comparisons give all-ones lanes, which pack to 255.
        cv::v_store(dst + x, cv::v_pack((b0 + g0 + r0) <= lim, (b1 + g1 + r1) <= lim));
    }
#endif
    for (; x < w; x++) dst[x] = (ARUint8)((int)src[3 * x] + src[3 * x + 1] + src[3 * x + 2] <= limit ? 255 : 0);
}

// Every second pixel of a row (half mode).
void binariseHalfRow(const ARUint8 *src, ARUint8 *dst, int w, int limit)
{
    for (int x = 0; x < w; x++) dst[x] = (ARUint8)((int)src[6 * x] + src[6 * x + 1] + src[6 * x + 2] <= limit ? 255 : 0);
}

// Dark -> 255 in the mask (and in the debug image's three colour bytes).
void binarise(const ARUint8 *image, int xsize, int step, int w, int h, int thresh, ARUint8 *debug)
{
    const int limit = 3 * thresh;
    gBinary.create(h, w, CV_8UC1);
    std::memset(gBinary.ptr(0), 0, w);
    std::memset(gBinary.ptr(h - 1), 0, w);
    for (int y = 1; y < h - 1; y++) {
        const ARUint8 *src = image + (size_t)(y * step) * xsize * 3;
        ARUint8 *dst = gBinary.ptr(y);
        if (step == 1)
            binariseRow(src, dst, w, limit);
        else
            binariseHalfRow(src, dst, w, limit);
        dst[0] = 0;
        dst[w - 1] = 0;
    }
    if (!debug) return;
    for (int y = 0; y < h; y++) {
        const ARUint8 *row = gBinary.ptr(y);
        ARUint8 *out = debug + (size_t)y * w * 3;
        for (int x = 0; x < w; x++) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
    }
}

// ---------------------------------------------------------------------------
// [SECTION] Labelling the runs
// ---------------------------------------------------------------------------

// One stretch of dark pixels in a row, x in [begin, end).
struct Run {
    int y, begin, end;
    int set;   // union-find entry, then the region's label
};

// Kept across calls so a steady frame size allocates nothing.
std::vector<Run> gRuns, gLastRuns;
std::vector<int> gParent;

int findSet(int s)
{
    while (gParent[s] != s) {
        gParent[s] = gParent[gParent[s]];
        s = gParent[s];
    }
    return s;
}

// The smaller entry stays the root, so a region's root is its first run.
void joinSets(int a, int b)
{
    a = findSet(a);
    b = findSet(b);
    if (a < b)
        gParent[b] = a;
    else if (b < a)
        gParent[a] = b;
}

// The runs of every row; light stretches are skipped eight pixels at a time.
void findRuns(int w, int h)
{
    gRuns.clear();
    for (int y = 1; y < h - 1; y++) {
        const ARUint8 *dark = gBinary.ptr(y);
        int x = 1;
        while (x < w - 1) {
            uint64_t word;
            if (x + 8 <= w && (std::memcpy(&word, dark + x, 8), word == 0)) {
                x += 8;
                continue;
            }
            if (!dark[x]) {
                x++;
                continue;
            }
            const int start = x;
            while (dark[x]) x++;  // the last column is always light
            gRuns.push_back(Run{y, start, x, static_cast<int>(gRuns.size())});
        }
    }
}

// 8-connected: a run touches a run of the row above that overlaps it or
// ends one pixel before it begins (or begins one after it ends).
void joinRuns()
{
    gParent.resize(gRuns.size());
    for (size_t i = 0; i < gRuns.size(); i++) gParent[i] = static_cast<int>(i);
    size_t above = 0;   // first run of the row above that may still touch
    size_t rowStart = 0;
    for (size_t i = 0; i < gRuns.size(); i++) {
        const Run &r = gRuns[i];
        if (i > 0 && gRuns[i - 1].y != r.y) {
            // A new row: the row above is the one just finished, if adjacent.
            above = rowStart;
            rowStart = i;
            if (gRuns[above].y != r.y - 1) above = rowStart;
        }
        for (size_t k = above; k < rowStart; k++) {
            const Run &a = gRuns[k];
            if (a.end < r.begin) {
                above = k + 1;   // ends left of this run: left of the next ones too
                continue;
            }
            if (a.begin > r.end) break;
            joinSets(static_cast<int>(i), static_cast<int>(k));
        }
    }
}

// Labels 1, 2, ... in raster order of each region's first pixel; area, sums,
// box and first pixel of each.
int accumulate()
{
    int labels = 1;
    for (size_t i = 0; i < gRuns.size(); i++) {
        const int root = findSet(static_cast<int>(i));
        gRuns[i].set = root == static_cast<int>(i) ? labels++ : gRuns[root].set;
    }
    gAccum.assign(labels, Accum{0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const Run &r : gRuns) {
        Accum &a = gAccum[r.set];
        if (a.area == 0) {
            a.startX = a.xmin = r.begin;
            a.xmax = r.end - 1;
            a.startY = a.ymin = r.y;
        }
        const int len = r.end - r.begin;
        a.area += len;
        a.sumX += (long)len * (r.begin + r.end - 1) / 2;
        a.sumY += (long)len * r.y;
        if (r.begin < a.xmin) a.xmin = r.begin;
        if (r.end - 1 > a.xmax) a.xmax = r.end - 1;
        a.ymax = r.y;
    }
    return labels;
}

// The label image: the last call's runs cleared, this call's written, so
// the light pixels stay 0 without clearing the whole image.
void writeLabels(int w, int h)
{
    if (gLabels.rows != h || gLabels.cols != w) {
        gLabels.create(h, w, CV_32S);
        gLabels.setTo(0);
        gLastRuns.clear();
    }
    for (const Run &r : gLastRuns) std::fill(gLabels.ptr<int>(r.y) + r.begin, gLabels.ptr<int>(r.y) + r.end, 0);
    for (const Run &r : gRuns) std::fill(gLabels.ptr<int>(r.y) + r.begin, gLabels.ptr<int>(r.y) + r.end, r.set);
    gLastRuns.swap(gRuns);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Regions
// ---------------------------------------------------------------------------

int arLabeling(const ARUint8 *image, int thresh, const ARRegion **regions)
{
    const int xsize = arParam.xsize, ysize = arParam.ysize;
    if (!image || xsize < 3 || ysize < 3) return -1;
    const int step = arImageProcMode == AR_IMAGE_PROC_IN_HALF ? 2 : 1;
    const int w = xsize / step, h = ysize / step;
    if (w < 3 || h < 3) return -1;
    ARUint8 *debug = arDebug ? arDebugImageBuffer((unsigned long)w * h * 3) : nullptr;
    binarise(image, xsize, step, w, h, thresh, debug);

    // Our own labelling of the runs: OpenCV's allocates its tables on every
    // call, and its statistics pass costs several times the labelling.
    findRuns(w, h);
    joinRuns();
    const int count = accumulate();
    writeLabels(w, h);
    const int areaMin = AR_AREA_MIN / (step * step), areaMax = AR_AREA_MAX / (step * step);
    gRegions.clear();
    for (int label = 1; label < count; label++) {
        const Accum &a = gAccum[label];
        if (a.area < areaMin || a.area > areaMax) continue;
        if (a.xmin <= 1 || a.ymin <= 1 || a.xmax >= w - 2 || a.ymax >= h - 2) continue;
        ARRegion r;
        r.label = label;
        r.area = a.area;
        r.pos[0] = (double)a.sumX / a.area;
        r.pos[1] = (double)a.sumY / a.area;
        r.xmin = a.xmin;
        r.xmax = a.xmax;
        r.ymin = a.ymin;
        r.ymax = a.ymax;
        r.startX = a.startX;
        r.startY = a.startY;
        gRegions.push_back(r);
    }
    // Labels follow the raster order of the regions' first pixels: so does the output.
    *regions = gRegions.data();
    return (int)gRegions.size();
}

const int *arLabelImage()
{
    return gLabels.ptr<int>(0);
}

int arLabelWidth()
{
    return gLabels.cols;
}

int arLabelHeight()
{
    return gLabels.rows;
}
