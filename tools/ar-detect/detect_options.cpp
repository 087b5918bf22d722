/*
 * Turns the command line into a filled DetectOptions. The CLI app is kept between calls and writes
 * into static storage, which parseDetectOptions resets before each parse and copies to the caller
 * only when the parse succeeds. The checks on --patt and --raw call the same functions that later
 * take the values apart, so the second pass works on text that was already accepted.
 */
#include "tools/ar-detect/detect_options.h"

#include "platform/command_line.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <opencv2/imgproc.hpp>

namespace {

const char *const DEFAULT_CAMERA = "Data\\_camera_para\\camera_para_WebcamPro9000_01_091127_1925.dat";

// The negative codes are not OpenCV's: decodeRawImage clones on -1 and picks a channel order by
// hand on -2 and -3. DetectOptions::raw points into this table, so it must outlive every parsed
// set of options.
const RawFormat RAW_FORMATS[] = {
    {"BGR", 3, -1},
    {"RGB", 3, cv::COLOR_RGB2BGR},
    {"BGRA", 4, cv::COLOR_BGRA2BGR},
    {"RGBA", 4, cv::COLOR_RGBA2BGR},
    {"ARGB", 4, -2},  // alpha first: handled by hand
    {"ABGR", 4, -3},
    {"GRAY", 1, cv::COLOR_GRAY2BGR},
};

// "WxH:FORMAT", each side 3..16384.
bool parseRaw(const std::string &text, DetectOptions &o)
{
    char format[16];
    char extra;
    // Exactly three conversions are wanted: "640x480:" stops at two, and anything after the format
    // word fills `extra` and makes four. %15s leaves room for the terminator in format[16].
    if (std::sscanf(text.c_str(), "%dx%d:%15s%c", &o.rawW, &o.rawH, format, &extra) != 3 || o.rawW < 3 ||
        o.rawH < 3 || o.rawW > 16384 || o.rawH > 16384)
        return false;
    o.raw = nullptr;
    // The name must match exactly, case included, so "640x480:bgr" is refused.
    for (const RawFormat &f : RAW_FORMATS)
        if (std::strcmp(f.name, format) == 0)
            o.raw = &f;
    return o.raw != nullptr;
}

}  // namespace

// "patt.hiro:80" gives "patt.hiro" and 80; "patt.hiro:" and ":80" stay whole names with width 0.
// "patt.hiro:0" returns false, and then file still holds the whole text and width is 0.
bool splitPatternWidth(const std::string &text, std::string &file, double &width)
{
    file = text;
    width = 0.0;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return true;
    const std::string suffix = text.substr(colon + 1);
    // Only a number after the last colon is a width; "C:\x" or "a:b" stay names.
    if (suffix.empty() || suffix.find_first_not_of("0123456789.+-eE") != std::string::npos) return true;
    double value;
    if (!commandLineNumber(suffix, value) || !(value > 0.0 && value < 10000.0)) return false;
    file = text.substr(0, colon);
    width = value;
    return true;
}

namespace {

// The options bind to `o` and `raw` for as long as the app lives.
void buildApp(CLI::App &app, DetectOptions &o, std::string &raw)
{
    commandLineInit(app, "ar-detect",
                    "Runs the marker detector on still images and prints what it finds, as the trainer\n"
                    "accepts reads: a refused read has id -1 and says why. Patterns load in the order\n"
                    "given (ids 0, 1, ...); without --patt the 25 of the bench's marker table, each with\n"
                    "its printed width. The camera file is scaled to each image and cropped about its\n"
                    "centre to the image's aspect, never stretched (with --camera each image says\n"
                    "how); images larger than 640x480 are also read halved in turn, so large markers\n"
                    "are found.");
    app.footer("Example:\n"
               "  ar-detect photo.jpg --patt patt.hiro:80 --patt patt.kanji:80 --json\n"
               "    reads photo.jpg with two 80 mm markers (ids 0 and 1), one JSON array of reads\n"
               "    with their poses in mm.");
    app.add_option("IMAGE", o.images, "image files (PNG, JPEG, ... or raw pixels with --raw)")->required();
    // Each --patt takes one value, so an image name after it is not swallowed as another pattern,
    // and TakeAll keeps the repeats in the order given, which becomes the pattern ids.
    app.add_option("--patt", o.patterns,
                   "pattern file, with the marker's outer width in mm after a colon if wanted; give it again\n"
                   "for more patterns")
        ->type_name("FILE[:WIDTH]")
        ->check(textCheck("FILE or FILE:WIDTH with 0 < WIDTH < 10000", [](const std::string &text) {
            std::string file;
            double width;
            return splitPatternWidth(text, file, width);
        }))
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--camera", o.camera, "camera parameter file (default the trainer's)")->type_name("FILE");
    app.add_option("--thresh", o.thresh, "binarisation threshold (default 100)")->check(wholeIn(0, 255));
    app.add_option("--width", o.width, "marker width in mm for every pattern (default: per pattern)")
        ->type_name("MM")
        ->check(numberBetween(0, 10000));
    app.add_option("--raw", raw,
                   "the images are raw pixels, top row first; FORMAT: BGR RGB BGRA RGBA ARGB ABGR GRAY")
        ->type_name("WxH:FORMAT")
        ->check(textCheck("WxH:FORMAT (sides 3 to 16384, FORMAT one of BGR RGB BGRA RGBA ARGB ABGR GRAY)",
                          [](const std::string &text) {
                              // parseRaw writes the sides even when it fails, so the check works
                              // on a throwaway object.
                              DetectOptions probe;
                              return parseRaw(text, probe);
                          }));
    app.add_flag("--json", o.json, "one JSON array per image instead of the text");
}

}  // namespace

int parseDetectOptions(int argc, char **argv, DetectOptions &o)
{
    // The kept app's options bind to these; each parse starts from the
    // caller's values.
    static DetectOptions given;
    static std::string raw;
    static std::unique_ptr<CLI::App> kept;
    CLI::App &app = keptApp(kept, [](CLI::App &fresh) { buildApp(fresh, given, raw); });
    // The static copy still holds the last parse's results; without this reset its pattern widths
    // would pile up from call to call.
    given = o;
    given.camera = DEFAULT_CAMERA;
    raw.clear();
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;
    // The path is never empty because of the default set above, so only the option count tells
    // whether the user gave one.
    given.cameraGiven = app.count("--camera") > 0;
    if (!raw.empty())
        parseRaw(raw, given);
    // One width is pushed per pattern, 0 included, so patternWidths and patterns share the same
    // index.
    for (std::string &p : given.patterns) {
        double width;
        splitPatternWidth(std::string(p), p, width);
        given.patternWidths.push_back(width);
    }
    o = given;
    return -1;
}
