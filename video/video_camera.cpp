// Webcam source: a capture thread reads frames as the camera delivers them and
// keeps only the newest, so the trainer's loop never waits for the camera.
#include "ar/video_problem.h"
#include "video/video_sources.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>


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

}  // namespace

int videoCameraOpen(const ARVideoConfig &config, int *width, int *height)
{
    std::unique_ptr<cv::VideoCapture> capture(new cv::VideoCapture());
    // V4L2 only: a device name never reaches a backend that reads it as a pipeline.
    bool opened = isIndex(config.device) ? capture->open(std::atoi(config.device), cv::CAP_V4L2)
                                         : capture->open(config.device, cv::CAP_V4L2);
    if (!opened || !capture->isOpened()) {
        videoProblem("Camera %s cannot be opened (no such V4L2 device, or it is busy)\n", config.device);
        return -1;
    }
    if (config.width > 0) {
        capture->set(cv::CAP_PROP_FRAME_WIDTH, config.width);
        capture->set(cv::CAP_PROP_FRAME_HEIGHT, config.height);
    }
    if (config.rate > 0) capture->set(cv::CAP_PROP_FPS, config.rate);
    cv::Mat first;
    if (!capture->read(first) || first.empty()) {
        videoProblem("Camera %s opened but gives no frames\n", config.device);
        return -1;
    }
    *width = config.width > 0 ? config.width : first.cols;
    *height = config.height > 0 ? config.height : first.rows;
    videoCameraAttach(std::move(capture), *width, *height, config.flipV);
    return 0;
}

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
}

int videoCameraStart()
{
    if (!gCamera.capture || gCamera.running) return -1;
    gCamera.ended = 0;
    gCamera.running = true;
    gCamera.thread = std::thread(captureLoop);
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
