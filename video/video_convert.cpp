// Frames of any decoded form to the BGR frames of ar/.
#include "video/video_sources.h"

#include <opencv2/imgproc.hpp>

// Each step that is needed writes into its own scratch image and moves the pointer on, so the
// source frame stays unmodified.
void videoConvertFrame(const cv::Mat &frame, int width, int height, int flipV, VideoScratch &scratch, ARUint8 *dest)
{
    const cv::Mat *image = &frame;
    if (image->depth() != CV_8U) {
        // 16-bit samples drop to 8 bits: 32768 becomes 128, and 65535 rounds to 256 and saturates
        // at 255.
        double scale = image->depth() == CV_16U ? 1.0 / 256.0 : 1.0;
        image->convertTo(scratch.depth8, CV_8U, scale);
        image = &scratch.depth8;
    }
    if (image->channels() == 1) {
        cv::cvtColor(*image, scratch.converted, cv::COLOR_GRAY2BGR);
        image = &scratch.converted;
    } else if (image->channels() == 4) {
        cv::cvtColor(*image, scratch.converted, cv::COLOR_BGRA2BGR);
        image = &scratch.converted;
    }
    if (image->cols != width || image->rows != height) {
        bool shrink = image->cols > width || image->rows > height;
        cv::resize(*image, scratch.resized, cv::Size(width, height), 0, 0, shrink ? cv::INTER_AREA : cv::INTER_LINEAR);
        image = &scratch.resized;
    }
    // Wraps dest without copying; size and type already match, so flip and copyTo fill the
    // caller's width * height * 3 bytes instead of allocating.
    cv::Mat out(height, width, CV_8UC3, dest);
    if (flipV) cv::flip(*image, out, 0);
    else image->copyTo(out);
}
