#pragma once
// ar-detect's command line.
#include <string>
#include <vector>

struct RawFormat {
    const char *name;
    int bytes;
    int code;  // cv::cvtColor code to BGR, or -1 when already BGR
};

struct DetectOptions {
    std::vector<std::string> images;
    std::vector<std::string> patterns;
    std::vector<double> patternWidths;  // per pattern, mm; 0 when not given
    std::string camera;
    bool cameraGiven = false;  // --camera given: each image says how the file was fitted to it
    int thresh = 100;
    double width = 0.0;        // 0: per pattern
    bool tableWidths = false;  // the marker table's patterns and widths
    int rawW = 0, rawH = 0;
    const RawFormat *raw = nullptr;
    bool json = false;
};

// "FILE:WIDTH" -> FILE and WIDTH (mm, 0 < WIDTH < 10000); a name without a
// numeric suffix is a FILE alone (width 0). False for a bad width.
bool splitPatternWidth(const std::string &text, std::string &file, double &width);

// Returns -1 when the options are good, else the exit status (0 after --help
// or --version, 2 after a bad command line).
int parseDetectOptions(int argc, char **argv, DetectOptions &o);
