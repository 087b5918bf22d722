#include "ar/label.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ar/detector_modes.h"
#include "ar/param.h"

namespace {

// Kept across calls so a steady frame size allocates nothing.
cv::Mat gBinary, gLabels, gStats, gCentroids;
std::vector<ARRegion> gRegions;

// Dark -> 255 in the mask (and in the debug image's three colour bytes).
void binarise(const ARUint8 *image, int xsize, int step, int w, int h, int thresh, ARUint8 *debug)
{
    const int limit = 3 * thresh;
    gBinary.create(h, w, CV_8UC1);
    std::memset(gBinary.ptr(0), 0, w);
    std::memset(gBinary.ptr(h - 1), 0, w);
    for (int y = 1; y < h - 1; y++) {
        const ARUint8 *src = image + (size_t)(y * step) * xsize * 3 + (size_t)step * 3;
        ARUint8 *dst = gBinary.ptr(y);
        dst[0] = 0;
        dst[w - 1] = 0;
        const int stride = 3 * step;
        for (int x = 1; x < w - 1; x++, src += stride)
            dst[x] = (ARUint8)((int)src[0] + src[1] + src[2] <= limit ? 255 : 0);
    }
    if (!debug) return;
    for (int y = 0; y < h; y++) {
        const ARUint8 *row = gBinary.ptr(y);
        ARUint8 *out = debug + (size_t)y * w * 3;
        for (int x = 0; x < w; x++) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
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

    const int count = cv::connectedComponentsWithStats(gBinary, gLabels, gStats, gCentroids, 8, CV_32S);
    const int areaMin = AR_AREA_MIN / (step * step), areaMax = AR_AREA_MAX / (step * step);
    gRegions.clear();
    for (int label = 1; label < count; label++) {
        const int *s = gStats.ptr<int>(label);
        const int area = s[cv::CC_STAT_AREA];
        if (area < areaMin || area > areaMax) continue;
        ARRegion r;
        r.label = label;
        r.area = area;
        r.pos[0] = gCentroids.at<double>(label, 0);
        r.pos[1] = gCentroids.at<double>(label, 1);
        r.xmin = s[cv::CC_STAT_LEFT];
        r.ymin = s[cv::CC_STAT_TOP];
        r.xmax = r.xmin + s[cv::CC_STAT_WIDTH] - 1;
        r.ymax = r.ymin + s[cv::CC_STAT_HEIGHT] - 1;
        if (r.xmin <= 1 || r.ymin <= 1 || r.xmax >= w - 2 || r.ymax >= h - 2) continue;
        const int *row = gLabels.ptr<int>(r.ymin);
        int x = r.xmin;
        while (row[x] != label) x++;
        r.startX = x;
        r.startY = r.ymin;
        gRegions.push_back(r);
    }
    // OpenCV's label numbers need not follow raster order (its parallel
    // labelling numbers by stripes); the order of the output does.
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
