// File source: a recorded video, one still image, or an image sequence

#include "ar/video_problem.h"// (name with %d), replayed in a loop.
#include "video/video_sources.h"

#include "video/image_header.h"
#include "video/video_record.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>
#include <sys/stat.h>

#include <opencv2/imgcodecs.hpp>

namespace {

enum FileKind { FILE_STILL, FILE_SEQUENCE, FILE_VIDEO };

struct FileState {
    int kind = FILE_VIDEO;
    std::string path;            // mapped
    std::unique_ptr<cv::VideoCapture> capture;
    cv::Mat frame;               // the frame of index current
    long current = -1;
    int width = 0, height = 0, flipV = 0;
    VideoScratch scratch;
    std::vector<long> times;     // a recording's frame times (ms), empty for none
};
FileState gFile;

bool isStillImage(const std::string &path)
{
    static const char *const extensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".ppm", ".pgm", ".pnm"};
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    for (const char *e : extensions)
        if (strcasecmp(path.c_str() + dot, e) == 0) return true;
    return false;
}

// Opens the capture of a video or sequence afresh (also to loop at the end).
// Only file backends: a name is never handed to one that reads it as a pipeline.
bool openCapture()
{
    gFile.capture.reset(new cv::VideoCapture());
    try {
        if (gFile.kind == FILE_SEQUENCE) return gFile.capture->open(gFile.path, cv::CAP_IMAGES);
        if (gFile.capture->open(gFile.path, cv::CAP_FFMPEG)) return true;
        return gFile.capture->open(gFile.path, cv::CAP_OPENCV_MJPEG);
    } catch (const cv::Exception &e) {
        printf("Video file \"%s\": the decoder refused it: %s\n", gFile.path.c_str(), e.err.c_str());
        return false;
    }
}

// A frame from the capture; a sequence's image with a crafted header makes
// the decoder throw, which ends that read, said with the file.
bool readFrame(bool decode)
{
    try {
        return decode ? gFile.capture->read(gFile.frame) && !gFile.frame.empty() : gFile.capture->grab();
    } catch (const cv::Exception &e) {
        printf("Video file \"%s\": the decoder refused a frame: %s\n", gFile.path.c_str(), e.err.c_str());
        return false;
    }
}

// The next frame of the file (decoded when decode), starting over at its end.
bool step(bool decode)
{
    if (gFile.kind == FILE_STILL) return true;
    for (int attempt = 0; attempt < 2; attempt++) {
        if (readFrame(decode)) return true;
        if (!openCapture()) break;
    }
    return false;
}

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
        if (!openCapture() || !readFrame(true)) {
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
    return 0;
}

int videoFileFrame(long index, ARUint8 *dest)
{
    if (gFile.current < 0) return -1;
    // Skipped frames are only grabbed, the one shown is decoded.
    for (; gFile.current < index; gFile.current++)
        if (!step(gFile.current + 1 == index)) {
            printf("Video file \"%s\" stopped giving frames\n", gFile.path.c_str());
            gFile.current = -1;
            return -1;
        }
    videoConvertFrame(gFile.frame, gFile.width, gFile.height, gFile.flipV, gFile.scratch, dest);
    return 0;
}

void videoFileClose()
{
    gFile.times.clear();
    gFile.capture.reset();
    gFile.frame.release();
    gFile.current = -1;
}
