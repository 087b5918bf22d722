#include "ar/label.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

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

// Area, sums, box and first pixel of every label from the runs of dark
// pixels of each row (neighbours in a row share their label); light stretches
// are skipped eight pixels at a time.
void accumulate(int labels, int w, int h)
{
    gAccum.assign(labels, Accum{0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int y = 1; y < h - 1; y++) {
        const ARUint8 *dark = gBinary.ptr(y);
        const int *label = gLabels.ptr<int>(y);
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
            Accum &a = gAccum[label[start]];
            if (a.area == 0) {
                a.startX = a.xmin = start;
                a.xmax = x - 1;
                a.startY = a.ymin = y;
            }
            const int len = x - start;
            a.area += len;
            a.sumX += (long)len * (start + x - 1) / 2;
            a.sumY += (long)len * y;
            if (start < a.xmin) a.xmin = start;
            if (x - 1 > a.xmax) a.xmax = x - 1;
            a.ymax = y;
        }
    }
}

}  // namespace

int arLabeling(const ARUint8 *image, int thresh, const ARRegion **regions)
{
    const int xsize = arParam.xsize, ysize = arParam.ysize;
    if (!image || xsize < 3 || ysize < 3) return -1;
    const int step = arImageProcMode == AR_IMAGE_PROC_IN_HALF ? 2 : 1;
    const int w = xsize / step, h = ysize / step;
    if (w < 3 || h < 3) return -1;
    ARUint8 *debug = arDebug ? arDebugImageBuffer((unsigned long)w * h * 3) : nullptr;
    binarise(image, xsize, step, w, h, thresh, debug);

    // Labels only: OpenCV's statistics pass costs several times the labelling.
    const int count = cv::connectedComponents(gBinary, gLabels, 8, CV_32S, cv::CCL_BBDT);
    accumulate(count, w, h);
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
    // Label numbers need not follow raster order (parallel labelling numbers
    // by stripes); the output's order does.
    std::sort(gRegions.begin(), gRegions.end(), [](const ARRegion &a, const ARRegion &b) {
        return a.startY != b.startY ? a.startY < b.startY : a.startX < b.startX;
    });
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
