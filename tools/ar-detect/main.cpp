// ar-detect: runs the marker detector on still images and prints what it
// finds, for users checking their own markers and cameras, and for
// regression checks of the detector.
//
// Every image starts with an empty detection history and is read as the
// trainer accepts reads (ar/detect_still.h); the options are in
// detect_options.cpp.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/detect_still.h"
#include "video/image_header.h"
#include "ar/param.h"
#include "ar/pattern.h"
#include "ar/pose.h"
#include "markers/marker_table.h"
#include "tools/ar-detect/detect_options.h"
#include "tools/ar-detect/raw_image.h"

namespace {

const double DEFAULT_WIDTH = 80.0;  // the toolkit's sample markers

// The image as BGR, or empty with a message.
cv::Mat readImage(const std::string &name, const DetectOptions &o)
{
    // Opening the file first lets a missing file be told apart from one that opens but does not
    // decode.
    FILE *fp = std::fopen(name.c_str(), "rb");
    if (!fp) {
        std::fprintf(stderr, "ar-detect: cannot open %s\n", name.c_str());
        return cv::Mat();
    }
    if (!o.raw) {
        std::fclose(fp);
        std::string problem;
        cv::Mat image = readImageChecked(name, cv::IMREAD_COLOR, problem);
        // An empty `problem` means the reader gave no reason of its own, so the general message is
        // printed instead.
        if (image.empty() && problem.empty())
            std::fprintf(stderr, "ar-detect: %s is not an image OpenCV can read\n", name.c_str());
        else if (image.empty())
            std::fprintf(stderr, "ar-detect: %s: %s\n", name.c_str(), problem.c_str());
        return image;
    }
    const size_t bytes = (size_t)o.rawW * o.rawH * o.raw->bytes;
    // One byte more than needed is asked for, so a file that is too long shows up as a wrong
    // count. For 640x480:BGR, 921600 bytes are needed and 921601 are requested; only a count of
    // exactly 921600 decodes.
    std::vector<unsigned char> data(bytes + 1);
    const size_t got = std::fread(data.data(), 1, bytes + 1, fp);
    std::fclose(fp);
    cv::Mat bgr = decodeRawImage(data.data(), got, o.rawW, o.rawH, *o.raw);
    if (bgr.empty())
        std::fprintf(stderr, "ar-detect: %s holds %zu bytes, %dx%d %s needs %zu\n", name.c_str(), got, o.rawW, o.rawH,
                     o.raw->name, bytes);
    return bgr;
}

// The first width that is set wins: the pattern's own suffix, then --width, then the marker table,
// then the default. With "--patt a:80 --patt b --width 60", id 0 gets 80 and id 1 gets 60. A
// refused read (id -1) skips the two lookups by id and gets --width or the default.
double patternWidth(int id, const DetectOptions &o)
{
    if (id >= 0 && id < (int)o.patternWidths.size() && o.patternWidths[id] > 0.0) return o.patternWidths[id];
    if (o.width > 0.0) return o.width;
    if (o.tableWidths && id >= 0 && id < MARKER_COUNT) return gMarkerObjects[id].m_pattWidth;
    return DEFAULT_WIDTH;
}

// "patt.hiro" for "Data/patt.hiro".
std::string patternName(int id, const DetectOptions &o)
{
    // Refused reads have id -1 and so get an empty name instead of an index outside the list.
    if (id < 0 || id >= (int)o.patterns.size()) return "";
    const std::string &p = o.patterns[id];
    const size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string jsonText(const std::string &text)
{
    std::string out = "\"";
    // The bytes are taken as unsigned; as signed char, those above 0x7f would be negative and fall
    // into the control character branch.
    for (unsigned char c : text) {
        char escaped[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}


// reads and poses run in parallel: poses[i] belongs to reads[i], so both must have the same
// length.
void printText(const std::string &name, const std::string &camera, const std::vector<ARStillRead> &reads,
               const std::vector<ARStillPose> &poses, const DetectOptions &o)
{
    std::printf("%s: %zu detection%s\n", name.c_str(), reads.size(), reads.size() == 1 ? "" : "s");
    if (!camera.empty()) std::printf("  camera: %s\n", camera.c_str());
    for (size_t i = 0; i < reads.size(); i++) {
        const ARStillRead &r = reads[i];
        const ARMarkerInfo &m = r.info;
        std::printf("  id %d%s%s%s  dir %d  cf %.4f  area %d  pos (%.3f, %.3f)\n", m.id, m.id >= 0 ? " (" : "",
                    patternName(m.id, o).c_str(), m.id >= 0 ? ")" : "", m.dir, m.cf, m.area, m.pos[0], m.pos[1]);
        std::printf("    vertex");
        for (int k = 0; k < 4; k++) std::printf(" (%.3f, %.3f)", m.vertex[k][0], m.vertex[k][1]);
        std::printf("\n");
        if (m.id < 0) {
            // Here the id is negative, yet check.id may still name the closest pattern. A read
            // with the unmatched verdict gets no "refused" line.
            if (r.check.verdict != AR_READ_UNMATCHED)
                std::printf("    refused: %s (best %s %.4f, runner-up %.4f)\n", arReadVerdictName(r.check.verdict),
                            r.check.id >= 0 ? patternName(r.check.id, o).c_str() : "none", r.check.score,
                            r.check.runnerUp);
            continue;
        }
        const double(*T)[4] = poses[i].conv;
        // A negative error marks a read without a pose, so the matrix is not printed.
        if (poses[i].err < 0.0) {
            std::printf("    pose: none\n");
            continue;
        }
        std::printf("    pose (width %.1f mm, error %.4f)\n", poses[i].width, poses[i].err);
        for (int row = 0; row < 3; row++)
            std::printf("      %10.6f %10.6f %10.6f %10.4f\n", T[row][0], T[row][1], T[row][2], T[row][3]);
    }
}

// Writes one line per image, "[]" when nothing was detected. An image that fails earlier in
// detectImage prints no line at all, so a consumer cannot pair lines with image names by position
// alone.
void printJson(const std::vector<ARStillRead> &reads, const std::vector<ARStillPose> &poses, const DetectOptions &o)
{
    std::printf("[");
    for (size_t i = 0; i < reads.size(); i++) {
        const ARMarkerInfo &m = reads[i].info;
        const ARReadCheck &c = reads[i].check;
        std::printf("%s{\"id\":%d,\"dir\":%d,\"cf\":%.6f,\"area\":%d,\"pos\":[%.4f,%.4f],\"vertex\":[", i ? "," : "",
                    m.id, m.dir, m.cf, m.area, m.pos[0], m.pos[1]);
        for (int k = 0; k < 4; k++) std::printf("%s[%.4f,%.4f]", k ? "," : "", m.vertex[k][0], m.vertex[k][1]);
        // "pattern" is filled only for an accepted id, while "best", "score" and "runner_up" come
        // from the check and are written for refused reads too.
        std::printf("],\"pattern\":%s,\"read\":\"%s\",\"best\":%d,\"score\":%.4f,\"runner_up\":%.4f",
                    m.id >= 0 ? jsonText(patternName(m.id, o)).c_str() : "null", arReadVerdictName(c.verdict), c.id,
                    c.score, c.runnerUp);
        const double(*T)[4] = poses[i].conv;
        if (poses[i].err >= 0.0) {
            std::printf(",\"width\":%.3f,\"error\":%.6f,\"pose\":[", poses[i].width, poses[i].err);
            for (int r = 0; r < 3; r++)
                std::printf("%s[%.6f,%.6f,%.6f,%.4f]", r ? "," : "", T[r][0], T[r][1], T[r][2], T[r][3]);
            std::printf("]");
        } else {
            // Without a pose the "width" and "error" keys are left out as well, so readers must
            // test "pose" first.
            std::printf(",\"pose\":null");
        }
        std::printf("}");
    }
    std::printf("]\n");
}

// One image: its reads and poses printed, or 1 after saying what failed.
int detectImage(const std::string &name, const DetectOptions &o, const ARParam &camera)
{
    cv::Mat image = readImage(name, o);
    if (image.empty())
        return 1;
    std::vector<ARStillRead> reads;
    if (image.cols < 16 || image.rows < 16) {
        std::fprintf(stderr, "ar-detect: %s: image of %dx%d is too small\n", name.c_str(), image.cols, image.rows);
        return 1;
    }
    // The text is fetched before the test because it serves both as the reason for a refusal and
    // as the camera note further down.
    const std::string fit = arParamFitText(&camera, image.cols, image.rows);
    if (arParamFit(&camera, image.cols, image.rows).kind == AR_FIT_REFUSED) {
        std::fprintf(stderr, "ar-detect: %s: %s\n", name.c_str(), fit.c_str());
        return 1;
    }
    // With --json the note goes to stderr, which leaves standard output as JSON only.
    if (o.cameraGiven && o.json) std::fprintf(stderr, "ar-detect: %s: %s\n", name.c_str(), fit.c_str());
    if (arDetectStill(image.data, image.cols, image.rows, camera, o.thresh, reads) < 0) {
        std::fprintf(stderr, "ar-detect: detection failed on %s\n", name.c_str());
        return 1;
    }
    // The widths are filled in before arStillPoses is called, since the same array carries them in
    // and the poses out.
    std::vector<ARStillPose> poses(reads.size());
    for (size_t i = 0; i < reads.size(); i++) poses[i].width = patternWidth(reads[i].info.id, o);
    arStillPoses(reads, image.cols, image.rows, camera, poses);
    if (o.json)
        printJson(reads, poses, o);
    else
        printText(name, o.cameraGiven ? fit : "", reads, poses, o);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    DetectOptions o;
    // 0 also ends the program here: it is the status after --help, and only -1 means there is work
    // to do.
    const int parsed = parseDetectOptions(argc, argv, o);
    if (parsed >= 0) return parsed;

    ARParam camera;
    if (arParamLoad(o.camera.c_str(), 1, &camera) < 0) {
        std::fprintf(stderr, "ar-detect: cannot read camera parameters from %s (missing, short or invalid)\n",
                     o.camera.c_str());
        return 1;
    }
    // The names are pushed in table order, so pattern id i is also row i of gMarkerObjects.
    // patternWidth relies on that when tableWidths is set; patternWidths is empty in this case, so
    // --width still comes before the table.
    if (o.patterns.empty()) {
        o.tableWidths = true;
        for (int i = 0; i < MARKER_COUNT; i++) o.patterns.push_back(gMarkerObjects[i].m_pattName);
    }
    for (const std::string &p : o.patterns) {
        // The returned id is not kept: the code takes the position in o.patterns as the id. A
        // pattern that fails to load therefore ends the run, as skipping it would shift the ids of
        // those after it.
        if (arLoadPatt(p.c_str()) < 0) {
            std::fprintf(stderr, "ar-detect: cannot load pattern %s\n", p.c_str());
            return 1;
        }
    }

    // One failed image makes the exit status 1, but the images after it are still read.
    int status = 0;
    for (const std::string &name : o.images) {
        // The library's exceptions end this image, named, not the run.
        try {
            if (detectImage(name, o, camera) != 0)
                status = 1;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "ar-detect: %s: %s\n", name.c_str(), e.what());
            status = 1;
        }
    }
    return status;
}
