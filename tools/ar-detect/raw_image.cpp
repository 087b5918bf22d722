#include "tools/ar-detect/raw_image.h"

#include <opencv2/imgproc.hpp>

cv::Mat decodeRawImage(const unsigned char *data, size_t size, int w, int h, const RawFormat &format)
{
    if (w < 1 || h < 1 || size != (size_t)w * h * format.bytes) return cv::Mat();
    const int type = format.bytes == 1 ? CV_8UC1 : (format.bytes == 3 ? CV_8UC3 : CV_8UC4);
    const cv::Mat in(h, w, type, const_cast<unsigned char *>(data));
    cv::Mat bgr;
    if (format.code == -1) {
        bgr = in.clone();
    } else if (format.code < -1) {
        // ARGB: bytes A R G B -> B G R; ABGR: A B G R -> B G R.
        bgr.create(h, w, CV_8UC3);
        const int from[] = {3, 0, 2, 1, 1, 2};
        const int fromAbgr[] = {1, 0, 2, 1, 3, 2};
        cv::mixChannels(&in, 1, &bgr, 1, format.code == -2 ? from : fromAbgr, 3);
    } else {
        cv::cvtColor(in, bgr, format.code);
    }
    return bgr;
}
