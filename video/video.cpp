// Video capture calls over the three sources, and the clock that paces the
// file and synthetic sources (a camera paces itself).
//
// [SECTION] State and pacing
// [SECTION] Open, close, help
// [SECTION] Frames
// [SECTION] Reopen and another source
// [SECTION] The virtual camera's scenes, serial, reset

#include "video/video.h"

#include "vcam/scene.h"
#include "video/video_config.h"
#include "ar/video_problem.h"
#include "video/video_sources.h"
#include "video/video_watch.h"
#include "vcam/virtual_camera.h"
#include "platform/app_clock.h"
#include "platform/debug_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// [SECTION] State and pacing

namespace {

// A paced source that fell further behind than this (the loop was held by a
// message box or the exposure prompt) restarts its clock instead of racing
// through the missed frames.
const double MAX_LAG_SECONDS = 0.5;

struct VideoState {
    int open = 0;
    int capturing = 0;
    int failed = 0;
    ARVideoConfig config;
    int xsize = 0, ysize = 0;
    double rate = 0.0;
    std::vector<ARUint8> frame;     // the frame handed out by the virtual camera
    std::vector<ARUint8> row;       // for turning the synthetic picture upside down
    long delivered = -1;            // index of the last frame handed out
    long baseIndex = 0;             // index due when the clock started
    long startClock = 0;            // platform::clock() at the start, ms
    long frameOffset = 0;           // index at which the synthetic scene's time 0 was shown
};
VideoState gVideo;
Scene gVideoScene;
std::string gOpenedWith;  // the configuration of the last successful open, for a reopen
int gPaused = 0;
long gFrameSerial = 0;    // frames handed out since the reset, across sources

// A scene file with the configuration's size and rate. 0 / -1 after printing.
int loadConfiguredScene(const char *path, const ARVideoConfig &config, Scene *scene)
{
    if (sceneLoad(path, scene) < 0) return -1;
    if (config.width > 0) {
        scene->xsize = config.width;
        scene->ysize = config.height;
    }
    if (config.rate > 0) scene->rate = config.rate;
    return 0;
}

int openSynthetic(const ARVideoConfig &config)
{
    if (loadConfiguredScene(config.scene, config, &gVideoScene) < 0) return -1;
    if (vcamOpen(&gVideoScene) < 0) return -1;
    vcamInqSize(&gVideo.xsize, &gVideo.ysize);
    gVideo.rate = vcamRate();
    return 0;
}

void flipRows(ARUint8 *image)
{
    size_t stride = static_cast<size_t>(gVideo.xsize) * AR_VIDEO_PIX_SIZE;
    for (int top = 0, bottom = gVideo.ysize - 1; top < bottom; top++, bottom--) {
        ARUint8 *a = image + top * stride, *b = image + bottom * stride;
        std::memcpy(gVideo.row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, gVideo.row.data(), stride);
    }
}

// Frame index of a file or synthetic source, or null.
ARUint8 *produce(long index)
{
    if (gVideo.config.source == AR_VIDEO_FILE) return videoFileFrame(index);
    if (vcamRender(index - gVideo.frameOffset, gVideo.frame.data()) < 0) return nullptr;
    if (gVideo.config.flipV) flipRows(gVideo.frame.data());
    return gVideo.frame.data();
}

// When frame index of a looped recording is due, ms after its frame 0.
double recordedDue(const std::vector<long> &times, long index)
{
    const long n = static_cast<long>(times.size());
    const double gap = n > 1 ? static_cast<double>(times.back()) / (n - 1) : 1000.0 / gVideo.rate;
    return (index / n) * (times.back() + gap) + times[index % n];
}

// The newest frame of a recording due at now, at the pace it was recorded; a
// source held back longer than MAX_LAG_SECONDS restarts its clock instead.
long recordedTarget(const std::vector<long> &times, long now)
{
    const long next = gVideo.delivered + 1;
    const double elapsed = now - gVideo.startClock;
    const double start = recordedDue(times, gVideo.baseIndex);
    const double late = elapsed - (recordedDue(times, next) - start);
    if (late < 0) return gVideo.delivered;
    if (late > MAX_LAG_SECONDS * 1000) {
        gVideo.startClock = now;
        gVideo.baseIndex = next;
        return next;
    }
    long target = next;
    while (recordedDue(times, target + 1) - start <= elapsed) target++;
    return target;
}

}  // namespace

// [SECTION] Open, close, help

int arVideoOpen(const char *config)
{
    if (gVideo.open) {
        printf("arVideoOpen: a video source is already open\n");
        return -1;
    }
    arVideoClearProblem();
    ARVideoConfig c;
    if (arVideoConfigRead(config, &c) < 0) return -1;
    int result = -1;
    switch (c.source) {
    case AR_VIDEO_SYNTHETIC: result = openSynthetic(c); break;
    case AR_VIDEO_CAMERA:
        result = videoCameraOpen(c, &gVideo.xsize, &gVideo.ysize);
        gVideo.rate = c.rate;
        break;
    case AR_VIDEO_FILE:
        result = videoFileOpen(c, &gVideo.xsize, &gVideo.ysize, &gVideo.rate);
        if (c.rate > 0) gVideo.rate = c.rate;
        break;
    }
    if (result < 0) return -1;
    gVideo.config = c;
    // Only the virtual camera renders here; the other sources keep their own buffers.
    size_t bytes = static_cast<size_t>(gVideo.xsize) * gVideo.ysize * AR_VIDEO_PIX_SIZE;
    gVideo.frame.assign(c.source == AR_VIDEO_SYNTHETIC ? bytes : 0, 0);
    gVideo.row.assign(static_cast<size_t>(gVideo.xsize) * AR_VIDEO_PIX_SIZE, 0);
    gVideo.delivered = -1;
    gVideo.baseIndex = 0;
    gVideo.frameOffset = 0;
    gVideo.capturing = 0;
    gVideo.failed = 0;
    gVideo.open = 1;
    gOpenedWith = config;
    static const char *const sourceName[] = {"synthetic", "camera", "file"};
    debugPrint("arVideoOpen: %s source, %dx%d\n", sourceName[c.source], gVideo.xsize, gVideo.ysize);
    return 0;
}

int arVideoClose()
{
    if (!gVideo.open) return -1;
    arVideoCapStop();
    switch (gVideo.config.source) {
    case AR_VIDEO_SYNTHETIC: vcamClose(); break;
    case AR_VIDEO_CAMERA: videoCameraClose(); break;
    case AR_VIDEO_FILE: videoFileClose(); break;
    }
    gVideo.open = 0;
    return 0;
}

int arVideoDispOption()
{
    printf("The video configuration (the file given to arVideoOpen, such as\n"
           "Data\\_WDM_camera\\WDM_camera_flipV_WebcamPro9000.xml) is an XML file\n"
           "<video> ... </video> holding these settings, each optional:\n"
           "\n"
           " <source>synthetic|camera|file</source>\n"
           "    where frames come from; default synthetic (the virtual camera)\n"
           " <scene>PATH</scene>\n"
           "    synthetic: the scene file rendered; default Data\\Scenes\\denisyuk.scene\n"
           " <device>N|/dev/videoN</device>\n"
           "    camera: V4L2 device index or path; default 0\n"
           " <file>PATH</file>\n"
           "    file: a video, a still image, or an image sequence such as frames\\f_%%04d.png\n"
           " <width>W</width> <height>H</height>\n"
           "    size of the frames handed out (16..4096); default the source's own\n"
           " <rate>FPS</rate>\n"
           "    frames per second; default the source's own (a camera's highest)\n"
           " <format>MJPEG|YUYV|NV12|...</format>\n"
           "    camera: the pixel format asked for, as --list-cameras names it; default\n"
           "    Motion-JPEG above 640x480 where the camera offers it, else a raw format\n"
           " <paced>0|1</paced>\n"
           "    1: file and synthetic frames follow the clock, 0: as fast as asked; default 1\n"
           " <flipV>0|1</flipV>\n"
           "    1: the picture is turned upside down; default 0\n"
           "\n"
           "The environment variable OPTICORA_VIDEO replaces the source:\n"
           " camera:DEVICE | file:PATH | synthetic | synthetic:SCENE\n"
           "\n");
    return 0;
}

// [SECTION] Frames

int arVideoInqSize(int *x, int *y)
{
    if (!gVideo.open) return -1;
    *x = gVideo.xsize;
    *y = gVideo.ysize;
    return 0;
}

int arVideoInqMode(ARVideoMode *mode)
{
    if (!gVideo.open) return -1;
    mode->width = gVideo.xsize;
    mode->height = gVideo.ysize;
    mode->format[0] = '\0';
    mode->rate = gVideo.rate;
    if (gVideo.config.source != AR_VIDEO_SYNTHETIC) {
        const CameraChoice got = gVideo.config.source == AR_VIDEO_CAMERA ? videoCameraMode() : videoFileMode();
        mode->width = got.width;
        mode->height = got.height;
        if (got.fourcc)
            std::snprintf(mode->format, sizeof mode->format, "%s", arCameraFormatName(got.fourcc).c_str());
        // A file replays at the configured rate; a camera gives its own.
        if (gVideo.config.source == AR_VIDEO_CAMERA) mode->rate = got.rate;
    }
    return 0;
}

int arVideoCapStart()
{
    if (!gVideo.open || gVideo.capturing) return -1;
    if (gVideo.config.source == AR_VIDEO_CAMERA && videoCameraStart() < 0) return -1;
    gVideo.startClock = platform::clock();
    gVideo.baseIndex = gVideo.delivered + 1;
    gVideo.capturing = 1;
    return 0;
}

int arVideoCapStop()
{
    if (!gVideo.open) return -1;
    if (gVideo.capturing && gVideo.config.source == AR_VIDEO_CAMERA) videoCameraStop();
    gVideo.capturing = 0;
    return 0;
}

int arVideoCapNext()
{
    return gVideo.open ? 0 : -1;
}

ARUint8 *arVideoGetImage()
{
    if (!gVideo.open || !gVideo.capturing || gVideo.failed) return nullptr;
    if (gPaused && gVideo.config.source != AR_VIDEO_CAMERA) return nullptr;
    if (gVideo.config.source == AR_VIDEO_CAMERA) {
        ARUint8 *image = videoCameraLatest();
        if (!image && videoCameraEnded()) {
            printf("Camera %s stopped delivering frames\n", gVideo.config.device);
            gVideo.failed = 1;
        }
        if (image) gFrameSerial++;
        return image;
    }

    long target = gVideo.delivered + 1;
    const bool recorded = gVideo.config.source == AR_VIDEO_FILE && !videoFileTimes().empty();
    if (gVideo.config.paced && recorded) {
        target = recordedTarget(videoFileTimes(), platform::clock());
        if (target <= gVideo.delivered) return nullptr;
    } else if (gVideo.config.paced) {
        long now = platform::clock();
        target = gVideo.baseIndex + static_cast<long>(std::floor((now - gVideo.startClock) * gVideo.rate / 1000.0));
        if (target <= gVideo.delivered) return nullptr;
        if (target - gVideo.delivered > std::max(2.0, gVideo.rate * MAX_LAG_SECONDS)) {
            gVideo.startClock = now;
            gVideo.baseIndex = target = gVideo.delivered + 1;
        }
    }
    ARUint8 *image = produce(target);
    if (!image) {
        gVideo.failed = 1;
        return nullptr;
    }
    gVideo.delivered = target;
    gFrameSerial++;
    return image;
}

// [SECTION] Reopen and another source

int arVideoReopen()
{
    if (gOpenedWith.empty()) {
        printf("arVideoReopen: no video source was opened before\n");
        return -1;
    }
    const int xsize = gVideo.xsize, ysize = gVideo.ysize;
    const std::string config = gOpenedWith;  // arVideoOpen sets it again
    if (gVideo.open) arVideoClose();
    if (arVideoOpen(config.c_str()) < 0) {
        gVideo.xsize = xsize;  // a failed open may have written them
        gVideo.ysize = ysize;
        return -1;
    }
    if (gVideo.xsize != xsize || gVideo.ysize != ysize) {
        printf("arVideoReopen: the source now gives %dx%d frames, the trainer runs at %dx%d\n", gVideo.xsize,
               gVideo.ysize, xsize, ysize);
        arVideoClose();
        gVideo.xsize = xsize;
        gVideo.ysize = ysize;
        return -1;
    }
    return arVideoCapStart();
}

int arVideoSwitchSource(const char *config)
{
    if (!gVideo.open) {
        printf("arVideoSwitchSource: no video source is open\n");
        return -1;
    }
    const int xsize = gVideo.xsize, ysize = gVideo.ysize;
    const std::string before = gOpenedWith;
    arVideoClose();
    if (arVideoOpen(config) == 0) {
        if (gVideo.xsize == xsize && gVideo.ysize == ysize && arVideoCapStart() == 0) return 0;
        printf("arVideoSwitchSource: the new source gives %dx%d frames, the trainer runs at %dx%d\n", gVideo.xsize,
               gVideo.ysize, xsize, ysize);
        arVideoClose();
    }
    gVideo.xsize = xsize;
    gVideo.ysize = ysize;
    if (arVideoOpen(before.c_str()) == 0) arVideoCapStart();
    return -1;
}

// [SECTION] The virtual camera's scenes, serial, reset

void arVideoSetPaused(int paused)
{
    gPaused = paused;
}

int arVideoIsSynthetic()
{
    return gVideo.open && gVideo.config.source == AR_VIDEO_SYNTHETIC ? 1 : 0;
}

const char *arVideoScenePath()
{
    return arVideoIsSynthetic() ? gVideo.config.scene : "";
}

int arVideoSwitchScene(const char *scenePath)
{
    if (!arVideoIsSynthetic()) {
        printf("arVideoSwitchScene: the video source is not the virtual camera\n");
        return -1;
    }
    if (std::strlen(scenePath) >= sizeof gVideo.config.scene) {
        printf("arVideoSwitchScene: scene path too long: %s\n", scenePath);
        return -1;
    }
    static Scene next;  // 40 kB: kept off the stack
    if (loadConfiguredScene(scenePath, gVideo.config, &next) < 0) return -1;
    if (next.xsize != gVideo.xsize || next.ysize != gVideo.ysize) {
        printf("arVideoSwitchScene: %s films %dx%d frames, the camera runs at %dx%d\n", scenePath, next.xsize,
               next.ysize, gVideo.xsize, gVideo.ysize);
        return -1;
    }
    if (vcamOpen(&next) < 0) {
        if (vcamOpen(&gVideoScene) < 0) gVideo.failed = 1;  // the old scene opened before; only memory can fail
        return -1;
    }
    gVideoScene = next;
    std::snprintf(gVideo.config.scene, sizeof gVideo.config.scene, "%s", scenePath);
    gVideo.rate = vcamRate();
    // The new timeline starts at its time 0 with the next frame handed out.
    gVideo.startClock = platform::clock();
    gVideo.baseIndex = gVideo.delivered + 1;
    gVideo.frameOffset = gVideo.baseIndex;
    debugPrint("arVideoSwitchScene: %s\n", scenePath);
    return 0;
}

long arVideoSceneFrame()
{
    if (!arVideoIsSynthetic()) return -1;
    return std::max(0L, gVideo.delivered - gVideo.frameOffset);
}

long arVideoFrameSerial()
{
    return gFrameSerial;
}

int arVideoFlipV()
{
    return gVideo.open && gVideo.config.flipV ? 1 : 0;
}

void arVideoReset()
{
    arVideoClose();
    videoWatchReset();
    gOpenedWith.clear();
    gPaused = 0;
    gFrameSerial = 0;
    gVideo.frame.clear();
    gVideo.row.clear();
    arVideoConfigInit(&gVideo.config);
    gVideo.capturing = gVideo.failed = 0;
    gVideo.xsize = gVideo.ysize = 0;
    gVideo.rate = 0.0;
    gVideo.delivered = -1;
    gVideo.baseIndex = 0;
    gVideo.startClock = 0;
    gVideo.frameOffset = 0;
    sceneInit(&gVideoScene);
    vcamReset();
}
