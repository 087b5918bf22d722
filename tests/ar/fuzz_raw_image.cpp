// libFuzzer: arbitrary bytes as an ar-detect raw pixel file. The first byte
// picks the format, the next two the width and height (3..82); the rest are
// the pixels, read as ar-detect reads them and detected as the trainer
// accepts reads, with the trainer's 25 patterns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ar/detect_still.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "markers/marker_table.h"
#include "platform/paths.h"
#include "tools/ar-detect/detect_options.h"
#include "tools/ar-detect/raw_image.h"

namespace {

const char *const FORMATS[] = {"BGR", "RGB", "BGRA", "RGBA", "ARGB", "ABGR", "GRAY"};

ARParam gCamera;
const RawFormat *gFormats[7];

// Without its data every input would end at once and the run look clean.
[[noreturn]] void cannotSetUp(const std::string &what)
{
    std::fprintf(stderr, "fuzz_raw_image: cannot set up %s (run it in the source tree or set OPTICORA_SOURCE_DIR)\n",
                 what.c_str());
    std::exit(1);
}

void setUp()
{
    cv::setNumThreads(0);   // one core: the pool's hand-offs would cost more than these small images
    const std::string data = sourceDir() + "/";
    if (arParamLoad((data + "Data/_camera_para/camera_para_WebcamPro9000_01_091127_1925.dat").c_str(), 1,
                    &gCamera) < 0)
        cannotSetUp("the camera parameters");
    for (int i = 0; i < MARKER_COUNT; i++)
        if (arLoadPatt((data + mapPath(gMarkerObjects[i].m_pattName)).c_str()) < 0)
            cannotSetUp(gMarkerObjects[i].m_pattName);
    // The formats as ar-detect's --raw option names them.
    for (int f = 0; f < 7; f++) {
        std::string raw = std::string("3x3:") + FORMATS[f];
        std::vector<char *> argv = {(char *)"ar-detect", (char *)"--raw", &raw[0], (char *)"image.raw"};
        DetectOptions o;
        if (parseDetectOptions((int)argv.size(), argv.data(), o) >= 0 || !o.raw)
            cannotSetUp(std::string("the raw format ") + FORMATS[f]);
        gFormats[f] = o.raw;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int w = 3 + data[1] % 80, h = 3 + data[2] % 80;
    const cv::Mat bgr = decodeRawImage(data + 3, size - 3, w, h, *gFormats[data[0] % 7]);
    if (bgr.empty())
        return 0;
    if (bgr.cols != w || bgr.rows != h || bgr.type() != CV_8UC3)
        __builtin_trap();
    std::vector<ARStillRead> reads;
    arDetectStill(bgr.data, w, h, gCamera, 100, reads);
    return 0;
}
