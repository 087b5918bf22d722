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
    std::string camera;
    int thresh = 100;
    double width = 0.0;        // 0: per pattern
    bool tableWidths = false;  // the marker table's patterns and widths
    int rawW = 0, rawH = 0;
    const RawFormat *raw = nullptr;
    bool json = false;
};

// Returns -1 when the options are good, else the exit status (0 after --help
// or --version, 2 after a bad command line).
int parseDetectOptions(int argc, char **argv, DetectOptions &o);
