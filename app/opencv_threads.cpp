/*
 * Limits OpenCV's own parallel calls, for the whole process, to OPENCV_THREADS.
 */
#include "app/opencv_threads.h"

#include <opencv2/core/utility.hpp>

void useOpenCvThreads()
{
    cv::setNumThreads(OPENCV_THREADS);
}
