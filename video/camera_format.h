#pragma once
// What a V4L2 camera offers (pixel formats, frame sizes, rates) and which of it
// the trainer asks for. The choice is a pure function of the offer and the
// video configuration, so that it is tested without a camera.

#include <string>
#include <vector>

// One frame size of a pixel format with the rates offered at it, highest
// first (frames per second; a continuous range gives its two ends).
struct CameraMode {
    int width = 0, height = 0;
    std::vector<double> rates;
};

struct CameraFormat {
    unsigned fourcc = 0;             // V4L2 pixel format, such as 'M','J','P','G'
    std::string description;         // as the driver names it ("Motion-JPEG")
    std::vector<CameraMode> modes;   // as the driver lists them (a stepwise range: its two ends)
};

// What to ask the camera for: fourcc 0 when nothing it offers can be used
// (then it is opened as it is, at the configured size and rate).
struct CameraChoice {
    unsigned fourcc = 0;
    int width = 0, height = 0;
    double rate = 0.0;               // 0: the driver's own
};

// Frames larger than this come as Motion-JPEG when the camera offers it: raw
// frames that size fill a USB 2 link at about 10 frames/s.
const int CAMERA_RAW_AREA_MAX = 640 * 480;

// The format, size and rate to open a camera offering formats with, for
// frames of width x height (0 x 0: the camera's current size, currentWidth x
// currentHeight) at rate (0: the highest offered), in format (a fourcc, 0:
// chosen here). The size is the one asked for when offered, else the
// smallest that covers it (the frames are scaled down), else the largest.
// Among the usable formats the one reaching the size and then the rate best
// wins; on a tie Motion-JPEG above CAMERA_RAW_AREA_MAX, a raw format (the
// one first in the decoder's preference) at or below it.
CameraChoice arCameraChooseFormat(const std::vector<CameraFormat> &formats, int width, int height, double rate,
                                  unsigned format, int currentWidth, int currentHeight);

// "MJPEG" for Motion-JPEG, else the four characters ("YUYV", "NV12"), blanks trimmed.
std::string arCameraFormatName(unsigned fourcc);
// The fourcc of a name as the configuration writes it: four characters
// ("MJPG", "YUYV", "Y16 "; shorter ones padded with blanks) or "MJPEG",
// letters in either case. 0 for anything else.
unsigned arCameraFormatCode(const char *name);
