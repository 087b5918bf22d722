#pragma once
// Image files read with their header checked first: a 20-byte header can
// claim 40000x40000 pixels, and the decoder then aborts the process or
// takes gigabytes. The size is read from the header of PNG, JPEG, PNM/PAM,
// BMP, TIFF and WebP files; other formats go to the decoder as they are.

#include <opencv2/core.hpp>

#include <cstddef>
#include <string>

const int IMAGE_SIDE_MAX = 16384;                   // as --raw and the camera parameters take
const long long IMAGE_PIXELS_MAX = 64LL << 20;      // 8192x8192: above any camera's photo, 192 MB as BGR

// The width and height the header of the file's first size bytes claims,
// and its format's name. False when the format is not one of those above or
// the header does not say (truncated, or the size lies further on).
bool imageHeaderSize(const unsigned char *data, size_t size, long long &width, long long &height,
                     const char *&format);

// The image as cv::imread(path, flags) reads it, or empty with problem set:
// "" when the decoder could not read it, else what is wrong (a size beyond
// the caps, the decoder's own complaint). Never throws.
cv::Mat readImageChecked(const std::string &path, int flags, std::string &problem);
