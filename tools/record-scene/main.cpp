// record-scene SCENE OUTPUT [--frames N | --seconds S] [--quality Q]: films a
// scene with the virtual camera (see --help).
#include "vcam/scene.h"
#include "video/video_config.h"
#include "vcam/virtual_camera.h"
#include "platform/command_line.h"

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

// Compares without regard to case, so CLIP.AVI passes for ".avi". The length test comes first
// because size() - n would wrap round for a name shorter than the suffix.
bool endsWith(const std::string &s, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "record-scene",
                    "Films a scene with the virtual camera at the scene's rate. OUTPUT ending in .avi becomes\n"
                    "a Motion-JPEG AVI; a name with one %d or %0Nd (frames/f_%04d.png) an image sequence,\n"
                    "lossless with .png. The video configuration's file source replays either.");
    std::string scenePath, output;
    // Negative values mean "not given"; the range checks on the options keep anything typed above
    // zero, so the later > 0 tests tell the two apart.
    double frames = -1.0, seconds = -1.0, quality = 95.0;
    app.add_option("SCENE", scenePath, "scene file (for example Data\\Scenes\\denisyuk.scene)")->required();
    app.add_option("OUTPUT", output, "NAME.avi, or a sequence name with one %d or %0Nd")->required();
    CLI::Option *framesOption = app.add_option("--frames", frames, "number of frames (default: 10 seconds' worth)")
                                    ->type_name("N")
                                    ->check(wholeIn(1, 10000000));
    app.add_option("--seconds", seconds, "length in seconds of the scene's timeline")
        ->type_name("S")
        ->check(numberIn(0.001, 1e6))
        ->excludes(framesOption);
    app.add_option("--quality", quality, "JPEG quality of the video (default 95)")
        ->type_name("Q")
        ->check(numberIn(1, 100));
    const int status = commandLineParse(app, argc, argv);
    // A status of zero or more ends the program with that exit code; only a negative one means the
    // arguments are ready to use.
    if (status >= 0)
        return status;
    // Any % makes the name a sequence, so it must pass the check below before it serves as a
    // printf format.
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

    // Static storage keeps the scene off the stack and alive for the whole run, so the address
    // handed to vcamOpen stays valid during rendering.
    static Scene scene;
    if (sceneLoad(scenePath.c_str(), &scene) < 0 || vcamOpen(&scene) < 0) return 1;
    int width, height;
    vcamInqSize(&width, &height);
    double rate = vcamRate();
    // For example, --seconds 2.5 at 30 fps gives 75 frames, and neither option gives 300. A very
    // short time such as 0.001 s rounds to 0 and is raised to one frame below.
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
        // Set only once the writer is open, because the property goes to the backend that open()
        // chose. It applies to the AVI alone; imwrite below gets no quality.
        writer.set(cv::VIDEOWRITER_PROP_QUALITY, quality);
    }
    // The cast comes first so that the whole product is computed in size_t: 640 x 480 x 3 is
    // 921600 bytes.
    std::vector<unsigned char> image(static_cast<size_t>(width) * height * 3);
    // Wraps the vector's memory without copying it, so each vcamRender shows up in frame at once.
    // The vector must not be resized while frame is in use. OpenCV takes the channels as blue,
    // green, red.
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
        // The extension chooses the image format. imwrite makes no directories, so the one in the
        // name must exist beforehand.
        if (!cv::imwrite(name.data(), frame)) {
            fprintf(stderr, "record-scene: cannot write \"%s\"\n", name.data());
            return 1;
        }
    }
    // Finishes the AVI before success is reported; for a sequence the writer was never opened and
    // this does nothing.
    writer.release();
    printf("%ld frames of %dx%d at %g fps written to %s\n", count, width, height, rate, output.c_str());
    return 0;
}
