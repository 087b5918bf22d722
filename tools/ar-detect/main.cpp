// ar-detect: runs the marker detector on still images and prints what it
// finds, for users checking their own markers and cameras, and for
// regression checks of the detector.
//
//   ar-detect IMAGE... [--patt FILE]... [--camera FILE] [--thresh N] [--width MM]
//             [--raw WxH:FORMAT] [--json]
//
// Patterns load in the order given (ids 0, 1, ...); without --patt the 25 of
// the bench's marker table, each with its printed width. The camera file
// (default the trainer's) is resized to each image. Every image starts with an
// empty detection history.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/acceptance.h"
#include "ar/detect.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "markers/marker_table.h"

namespace {

const char *const DEFAULT_CAMERA = "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat";
const double DEFAULT_WIDTH = 80.0;  // the toolkit's sample markers

struct RawFormat {
    const char *name;
    int bytes;
    int code;  // cv::cvtColor code to BGR, or -1 when already BGR
};
const RawFormat RAW_FORMATS[] = {
    {"BGR", 3, -1},
    {"RGB", 3, cv::COLOR_RGB2BGR},
    {"BGRA", 4, cv::COLOR_BGRA2BGR},
    {"RGBA", 4, cv::COLOR_RGBA2BGR},
    {"ARGB", 4, -2},  // alpha first: handled by hand
    {"ABGR", 4, -3},
    {"GRAY", 1, cv::COLOR_GRAY2BGR},
};

struct Options {
    std::vector<std::string> images;
    std::vector<std::string> patterns;
    std::string camera = DEFAULT_CAMERA;
    int thresh = 100;
    double width = 0.0;      // 0: per pattern
    bool tableWidths = false;  // the marker table's patterns and widths
    int rawW = 0, rawH = 0;
    const RawFormat *raw = nullptr;
    bool json = false;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: ar-detect IMAGE... [--patt FILE]... [--camera FILE] [--thresh N] [--width MM]\n"
                 "                 [--raw WxH:FORMAT] [--json]\n"
                 "  FORMAT of raw pixel files: BGR RGB BGRA RGBA ARGB ABGR GRAY (top row first)\n");
    return 1;
}

bool parseRaw(const char *text, Options &o)
{
    char format[16];
    if (std::sscanf(text, "%dx%d:%15s", &o.rawW, &o.rawH, format) != 3 || o.rawW < 3 || o.rawH < 3 ||
        o.rawW > 16384 || o.rawH > 16384)
        return false;
    for (const RawFormat &f : RAW_FORMATS)
        if (std::strcmp(f.name, format) == 0) o.raw = &f;
    return o.raw != nullptr;
}

bool parseArgs(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        const bool more = i + 1 < argc;
        char *end;
        if (std::strcmp(a, "--patt") == 0 && more) {
            o.patterns.push_back(argv[++i]);
        } else if (std::strcmp(a, "--camera") == 0 && more) {
            o.camera = argv[++i];
        } else if (std::strcmp(a, "--thresh") == 0 && more) {
            const long t = std::strtol(argv[++i], &end, 10);
            if (*end || t < 0 || t > 255) return false;
            o.thresh = (int)t;
        } else if (std::strcmp(a, "--width") == 0 && more) {
            o.width = std::strtod(argv[++i], &end);
            if (*end || !(o.width > 0.0)) return false;
        } else if (std::strcmp(a, "--raw") == 0 && more) {
            if (!parseRaw(argv[++i], o)) return false;
        } else if (std::strcmp(a, "--json") == 0) {
            o.json = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return false;
        } else {
            o.images.push_back(a);
        }
    }
    return !o.images.empty();
}

// The image as BGR, or empty with a message.
cv::Mat readImage(const std::string &name, const Options &o)
{
    FILE *fp = std::fopen(name.c_str(), "rb");
    if (!fp) {
        std::fprintf(stderr, "ar-detect: cannot open %s\n", name.c_str());
        return cv::Mat();
    }
    if (!o.raw) {
        std::fclose(fp);
        cv::Mat image = cv::imread(name, cv::IMREAD_COLOR);
        if (image.empty()) std::fprintf(stderr, "ar-detect: %s is not an image OpenCV can read\n", name.c_str());
        return image;
    }
    const size_t bytes = (size_t)o.rawW * o.rawH * o.raw->bytes;
    std::vector<unsigned char> data(bytes + 1);
    const size_t got = std::fread(data.data(), 1, bytes + 1, fp);
    std::fclose(fp);
    if (got != bytes) {
        std::fprintf(stderr, "ar-detect: %s holds %zu bytes, %dx%d %s needs %zu\n", name.c_str(), got, o.rawW, o.rawH,
                     o.raw->name, bytes);
        return cv::Mat();
    }
    cv::Mat in(o.rawH, o.rawW, o.raw->bytes == 1 ? CV_8UC1 : (o.raw->bytes == 3 ? CV_8UC3 : CV_8UC4), data.data());
    cv::Mat bgr;
    if (o.raw->code == -1) {
        bgr = in.clone();
    } else if (o.raw->code < -1) {
        // ARGB: bytes A R G B -> B G R; ABGR: A B G R -> B G R.
        bgr.create(o.rawH, o.rawW, CV_8UC3);
        const int from[] = {3, 0, 2, 1, 1, 2};
        const int fromAbgr[] = {1, 0, 2, 1, 3, 2};
        cv::mixChannels(&in, 1, &bgr, 1, o.raw->code == -2 ? from : fromAbgr, 3);
    } else {
        cv::cvtColor(in, bgr, o.raw->code);
    }
    return bgr;
}

double patternWidth(int id, const Options &o)
{
    if (o.width > 0.0) return o.width;
    if (o.tableWidths && id >= 0 && id < MARKER_COUNT) return gMarkerObjects[id].m_pattWidth;
    return DEFAULT_WIDTH;
}

void printText(const std::string &name, const ARMarkerInfo *info, int count, const Options &o)
{
    std::printf("%s: %d detection%s\n", name.c_str(), count, count == 1 ? "" : "s");
    for (int i = 0; i < count; i++) {
        const ARMarkerInfo &m = info[i];
        std::printf("  id %d  dir %d  cf %.4f  area %d  pos (%.3f, %.3f)\n", m.id, m.dir, m.cf, m.area, m.pos[0],
                    m.pos[1]);
        std::printf("    vertex");
        for (int k = 0; k < 4; k++) std::printf(" (%.3f, %.3f)", m.vertex[k][0], m.vertex[k][1]);
        std::printf("\n");
        if (m.id < 0) continue;
        const double center[2] = {0.0, 0.0};
        double T[3][4];
        const double width = patternWidth(m.id, o);
        const double err = arGetTransMat(&m, center, width, T);
        if (err < 0.0) {
            std::printf("    pose: none\n");
            continue;
        }
        std::printf("    pose (width %.1f mm, error %.4f)\n", width, err);
        for (int r = 0; r < 3; r++) std::printf("      %10.6f %10.6f %10.6f %10.4f\n", T[r][0], T[r][1], T[r][2], T[r][3]);
    }
}

void printJson(const ARMarkerInfo *info, const ARReadCheck *checks, int count, const Options &o)
{
    std::printf("[");
    for (int i = 0; i < count; i++) {
        const ARMarkerInfo &m = info[i];
        std::printf("%s{\"id\":%d,\"dir\":%d,\"cf\":%.6f,\"area\":%d,\"pos\":[%.4f,%.4f],\"vertex\":[", i ? "," : "", m.id,
                    m.dir, m.cf, m.area, m.pos[0], m.pos[1]);
        for (int k = 0; k < 4; k++) std::printf("%s[%.4f,%.4f]", k ? "," : "", m.vertex[k][0], m.vertex[k][1]);
        std::printf("],\"read\":\"%s\",\"score\":%.4f,\"runner_up\":%.4f", arReadVerdictName(checks[i].verdict),
                    checks[i].score, checks[i].runnerUp);
        const double center[2] = {0.0, 0.0};
        double T[3][4];
        const double width = patternWidth(m.id, o);
        const double err = m.id >= 0 ? arGetTransMat(&m, center, width, T) : -1.0;
        if (err >= 0.0) {
            std::printf(",\"width\":%.3f,\"error\":%.6f,\"pose\":[", width, err);
            for (int r = 0; r < 3; r++)
                std::printf("%s[%.6f,%.6f,%.6f,%.4f]", r ? "," : "", T[r][0], T[r][1], T[r][2], T[r][3]);
            std::printf("]");
        } else {
            std::printf(",\"pose\":null");
        }
        std::printf("}");
    }
    std::printf("]\n");
}

}  // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parseArgs(argc, argv, o)) return usage();

    ARParam camera;
    if (arParamLoad(o.camera.c_str(), 1, &camera) < 0) {
        std::fprintf(stderr, "ar-detect: cannot read camera parameters from %s (missing, short or invalid)\n",
                     o.camera.c_str());
        return 1;
    }
    if (o.patterns.empty()) {
        o.tableWidths = true;
        for (int i = 0; i < MARKER_COUNT; i++) o.patterns.push_back(gMarkerObjects[i].m_pattName);
    }
    for (const std::string &p : o.patterns) {
        if (arLoadPatt(p.c_str()) < 0) {
            std::fprintf(stderr, "ar-detect: cannot load pattern %s\n", p.c_str());
            return 1;
        }
    }

    int status = 0;
    for (const std::string &name : o.images) {
        cv::Mat image = readImage(name, o);
        if (image.empty()) {
            status = 1;
            continue;
        }
        ARParam sized;
        if (arParamChangeSize(&camera, image.cols, image.rows, &sized) < 0 || arInitCparam(&sized) < 0) {
            std::fprintf(stderr, "ar-detect: %s: image of %dx%d is too small\n", name.c_str(), image.cols, image.rows);
            status = 1;
            continue;
        }
        arDetectMarkerReset();
        ARMarkerInfo *info;
        int count;
        if (arDetectMarker(image.data, o.thresh, &info, &count) < 0) {
            std::fprintf(stderr, "ar-detect: detection failed on %s\n", name.c_str());
            status = 1;
            continue;
        }
        static ARReadCheck checks[AR_SQUARE_MAX + AR_PATT_NUM_MAX];
        arAcceptMarkersReset();
        arAcceptMarkers(image.data, info, count, checks);
        if (o.json)
            printJson(info, checks, count, o);
        else
            printText(name, info, count, o);
    }
    return status;
}
