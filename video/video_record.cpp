// Recording the camera's frames and their times.
//
// [SECTION] The recording and its checks
// [SECTION] Start, frames, stop
#include "video/video_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

std::string gRecordVideoPath;

namespace {

//-----------------------------------------------------------------------------
// [SECTION] The recording and its checks
//-----------------------------------------------------------------------------

const long CHECK_MS = 1000;                         // times flushed and the file checked this often
const unsigned long long DISK_FREE_MIN = 32 << 20;  // over a second of lossless 640x480 and the muxer's cluster
const unsigned long long SIZE_LIMIT_MARGIN = 65536; // the writer's buffer: a file this near the limit failed a write

struct Recording {
    std::unique_ptr<cv::VideoWriter> writer;
    FILE *times = nullptr;
    std::string path;
    int width = 0, height = 0;
    long first = 0;
    long frames = 0;
    long lastCheck = 0;
    std::string failure;   // why writing stopped, "" while it goes well
};
Recording gRecording;

bool endsWith(const std::string &s, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// The directory a file lies in, for its disk's free space.
std::string directoryOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Why the recording cannot go on, or "": the frame times not written, the
// video at the file size limit (its writes then fail without a word), or
// its disk so nearly full that the next seconds would not fit.
std::string writeProblem()
{
    if (std::fflush(gRecording.times) != 0)
        return arVideoTimesPath(gRecording.path) + ": " + std::strerror(errno);
    struct stat info;
    rlimit limit{};
    if (stat(gRecording.path.c_str(), &info) == 0 && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
        limit.rlim_cur != RLIM_INFINITY && (unsigned long long)info.st_size + SIZE_LIMIT_MARGIN >= limit.rlim_cur)
        return gRecording.path + ": the file size limit (" + std::to_string((unsigned long long)limit.rlim_cur) +
               " bytes) is reached";
    struct statvfs disk;
    if (statvfs(directoryOf(gRecording.path).c_str(), &disk) == 0 &&
        (unsigned long long)disk.f_bavail * disk.f_frsize < DISK_FREE_MIN)
        return gRecording.path + ": the disk is nearly full (" +
               std::to_string((unsigned long long)disk.f_bavail * disk.f_frsize >> 20) + " MB free)";
    return "";
}

// How many of the frames given the closed file really holds.
long readableFrames(long given)
{
    try {
        cv::VideoCapture capture;
        const bool mkv = endsWith(gRecording.path, ".mkv");
        if (!capture.open(gRecording.path, mkv ? cv::CAP_FFMPEG : cv::CAP_OPENCV_MJPEG))
            return 0;
        long n = 0;
        while (n < given && capture.grab())
            n++;
        return n;
    } catch (const cv::Exception &) {
        return 0;
    }
}

// The times cut to the frames the file holds, so that its replay keeps pace.
void keepTimesOf(long frames)
{
    const std::string path = arVideoTimesPath(gRecording.path);
    FILE *fp = std::fopen(path.c_str(), "r");
    if (!fp)
        return;
    long lines = 0;
    int c;
    while (lines < frames && (c = std::fgetc(fp)) != EOF)
        if (c == '\n')
            lines++;
    const long end = std::ftell(fp);
    std::fclose(fp);
    if (end >= 0 && truncate(path.c_str(), end) != 0)
        std::printf("Video recording: cannot cut \"%s\" to the frames kept: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Start, frames, stop
//-----------------------------------------------------------------------------

std::string arVideoTimesPath(const std::string &videoPath)
{
    return videoPath + ".times";
}

int arVideoRecordStart(const char *path, int width, int height, double rate)
{
    arVideoRecordStop();
    const std::string name = path ? path : "";
    const bool mkv = endsWith(name, ".mkv"), avi = endsWith(name, ".avi");
    if (!mkv && !avi) {
        std::printf("Video recording: \"%s\": name it NAME.mkv (lossless) or NAME.avi (Motion-JPEG)\n", name.c_str());
        return -1;
    }
    std::unique_ptr<cv::VideoWriter> writer(new cv::VideoWriter());
    const int fourcc = mkv ? cv::VideoWriter::fourcc('F', 'F', 'V', '1') : cv::VideoWriter::fourcc('M', 'J', 'P', 'G');
    const int backend = mkv ? cv::CAP_FFMPEG : cv::CAP_OPENCV_MJPEG;
    if (!writer->open(name, backend, fourcc, rate > 0 ? rate : 30.0, cv::Size(width, height))) {
        std::printf("Video recording: cannot write \"%s\"\n", name.c_str());
        return -1;
    }
    if (avi)
        writer->set(cv::VIDEOWRITER_PROP_QUALITY, 100);
    FILE *times = std::fopen(arVideoTimesPath(name).c_str(), "w");
    if (!times) {
        std::printf("Video recording: cannot write \"%s\"\n", arVideoTimesPath(name).c_str());
        return -1;
    }
    gRecording.writer = std::move(writer);
    gRecording.times = times;
    gRecording.path = name;
    gRecording.width = width;
    gRecording.height = height;
    gRecording.frames = 0;
    gRecording.failure.clear();
    return 0;
}

void arVideoRecordFrame(const ARUint8 *image, long ms)
{
    if (!gRecording.writer || !image)
        return;
    if (gRecording.frames == 0)
        gRecording.first = gRecording.lastCheck = ms;
    const cv::Mat frame(gRecording.height, gRecording.width, CV_8UC3, const_cast<ARUint8 *>(image));
    gRecording.writer->write(frame);
    std::fprintf(gRecording.times, "%ld\n", ms - gRecording.first);
    gRecording.frames++;
    // A recording cut off (kill -9, power) keeps its times up to a second ago.
    if (gRecording.frames == 1 || ms - gRecording.lastCheck >= CHECK_MS) {
        gRecording.lastCheck = ms;
        gRecording.failure = writeProblem();
        if (!gRecording.failure.empty())
            arVideoRecordStop();
    }
}

void arVideoRecordStop()
{
    if (!gRecording.writer)
        return;
    gRecording.writer->release();
    gRecording.writer.reset();
    const bool ok = std::fclose(gRecording.times) == 0;
    gRecording.times = nullptr;
    if (gRecording.failure.empty()) {
        std::printf("Video recording: %ld frames written to %s%s\n", gRecording.frames, gRecording.path.c_str(),
                    ok ? "" : " (the frame times could not be written)");
        return;
    }
    const long readable = readableFrames(gRecording.frames);
    keepTimesOf(readable);
    std::printf("Video recording: %ld frames written to %s%s\n", readable, gRecording.path.c_str(),
                ok ? "" : " (the frame times could not be written)");
    std::printf("Video recording: stopped: %s; %ld frames were given, %ld can be read back\n",
                gRecording.failure.c_str(), gRecording.frames, readable);
    gRecording.failure.clear();
}

int arVideoRecording()
{
    return gRecording.writer ? 1 : 0;
}
