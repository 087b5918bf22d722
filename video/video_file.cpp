// File source: a recorded video, one still image, or an image sequence
// (name with %d), replayed in a loop. A thread decodes the frame after the
// one handed out, so that decoding costs the trainer's loop nothing.
//
// [SECTION] State
// [SECTION] Decoding (on the source's thread)
// [SECTION] Recorded frame times
// [SECTION] Open, frames, close

#include "ar/video_problem.h"
#include "video/video_sources.h"

#include "video/image_header.h"
#include "video/video_record.h"
#include "platform/paths.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>

#include <opencv2/imgcodecs.hpp>

namespace {

enum FileKind { FILE_STILL, FILE_SEQUENCE, FILE_VIDEO };

// [SECTION] State
// After the open the capture, frame, current and scratch belong to the
// decoding thread; the rest below lock is shared. Three buffers as the
// camera's: the thread fills back and publishes it as ready, the caller takes
// ready as front and the thread never touches front.
struct FileState {
    int kind = FILE_VIDEO;
    std::string path;            // mapped
    std::unique_ptr<cv::VideoCapture> capture;
    cv::Mat frame;               // the frame of index current
    long current = -1;
    int width = 0, height = 0, flipV = 0;
    VideoScratch scratch;
    std::vector<long> times;     // a recording's frame times (ms), empty for none
    CameraChoice mode;           // the file's own size and rate

    std::thread decoder;
    std::mutex lock;
    std::condition_variable asked, decoded;
    bool stop = false;
    long wanted = -1;            // the index to have ready next
    long readyIndex = -1;        // the index in ready
    bool failed = false;         // the file stopped giving frames
    std::string messages;        // what the decoder said, printed by the caller's thread
    std::vector<ARUint8> front, ready, back;
};
FileState gFile;

// [SECTION] Decoding (on the source's thread)
bool isStillImage(const std::string &path)
{
    static const char *const extensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".ppm", ".pgm", ".pnm"};
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    for (const char *e : extensions)
        if (strcasecmp(path.c_str() + dot, e) == 0) return true;
    return false;
}

// A line of what the decoder said, for the caller to print.
void say(std::string &messages, const char *what, const std::string &detail)
{
    messages += "Video file \"" + gFile.path + "\": " + what + detail + "\n";
}

// Opens the capture of a video or sequence afresh (also to loop at the end).
// Only file backends: a name is never handed to one that reads it as a pipeline.
bool openCapture(std::string &messages)
{
    gFile.capture.reset(new cv::VideoCapture());
    try {
        if (gFile.kind == FILE_SEQUENCE) return gFile.capture->open(gFile.path, cv::CAP_IMAGES);
        if (gFile.capture->open(gFile.path, cv::CAP_FFMPEG)) return true;
        return gFile.capture->open(gFile.path, cv::CAP_OPENCV_MJPEG);
    } catch (const cv::Exception &e) {
        say(messages, "the decoder refused it: ", e.err);
        return false;
    }
}

// A frame from the capture; a sequence's image with a crafted header makes
// the decoder throw, which ends that read, said with the file.
bool readFrame(bool decode, std::string &messages)
{
    try {
        return decode ? gFile.capture->read(gFile.frame) && !gFile.frame.empty() : gFile.capture->grab();
    } catch (const cv::Exception &e) {
        say(messages, "the decoder refused a frame: ", e.err);
        return false;
    }
}

// The next frame of the file (decoded when decode), starting over at its end.
bool step(bool decode, std::string &messages)
{
    if (gFile.kind == FILE_STILL) return true;
    for (int attempt = 0; attempt < 2; attempt++) {
        if (readFrame(decode, messages)) return true;
        if (!openCapture(messages)) break;
    }
    return false;
}

// Frame index into dest (skipped frames are only grabbed, the one shown is
// decoded). False when the file stopped giving frames.
bool decodeFrame(long index, ARUint8 *dest, std::string &messages)
{
    for (; gFile.current < index; gFile.current++)
        if (!step(gFile.current + 1 == index, messages)) {
            messages += "Video file \"" + gFile.path + "\" stopped giving frames\n";
            return false;
        }
    videoConvertFrame(gFile.frame, gFile.width, gFile.height, gFile.flipV, gFile.scratch, dest);
    return true;
}

// The decoding thread: makes the wanted frame ready, then waits to be asked again.
void decodeLoop()
{
    std::unique_lock<std::mutex> hold(gFile.lock);
    for (;;) {
        gFile.asked.wait(hold, [] { return gFile.stop || (!gFile.failed && gFile.wanted > gFile.readyIndex); });
        if (gFile.stop) return;
        const long index = gFile.wanted;
        hold.unlock();
        std::string messages;
        const bool good = decodeFrame(index, gFile.back.data(), messages);
        hold.lock();
        gFile.messages += messages;
        if (good) {
            std::swap(gFile.back, gFile.ready);
            gFile.readyIndex = index;
        } else {
            gFile.failed = true;
        }
        gFile.decoded.notify_all();
    }
}

void stopDecoder()
{
    {
        std::lock_guard<std::mutex> hold(gFile.lock);
        gFile.stop = true;
    }
    gFile.asked.notify_all();
    if (gFile.decoder.joinable()) gFile.decoder.join();
}

// [SECTION] Recorded frame times
// The frame times beside a recording, when there are any and they make sense
// (a time a line, from 0, never going back); else none, the file's rate paces.
void readRecordedTimes()
{
    gFile.times.clear();
    FILE *fp = std::fopen(arVideoTimesPath(gFile.path).c_str(), "r");
    if (!fp) return;
    const size_t MAX_FRAMES = 10000000;  // some days at 30 frames a second
    long t = 0;
    bool good = true;
    while (good && gFile.times.size() < MAX_FRAMES && std::fscanf(fp, "%ld", &t) == 1) {
        good = t >= 0 && (gFile.times.empty() ? t == 0 : t >= gFile.times.back());
        gFile.times.push_back(t);
    }
    good = good && std::feof(fp);
    std::fclose(fp);
    if (!good) {
        printf("Video file \"%s\": its frame times are not a recording's; replayed at the file's rate\n",
               gFile.path.c_str());
        gFile.times.clear();
    }
}

}  // namespace

// [SECTION] Open, frames, close
const std::vector<long> &videoFileTimes()
{
    return gFile.times;
}

int videoFileOpen(const ARVideoConfig &config, int *width, int *height, double *rate)
{
    videoFileClose();
    gFile.path = findPath(config.file);
    bool sequence = std::strchr(config.file, '%') != nullptr;
    gFile.kind = sequence ? FILE_SEQUENCE : isStillImage(gFile.path) ? FILE_STILL : FILE_VIDEO;
    struct stat info;
    if (!sequence && stat(gFile.path.c_str(), &info) != 0) {
        videoProblem("Video file \"%s\" not found\n", gFile.path.c_str());
        return -1;
    }
    if (gFile.kind == FILE_STILL) {
        std::string problem;
        gFile.frame = readImageChecked(gFile.path, cv::IMREAD_UNCHANGED, problem);
        if (gFile.frame.empty()) {
            if (problem.empty())
                videoProblem("Video file \"%s\" is not an image this program can read\n", gFile.path.c_str());
            else
                videoProblem("Video file \"%s\": %s\n", gFile.path.c_str(), problem.c_str());
            return -1;
        }
    } else {
        std::string messages;
        const bool good = openCapture(messages) && readFrame(true, messages);
        std::printf("%s", messages.c_str());
        if (!good) {
            videoProblem(sequence ? "Image sequence \"%s\" has no readable first image\n"
                            : "Video file \"%s\" is not a video this program can read\n",
                   gFile.path.c_str());
            videoFileClose();
            return -1;
        }
    }
    gFile.current = 0;
    if (gFile.kind == FILE_VIDEO) readRecordedTimes();
    gFile.width = *width = config.width > 0 ? config.width : gFile.frame.cols;
    gFile.height = *height = config.height > 0 ? config.height : gFile.frame.rows;
    gFile.flipV = config.flipV;
    double fps = gFile.kind == FILE_VIDEO ? gFile.capture->get(cv::CAP_PROP_FPS) : 0.0;
    *rate = (std::isfinite(fps) && fps >= 0.1 && fps <= 1000.0) ? fps : 30.0;
    gFile.mode = CameraChoice();
    gFile.mode.width = gFile.frame.cols;
    gFile.mode.height = gFile.frame.rows;
    gFile.mode.rate = *rate;
    const size_t bytes = static_cast<size_t>(gFile.width) * gFile.height * 3;
    gFile.front.assign(bytes, 0);
    gFile.ready.assign(bytes, 0);
    gFile.back.assign(bytes, 0);
    gFile.stop = gFile.failed = false;
    gFile.wanted = gFile.readyIndex = -1;
    gFile.messages.clear();
    gFile.decoder = std::thread(decodeLoop);
    pthread_setname_np(gFile.decoder.native_handle(), "video file");  // as profilers and top show it
    return 0;
}

ARUint8 *videoFileFrame(long index)
{
    std::unique_lock<std::mutex> hold(gFile.lock);
    if (!gFile.decoder.joinable()) return nullptr;
    if (gFile.wanted < index) {
        gFile.wanted = index;
        gFile.asked.notify_one();
    }
    gFile.decoded.wait(hold, [index] { return gFile.failed || gFile.readyIndex >= index; });
    std::printf("%s", gFile.messages.c_str());
    gFile.messages.clear();
    if (gFile.failed) return nullptr;
    std::swap(gFile.front, gFile.ready);
    // The next frame is decoded while this one is tracked and drawn.
    gFile.wanted = gFile.readyIndex + 1;
    gFile.asked.notify_one();
    return gFile.front.data();
}

CameraChoice videoFileMode()
{
    return gFile.mode;
}

void videoFileClose()
{
    stopDecoder();
    gFile.times.clear();
    gFile.capture.reset();
    gFile.frame.release();
    gFile.current = -1;
}
