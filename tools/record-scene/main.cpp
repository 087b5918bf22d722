// record-scene SCENE OUTPUT [--frames N | --seconds S] [--quality Q]
//
// Films a scene with the virtual camera at the scene's rate. OUTPUT ending in
// .avi becomes a Motion-JPEG AVI; a name with %d or %0Nd (frames/f_%04d.png)
// an image sequence, lossless with .png. The video configuration's file
// source replays either.
#include "ar/scene.h"
#include "ar/video_config.h"
#include "ar/virtual_camera.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

namespace {

int usage()
{
    fprintf(stderr,
            "usage: record-scene SCENE OUTPUT [--frames N | --seconds S] [--quality Q]\n"
            "  SCENE    scene file (for example Data\\Scenes\\denisyuk.scene)\n"
            "  OUTPUT   NAME.avi for a Motion-JPEG video, or a name with one %%d or %%0Nd\n"
            "           (frames/f_%%04d.png) for an image sequence\n"
            "  --frames N    number of frames (default: 10 seconds' worth)\n"
            "  --seconds S   length in seconds of the scene's timeline\n"
            "  --quality Q   JPEG quality 1..100 of the video (default 95)\n");
    return 1;
}

bool parseNumber(const char *text, double low, double high, double *value)
{
    char *end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
    *value = v;
    return true;
}

bool endsWith(const std::string &s, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) return usage();
    const char *scenePath = argv[1];
    std::string output = argv[2];
    double frames = -1.0, seconds = -1.0, quality = 95.0;
    for (int i = 3; i < argc; i++) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--frames") == 0 && hasValue && parseNumber(argv[i + 1], 1, 1e7, &frames) &&
            frames == std::floor(frames)) {
            i++;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue &&
                   parseNumber(argv[i + 1], 0.001, 1e6, &seconds)) {
            i++;
        } else if (std::strcmp(argv[i], "--quality") == 0 && hasValue && parseNumber(argv[i + 1], 1, 100, &quality)) {
            i++;
        } else {
            fprintf(stderr, "record-scene: bad option \"%s\"%s\n", argv[i],
                    hasValue ? "" : " (or its value is missing)");
            return usage();
        }
    }
    if (frames > 0 && seconds > 0) {
        fprintf(stderr, "record-scene: give --frames or --seconds, not both\n");
        return 1;
    }
    bool sequence = output.find('%') != std::string::npos;
    if (sequence && !arVideoSequenceNameOk(output.c_str())) {
        fprintf(stderr, "record-scene: \"%s\": a sequence name holds one %%d or %%0Nd and no other %%\n",
                output.c_str());
        return 1;
    }
    if (!sequence && !endsWith(output, ".avi")) {
        fprintf(stderr, "record-scene: \"%s\": write NAME.avi, or a sequence name with %%d\n", output.c_str());
        return 1;
    }

    static Scene scene;
    if (sceneLoad(scenePath, &scene) < 0 || vcamOpen(&scene) < 0) return 1;
    int width, height;
    vcamInqSize(&width, &height);
    double rate = vcamRate();
    long count = frames > 0 ? static_cast<long>(frames)
                            : static_cast<long>(std::lround((seconds > 0 ? seconds : 10.0) * rate));
    if (count < 1) count = 1;

    cv::VideoWriter writer;
    if (!sequence) {
        writer.open(output, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), rate,
                    cv::Size(width, height));
        if (!writer.isOpened()) {
            fprintf(stderr, "record-scene: cannot write \"%s\"\n", output.c_str());
            return 1;
        }
        writer.set(cv::VIDEOWRITER_PROP_QUALITY, quality);
    }
    std::vector<unsigned char> image(static_cast<size_t>(width) * height * 3);
    cv::Mat frame(height, width, CV_8UC3, image.data());
    std::vector<char> name(output.size() + 32);
    for (long i = 0; i < count; i++) {
        vcamRender(i, image.data());
        if (!sequence) {
            writer.write(frame);
            continue;
        }
        // The name was checked to hold at most one integer conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        snprintf(name.data(), name.size(), output.c_str(), static_cast<int>(i));
#pragma GCC diagnostic pop
        if (!cv::imwrite(name.data(), frame)) {
            fprintf(stderr, "record-scene: cannot write \"%s\"\n", name.data());
            return 1;
        }
    }
    writer.release();
    printf("%ld frames of %dx%d at %g fps written to %s\n", count, width, height, rate, output.c_str());
    return 0;
}
