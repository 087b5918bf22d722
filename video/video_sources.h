#pragma once
// The frame sources behind video/video.h. Internal to video/ (and its tests): the
// trainer uses arVideoOpen and friends.

#include "ar/marker_info.h"
#include "video/camera_format.h"
#include "video/video_config.h"

#include <memory>
#include <vector>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

// Reusable images for the conversion, so steady frames allocate nothing.
struct VideoScratch {
    cv::Mat depth8, converted, resized;
};

// A decoded frame (grey, BGR or BGRA, 8 or 16 bit) to width x height BGR at
// dest, scaled if its size differs, upside down when flipV.
void videoConvertFrame(const cv::Mat &frame, int width, int height, int flipV, VideoScratch &scratch, ARUint8 *dest);

// [camera] video_camera.cpp: a V4L2 webcam read by a thread that keeps only
// the newest frame.
// Opens config.device, asking for the format, size and rate arCameraChooseFormat
// picks from what it offers, and reads one frame. 0 and the frame size, or -1
// after printing (also when the configured format is not offered).
int videoCameraOpen(const ARVideoConfig &config, int *width, int *height);
// What the camera gives: its format (0 when not told), size and rate.
CameraChoice videoCameraMode();
// Hands any opened capture to the capture thread (videoCameraOpen does this; tests
// give it a recorded clip). Frames are delivered at width x height.
void videoCameraAttach(std::unique_ptr<cv::VideoCapture> capture, int width, int height, int flipV);
int videoCameraStart();                 // 0; -1 when it runs already or nothing is attached
void videoCameraStop();                 // waits for the thread to end
// The newest frame not yet taken, or null. Valid until the next call, stop or close.
ARUint8 *videoCameraLatest();
// 1 once the capture gave no frames any more (camera unplugged, clip ended).
int videoCameraEnded();
void videoCameraClose();

// [file] video_file.cpp: a video file, a still image or an image sequence.
// Opens config.file and reads its first frame. 0, the size and the file's rate
// (30 when it has none), or -1 after printing.
int videoFileOpen(const ARVideoConfig &config, int *width, int *height, double *rate);
// Frame index (indices only grow; frames in between are skipped, the file loops
// at its end), decoded by a thread of the source while the frame before was
// in use: valid until the next call or close. Null after printing when the
// file stopped giving frames.
ARUint8 *videoFileFrame(long index);
// The file's own frame size and rate (fourcc 0).
CameraChoice videoFileMode();
void videoFileClose();
// The frame times (ms from the first) of a recording with NAME.times beside
// it (video/video_record.h), for replay at its pace; empty for any other file.
const std::vector<long> &videoFileTimes();
