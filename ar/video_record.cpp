/*
 * Writes camera frames to a video file and, in step with them, one line per frame to a text file
 * of times. The file-local gRecording holds the one open recording, and its writer pointer doubles
 * as the open flag that the frame, stop and query functions test. Starting first ends an earlier
 * recording; frames are then appended in call order, and stopping closes both files. Nothing here
 * locks, so calls from several threads need ordering by the caller.
 */
#include "ar/video_record.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

std::string gRecordVideoPath;

namespace {

struct Recording {
    std::unique_ptr<cv::VideoWriter> writer;
    FILE *times = nullptr;
    std::string path;
    int width = 0, height = 0;
    long first = 0;
    long frames = 0;
};
Recording gRecording;

bool endsWith(const std::string &s, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    // The strict > demands a name before the ending: ".mkv" alone (4 > 4) is refused, while
    // CLIP.MKV passes.
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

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
    // The global changes only now, with both files open; an error return above leaves no
    // recording, and the local writer frees itself.
    gRecording.writer = std::move(writer);
    gRecording.times = times;
    gRecording.path = name;
    gRecording.width = width;
    gRecording.height = height;
    gRecording.frames = 0;
    return 0;
}

void arVideoRecordFrame(const ARUint8 *image, long ms)
{
    if (!gRecording.writer || !image)
        return;
    if (gRecording.frames == 0)
        gRecording.first = ms;
    // The Mat borrows the caller's pixels without a copy, so image must hold width * height * 3
    // bytes during this call.
    const cv::Mat frame(gRecording.height, gRecording.width, CV_8UC3, const_cast<ARUint8 *>(image));
    gRecording.writer->write(frame);
    std::fprintf(gRecording.times, "%ld\n", ms - gRecording.first);
    gRecording.frames++;
}

void arVideoRecordStop()
{
    if (!gRecording.writer)
        return;
    gRecording.writer->release();
    gRecording.writer.reset();
    // fclose flushes what fprintf buffered, so a full disk may show only here.
    const bool ok = std::fclose(gRecording.times) == 0;
    gRecording.times = nullptr;
    std::printf("Video recording: %ld frames written to %s%s\n", gRecording.frames, gRecording.path.c_str(),
                ok ? "" : " (the frame times could not be written)");
}

int arVideoRecording()
{
    return gRecording.writer ? 1 : 0;
}
