#pragma once
// ar-detect's raw pixel files: w x h pixels of one RawFormat, top row first,
// nothing before or after them.
#include <cstddef>
#include <opencv2/core.hpp>

#include "tools/ar-detect/detect_options.h"

// The pixels as BGR, or an empty image when size is not exactly what w x h
// of the format needs (the caller says so).
cv::Mat decodeRawImage(const unsigned char *data, size_t size, int w, int h, const RawFormat &format);
