// Webcam source: a capture thread reads frames as the camera delivers them and
// keeps only the newest, so the trainer's loop never waits for the camera.
//
// [SECTION] State and the capture thread
// [SECTION] Opening in the chosen format
// [SECTION] Start, frames, close
#include "ar/video_problem.h"
#include "video/camera_list.h"
#include "video/video_sources.h"

#include "platform/debug_output.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <string>
#include <vector>


// [SECTION] State and the capture thread

namespace {

const int FAILURES_BEFORE_END = 25;   // about a quarter of a second of failed reads

// Three buffers: the thread fills back, publishes it as ready; the caller takes
// ready as front. The thread never touches front.
struct CameraState {
    std::unique_ptr<cv::VideoCapture> capture;
    std::thread thread;
    std::mutex lock;
    std::atomic<bool> running{false};
    std::atomic<int> ended{0};
    bool fresh = false;
    std::vector<ARUint8> front, ready, back;
    int width = 0, height = 0, flipV = 0;
    cv::Mat frame;
    VideoScratch scratch;
    CameraChoice got;   // what the camera gives, as it says after the open
};
CameraState gCamera;

void captureLoop()
{
    int failures = 0;
    while (gCamera.running) {
        if (!gCamera.capture->read(gCamera.frame) || gCamera.frame.empty()) {
            // The caller's thread reports it: nothing here prints.
            if (++failures >= FAILURES_BEFORE_END) {
                gCamera.ended = 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        failures = 0;
        videoConvertFrame(gCamera.frame, gCamera.width, gCamera.height, gCamera.flipV, gCamera.scratch,
                          gCamera.back.data());
        std::lock_guard<std::mutex> hold(gCamera.lock);
        std::swap(gCamera.back, gCamera.ready);
        gCamera.fresh = true;
    }
}

bool isIndex(const char *device)
{
    if (!*device) return false;
    for (const char *c = device; *c; c++)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// The formats a camera offers, for a message.
std::string offeredFormats(const CameraDevice &device)
{
    std::string names;
    for (const CameraFormat &f : device.formats) names += (names.empty() ? "" : ", ") + arCameraFormatName(f.fourcc);
    return names.empty() ? "none" : names;
}

}  // namespace

// [SECTION] Opening in the chosen format

int videoCameraOpen(const ARVideoConfig &config, int *width, int *height)
{
    const bool index = isIndex(config.device);
    const std::string path = index ? std::string("/dev/video") + config.device : config.device;
    // The format, size and rate asked for; a device that lists none is opened as it is.
    CameraDevice device;
    CameraChoice choice;
    if (arCameraProbe(path, &device)) {
        choice = arCameraChooseFormat(device.formats, config.width, config.height, config.rate, config.format,
                                      device.currentWidth, device.currentHeight);
        if (config.format && !choice.fourcc) {
            videoProblem("Camera %s does not offer the format %s (it offers %s)\n", config.device,
                         arCameraFormatName(config.format).c_str(), offeredFormats(device).c_str());
            return -1;
        }
    }
    std::unique_ptr<cv::VideoCapture> capture(new cv::VideoCapture());
    // V4L2 only: a device name never reaches a backend that reads it as a pipeline.
    bool opened = index ? capture->open(std::atoi(config.device), cv::CAP_V4L2)
                        : capture->open(config.device, cv::CAP_V4L2);
    if (!opened || !capture->isOpened()) {
        videoProblem("Camera %s cannot be opened (no such V4L2 device, or it is busy)\n", config.device);
        return -1;
    }
    // The format before the size and the size before the rate: the driver
    // offers sizes per format and rates per size.
    if (choice.fourcc) capture->set(cv::CAP_PROP_FOURCC, choice.fourcc);
    const int askWidth = choice.fourcc ? choice.width : config.width;
    const int askHeight = choice.fourcc ? choice.height : config.height;
    if (askWidth > 0) {
        capture->set(cv::CAP_PROP_FRAME_WIDTH, askWidth);
        capture->set(cv::CAP_PROP_FRAME_HEIGHT, askHeight);
    }
    const double rate = choice.rate > 0 ? choice.rate : config.rate;
    if (rate > 0) capture->set(cv::CAP_PROP_FPS, rate);
    cv::Mat first;
    if (!capture->read(first) || first.empty()) {
        videoProblem("Camera %s opened but gives no frames\n", config.device);
        return -1;
    }
    CameraChoice got;
    got.fourcc = static_cast<unsigned>(capture->get(cv::CAP_PROP_FOURCC));
    got.width = first.cols;
    got.height = first.rows;
    got.rate = capture->get(cv::CAP_PROP_FPS);
    if (!std::isfinite(got.rate) || got.rate < 0) got.rate = 0;
    *width = config.width > 0 ? config.width : first.cols;
    *height = config.height > 0 ? config.height : first.rows;
    videoCameraAttach(std::move(capture), *width, *height, config.flipV);
    gCamera.got = got;
    debugPrint("Camera %s: %dx%d %s %g fps\n", config.device, got.width, got.height,
               arCameraFormatName(got.fourcc).c_str(), got.rate);
    return 0;
}

CameraChoice videoCameraMode()
{
    return gCamera.got;
}

// [SECTION] Start, frames, close

void videoCameraAttach(std::unique_ptr<cv::VideoCapture> capture, int width, int height, int flipV)
{
    videoCameraClose();
    gCamera.capture = std::move(capture);
    gCamera.width = width;
    gCamera.height = height;
    gCamera.flipV = flipV;
    size_t bytes = static_cast<size_t>(width) * height * 3;
    gCamera.front.assign(bytes, 0);
    gCamera.ready.assign(bytes, 0);
    gCamera.back.assign(bytes, 0);
    gCamera.fresh = false;
    gCamera.ended = 0;
    gCamera.got = CameraChoice();
    gCamera.got.width = width;
    gCamera.got.height = height;
}

int videoCameraStart()
{
    if (!gCamera.capture || gCamera.running) return -1;
    gCamera.ended = 0;
    gCamera.running = true;
    gCamera.thread = std::thread(captureLoop);
    pthread_setname_np(gCamera.thread.native_handle(), "video camera");  // as profilers and top show it
    return 0;
}

void videoCameraStop()
{
    gCamera.running = false;
    if (gCamera.thread.joinable()) gCamera.thread.join();
}

ARUint8 *videoCameraLatest()
{
    std::lock_guard<std::mutex> hold(gCamera.lock);
    if (!gCamera.fresh) return nullptr;
    std::swap(gCamera.front, gCamera.ready);
    gCamera.fresh = false;
    return gCamera.front.data();
}

int videoCameraEnded()
{
    return gCamera.ended;
}

void videoCameraClose()
{
    videoCameraStop();
    gCamera.capture.reset();
    gCamera.fresh = false;
    gCamera.ended = 0;
}
