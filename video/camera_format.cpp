// Which of a camera's formats, sizes and rates the trainer asks for.
//
// [SECTION] The formats the reader decodes
// [SECTION] Fitting one format's modes
// [SECTION] The choice and the names
#include "video/camera_format.h"

#include <cctype>
#include <cstring>

namespace {

// [SECTION] The formats the reader decodes

constexpr unsigned code(char a, char b, char c, char d)
{
    return static_cast<unsigned>(a) | static_cast<unsigned>(b) << 8 | static_cast<unsigned>(c) << 16 |
           static_cast<unsigned>(d) << 24;
}

const unsigned MJPG = code('M', 'J', 'P', 'G');

// The formats OpenCV's V4L2 reader turns into BGR frames, best first: raw ones
// that need no or the cheapest conversion, colour before grey; then the
// compressed ones, decoded on the capture thread.
const unsigned USABLE[] = {
    code('B', 'G', 'R', '3'), code('R', 'G', 'B', '3'), code('Y', 'U', 'Y', 'V'), code('U', 'Y', 'V', 'Y'),
    code('N', 'V', '1', '2'), code('N', 'V', '2', '1'), code('Y', 'U', '1', '2'), code('Y', 'V', '1', '2'),
    code('G', 'R', 'E', 'Y'), code('Y', '1', '6', ' '), code('Y', '1', '0', ' '), MJPG,
    code('J', 'P', 'E', 'G'),
};
const int USABLE_COUNT = sizeof USABLE / sizeof USABLE[0];
const int COMPRESSED_FROM = USABLE_COUNT - 2;  // MJPG and JPEG

// Rates closer than this are the same (29.97 and 30 frames/s).
const double RATE_SLACK = 0.5;

int usableRank(unsigned fourcc)
{
    for (int i = 0; i < USABLE_COUNT; i++)
        if (USABLE[i] == fourcc) return i;
    return -1;
}

// [SECTION] Fitting one format's modes

// One format's best mode for the wanted size and rate, and how well it fits.
struct Candidate {
    CameraChoice choice;
    int sizeClass = -1;    // 2 the size asked for, 1 a larger one (scaled down), 0 another
    double reached = 0;    // the rate reached, at most the one asked for
    long closeness = 0;    // higher: nearer to the size asked for within its class
    int preference = 0;    // lower: preferred format at this size
};

// The offered rate for rate (0: the highest): the lowest reaching it, else the
// highest short of it; 0 when none is listed.
double pickRate(const std::vector<double> &rates, double rate)
{
    double above = 0, below = 0;
    for (double r : rates) {
        if (rate > 0 && r >= rate - RATE_SLACK) {
            if (above == 0 || r < above) above = r;
        } else if (r > below) {
            below = r;
        }
    }
    return above > 0 ? above : below;
}

bool beats(const Candidate &a, const Candidate &b)
{
    if (a.sizeClass != b.sizeClass) return a.sizeClass > b.sizeClass;
    if (a.reached > b.reached + RATE_SLACK || a.reached < b.reached - RATE_SLACK) return a.reached > b.reached;
    if (a.closeness != b.closeness) return a.closeness > b.closeness;
    return a.preference < b.preference;
}

Candidate bestMode(const CameraFormat &format, int width, int height, double rate)
{
    Candidate best;
    for (const CameraMode &mode : format.modes) {
        Candidate c;
        const long area = static_cast<long>(mode.width) * mode.height;
        if (mode.width == width && mode.height == height) {
            c.sizeClass = 2;
        } else if (mode.width >= width && mode.height >= height) {
            c.sizeClass = 1;
            c.closeness = -area;
        } else {
            c.sizeClass = 0;
            c.closeness = area;
        }
        const double r = pickRate(mode.rates, rate);
        c.reached = rate > 0 && r > rate ? rate : r;
        c.choice.fourcc = format.fourcc;
        c.choice.width = mode.width;
        c.choice.height = mode.height;
        c.choice.rate = r;
        if (best.sizeClass < 0 || beats(c, best)) best = c;
    }
    return best;
}

}  // namespace

// [SECTION] The choice and the names

CameraChoice arCameraChooseFormat(const std::vector<CameraFormat> &formats, int width, int height, double rate,
                                  unsigned format, int currentWidth, int currentHeight)
{
    if (width <= 0 || height <= 0) {
        width = currentWidth > 0 ? currentWidth : 640;
        height = currentHeight > 0 ? currentHeight : 480;
    }
    const bool large = static_cast<long>(width) * height > CAMERA_RAW_AREA_MAX;
    Candidate best;
    for (const CameraFormat &f : formats) {
        const int rank = usableRank(f.fourcc);
        if (format ? f.fourcc != format : rank < 0) continue;
        Candidate c = bestMode(f, width, height, rate);
        if (c.sizeClass < 0) continue;  // a format without sizes
        const bool compressed = rank >= COMPRESSED_FROM;
        // Above the raw size Motion-JPEG first; at or below it raw first.
        c.preference = (compressed == large ? 0 : USABLE_COUNT) + rank;
        if (best.sizeClass < 0 || beats(c, best)) best = c;
    }
    if (best.sizeClass < 0) return CameraChoice();
    return best.choice;
}

std::string arCameraFormatName(unsigned fourcc)
{
    if (fourcc == MJPG) return "MJPEG";
    std::string name;
    for (int i = 0; i < 4; i++) name += static_cast<char>((fourcc >> (8 * i)) & 0xff);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

unsigned arCameraFormatCode(const char *name)
{
    const size_t n = std::strlen(name);
    if (n == 5) {
        for (size_t i = 0; i < 5; i++)
            if (std::toupper(static_cast<unsigned char>(name[i])) != "MJPEG"[i]) return 0;
        return MJPG;
    }
    if (n == 0 || n > 4) return 0;
    char c[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < n; i++) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
        c[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return code(c[0], c[1], c[2], c[3]);
}
