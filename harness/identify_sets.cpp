/*
 * Renders two sets of labelled frames with the virtual camera: sheets of letter designs, and
 * sheets of other dark patterns that are not letters. Both go through renderFrames, which opens a
 * new scene for every ten frames and then places, renders and records each frame. One generator
 * per group is handed down by reference, so the order of the random draws is part of what a seed
 * means. The camera and the scene are shared state, so only one set can be made at a time.
 */
#include "harness/identify_sets.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/param.h"
#include "vcam/scene.h"
#include "vcam/virtual_camera.h"

const IdentifyCondition IDENTIFY_CONDITIONS[IDENTIFY_CONDITION_COUNT] = {
    {"noise 3", 3.0, 0.0},
    {"noise 3, blur 1", 3.0, 1.0},
};

// Read each time a scene is opened, so a change takes effect with the next group of frames.
int identifySamples = 1;

// Indexed by the kind numbers that makeNegativeFrames writes to kind[frame][marker].
const char *const NEGATIVE_KIND_NAMES[NEG_KIND_COUNT] = {"chessboard", "other fiducial", "dark blocks", "text",
                                                         "mount or box"};

namespace {

const int SIDE = LETTER_DESIGN_SIDE;
const int GRID_COLS = 6, GRID_ROWS = 5;
const double CELL = 70.0;                   // mm
// Widths are drawn evenly in their logarithm: a draw of 0.5 gives 10 * 4^0.5 = 20 mm, so 10..20 mm
// is as likely as 20..40 mm.
const double WIDTH_MIN = 10.0, WIDTH_MAX = 40.0;  // mm, outer side of the black square
// makeNegativeFrames uses the same number to find the frames of a group.
const int FRAMES_PER_SCENE = 10;            // widths are drawn anew with each scene

typedef std::mt19937 Rng;

double uniform(Rng &rng, double lo, double hi)
{
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// The scene of one group of frames: the table, light, sensor, and the 25
// designs at widths of their own.
bool openScene(const IdentifyCondition &condition, int table, const std::vector<const unsigned char *> &designs,
               Rng &rng, std::vector<double> &width)
{
    static Scene scene;
    sceneInit(&scene);
    scene.table = table;
    scene.tableColour[0] = 150;
    scene.tableColour[1] = 165;
    scene.tableColour[2] = 180;
    scene.gradient = 0.4;
    scene.gradientAngle = uniform(rng, 0.0, 360.0);
    scene.vignette = 0.25;
    scene.noise = condition.noise;
    scene.blur = condition.blur;
    scene.seed = rng();
    for (int m = 0; m < (int)designs.size(); m++) {
        char name[16];
        std::snprintf(name, sizeof name, "m%d", m);
        // Widths spread so that every size turns up at every distance.
        width.push_back(WIDTH_MIN * std::pow(WIDTH_MAX / WIDTH_MIN, uniform(rng, 0.0, 1.0)));
        if (sceneAddMarker(&scene, name, name, width[m], 0.0, 0.0, 0.0) != m) return false;
        // Only the pointer is stored, so the caller must keep the pixels alive until the group is
        // rendered. Each design must be SIDE x SIDE bytes.
        scene.marker[m].design = designs[m];
        scene.marker[m].designSize = SIDE;
    }
    if (vcamOpen(&scene) < 0 || vcamSetSampling(identifySamples) < 0) return false;
    return arInitCparam(vcamParam()) == 0;
}

// Markers in the cells of a 6 x 5 grid, each at any turn and as far off its
// cell's centre as its paper allows; the camera 350..650 mm away, 30..60
// degrees off the normal, at any azimuth.
void placeFrame(int markers, const std::vector<double> &width, Rng &rng)
{
    int cells[GRID_ROWS * GRID_COLS];
    for (int i = 0; i < GRID_ROWS * GRID_COLS; i++) cells[i] = i;
    // All 30 cells are shuffled and the first ones used, so no two markers share a cell; markers
    // must not exceed 30.
    std::shuffle(cells, cells + GRID_ROWS * GRID_COLS, rng);
    for (int m = 0; m < markers; m++) {
        // The paper is 1.25 times the marker's width, taken across its diagonal so that any turn
        // is covered. A 20 mm marker needs 35.4 mm and may shift 17.3 mm either way; a 40 mm one
        // needs 70.7 mm, more than the cell, and max holds its shift at 0.
        const double paper = width[m] * 1.25 * std::sqrt(2.0);
        const double room = std::max(0.0, (CELL - paper) / 2.0);
        // Cell 0 is centred at (0.5 - 3) * 70 = -175 mm in x and (0.5 - 2.5) * 70 = -140 mm in y.
        const double x = (cells[m] % GRID_COLS + 0.5 - GRID_COLS / 2.0) * CELL + uniform(rng, -room, room);
        const double y = (cells[m] / GRID_COLS + 0.5 - GRID_ROWS / 2.0) * CELL + uniform(rng, -room, room);
        vcamPlaceMarker(m, 1, x, y, uniform(rng, 0.0, 360.0));
    }
    const double azimuth = uniform(rng, 0.0, 2.0 * M_PI), distance = uniform(rng, 350.0, 650.0);
    const double tilt = uniform(rng, 30.0, 60.0) * M_PI / 180.0;
    const double eye[3] = {distance * std::sin(tilt) * std::cos(azimuth), distance * std::sin(tilt) * std::sin(azimuth),
                           distance * std::cos(tilt)};
    // Distance and tilt are measured from the table's origin, but the camera looks at a point up
    // to 60 by 50 mm away from it, so the grid is not always centred in the image.
    const double target[3] = {uniform(rng, -60.0, 60.0), uniform(rng, -50.0, 50.0), 0.0};
    vcamSetCamera(eye, target, uniform(rng, -10.0, 10.0));
}

// Frames in groups of one scene each; design(group) gives the group's designs.
template <typename Designs>
bool renderFrames(const IdentifyCondition &condition, int count, unsigned seed, Designs design,
                  std::vector<BenchFrame> &frames)
{
    frames.assign(count, BenchFrame());
    for (int start = 0; start < count; start += FRAMES_PER_SCENE) {
        // Each group has a generator of its own, seeded by its first frame. A longer set therefore
        // begins with the same layouts as a shorter one with the same seed; the unsigned product
        // may wrap, which is well defined.
        Rng rng(seed * 7919u + (unsigned)start);
        // Runs before openScene and may draw from rng, so a change in how designs are drawn also
        // changes the widths, light and layouts of the group.
        std::vector<const unsigned char *> designs = design(start / FRAMES_PER_SCENE, rng);
        // Even groups lie on wood, odd ones on the breadboard, so a set of ten frames or fewer
        // shows wood alone.
        const int table = (start / FRAMES_PER_SCENE) % 2 ? SCENE_TABLE_BREADBOARD : SCENE_TABLE_WOOD;
        std::vector<double> width;
        if (!openScene(condition, table, designs, rng, width)) return false;
        int w, h;
        vcamInqSize(&w, &h);
        // The last group may be short: a count of 25 gives groups of 10, 10 and 5.
        for (int i = start; i < std::min(count, start + FRAMES_PER_SCENE); i++) {
            placeFrame((int)designs.size(), width, rng);
            frames[i].pixels.resize((size_t)w * h * 3);
            if (vcamRender(i, frames[i].pixels.data()) < 0) return false;
            benchFillTruth(i, frames[i].truth);
        }
        vcamClose();
    }
    return true;
}

// ---- negatives ------------------------------------------------------------

cv::Mat blank(int value)
{
    return cv::Mat(SIDE, SIDE, CV_8UC1, cv::Scalar(value));
}

cv::Mat chessboard(Rng &rng)
{
    // 4 to 9 squares a side. Edges are computed as c * SIDE / n, which spreads the rounding over
    // the squares and ends the last one exactly at the image's edge.
    const int n = 4 + (int)(rng() % 6);
    cv::Mat m = blank(255);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            if ((r + c) % 2 == 0)
                cv::rectangle(m, cv::Point(c * SIDE / n, r * SIDE / n), cv::Point((c + 1) * SIDE / n - 1, (r + 1) * SIDE / n - 1),
                              cv::Scalar(0), cv::FILLED);
    return m;
}

cv::Mat fiducial(Rng &rng)
{
    static const int DICTS[] = {cv::aruco::DICT_4X4_1000,     cv::aruco::DICT_5X5_1000,   cv::aruco::DICT_6X6_1000,
                                cv::aruco::DICT_7X7_1000,     cv::aruco::DICT_ARUCO_ORIGINAL, cv::aruco::DICT_APRILTAG_16h5,
                                cv::aruco::DICT_APRILTAG_25h9, cv::aruco::DICT_APRILTAG_36h11};
    const cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(DICTS[rng() % 8]);
    cv::Mat m;
    // The id is drawn from the chosen dictionary's own row count, so it is valid whichever size
    // came up. The border is 1 or 2 modules wide.
    cv::aruco::drawMarker(dict, (int)(rng() % dict->bytesList.rows), SIDE, m, 1 + (int)(rng() % 2));
    return m;
}

// A black frame round a grid of random white blocks (matrix codes, dark tiles).
cv::Mat blocks(Rng &rng)
{
    cv::Mat m = blank(0);
    const int n = 3 + (int)(rng() % 5), frame = SIDE / (6 + (int)(rng() % 4));
    const double white = uniform(rng, 0.25, 0.6);
    // The division rounds down, so the right and bottom of the frame can come out a few pixels
    // wider than the left and top.
    const int cell = (SIDE - 2 * frame) / n;
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            if (uniform(rng, 0.0, 1.0) < white)
                cv::rectangle(m, cv::Point(frame + c * cell, frame + r * cell),
                              cv::Point(frame + (c + 1) * cell - 1, frame + (r + 1) * cell - 1), cv::Scalar(255), cv::FILLED);
    return m;
}

// Lines of random words, sometimes inside a black frame like a label.
cv::Mat text(Rng &rng)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SIDE, SIDE);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const bool framed = rng() % 2;
    if (framed) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        // cairo centres a stroke on its path, and this path is the image's edge: half the line
        // falls outside, leaving a visible frame of 8 to 24 px. The text starts at x = 36, clear
        // of it.
        cairo_set_line_width(cr, uniform(rng, 16.0, 48.0));
        cairo_rectangle(cr, 0, 0, SIDE, SIDE);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           rng() % 2 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const int lines = 2 + (int)(rng() % 4);
    // The height is shared among the lines: 4 framed lines get 150 / 4 = 37.5 px each.
    const double size = (framed ? 150.0 : 200.0) / lines;
    cairo_set_font_size(cr, size);
    for (int l = 0; l < lines; l++) {
        std::string word;
        const int letters = 3 + (int)(rng() % 6);
        for (int k = 0; k < letters; k++) word += (char)((rng() % 3 ? 'a' : 'A') + rng() % 26);
        cairo_move_to(cr, framed ? 36.0 : 6.0, (framed ? 40.0 : 10.0) + size * (l + 0.85));
        cairo_show_text(cr, word.c_str());
    }
    // Pending drawing must be finished before the pixels are read directly.
    cairo_surface_flush(surface);
    cv::Mat m(SIDE, SIDE, CV_8UC1);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    // A pixel takes 4 bytes, of which byte 1 is a colour channel. Rows are stepped by the
    // surface's stride, since cairo may pad them.
    for (int y = 0; y < SIDE; y++)
        for (int x = 0; x < SIDE; x++) m.at<unsigned char>(y, x) = data[(size_t)y * cairo_image_surface_get_stride(surface) + 4 * x + 1];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return m;
}

// Anodised parts seen from above: a black block with a bore, slots or a
// lighter face, a black bar (the thin slivers along a mount's edge), an L.
cv::Mat mount(Rng &rng)
{
    // White paper for the bar and the L, which are drawn in black; the other cases start again
    // from a black block.
    cv::Mat m = blank(255);
    const cv::Point c(SIDE / 2, SIDE / 2);
    switch (rng() % 5) {
    case 0:
        m = blank(0);
        cv::circle(m, c, (int)uniform(rng, 20, 90), cv::Scalar(uniform(rng, 60, 200)), cv::FILLED);
        break;
    case 1:
        m = blank(0);
        // The 1 to 3 slots are placed independently and may overlap into one wider opening.
        for (int k = 0, n = 1 + (int)(rng() % 3); k < n; k++) {
            const int y = (int)uniform(rng, 40, 200);
            cv::rectangle(m, cv::Point(40, y), cv::Point(216, y + (int)uniform(rng, 8, 24)), cv::Scalar(uniform(rng, 120, 255)),
                          cv::FILLED);
        }
        break;
    case 2: {
        const int h = (int)uniform(rng, 40, 140);
        cv::rectangle(m, cv::Point(0, c.y - h / 2), cv::Point(SIDE - 1, c.y + h / 2), cv::Scalar(0), cv::FILLED);
        break;
    }
    case 3:
        m = blank(0);
        cv::rectangle(m, cv::Point(30, 30), cv::Point(225, 225), cv::Scalar(uniform(rng, 25, 70)), cv::FILLED);
        m.at<unsigned char>(0, 0) = 255;  // the paper's level, so the face prints dark grey
        break;
    default:
        // The L is a bar down the left side and one along the bottom, each 60 to 120 px wide,
        // joined in the lower left corner.
        cv::rectangle(m, cv::Point(0, 0), cv::Point((int)uniform(rng, 60, 120), SIDE - 1), cv::Scalar(0), cv::FILLED);
        cv::rectangle(m, cv::Point(0, SIDE - (int)uniform(rng, 60, 120)), cv::Point(SIDE - 1, SIDE - 1), cv::Scalar(0), cv::FILLED);
        break;
    }
    return m;
}

}  // namespace

bool makeLetterFrames(const std::vector<LetterDesign> &designs, const IdentifyCondition &condition, int count,
                      unsigned seed, std::vector<BenchFrame> &frames)
{
    std::vector<const unsigned char *> grey;
    for (const LetterDesign &d : designs) grey.push_back(d.grey.data());
    // Every group gets the same designs and the callback draws nothing from rng. The pointers
    // refer to the caller's designs, which stay alive for the whole call.
    return renderFrames(condition, count, seed, [&](int, Rng &) { return grey; }, frames);
}

bool makeNegativeFrames(const IdentifyCondition &condition, int count, unsigned seed, std::vector<BenchFrame> &frames,
                        std::vector<std::vector<int>> &kind)
{
    // Static, because the scene keeps pointers to these pixels after the callback returns.
    // Refilling it for the next group is possible because renderFrames closes the camera between
    // groups.
    static std::vector<std::vector<unsigned char>> store;
    kind.assign(count, std::vector<int>(MARKER_COUNT, 0));
    auto design = [&](int group, Rng &rng) {
        store.assign(MARKER_COUNT, std::vector<unsigned char>());
        std::vector<const unsigned char *> grey;
        for (int m = 0; m < MARKER_COUNT; m++) {
            // Moves the kinds on by one marker per group: marker 0 has kind 0 in group 0 and kind
            // 1 in group 1, so a kind is not tied to one index.
            const int k = (m + group) % NEG_KIND_COUNT;
            cv::Mat img = k == NEG_CHESSBOARD ? chessboard(rng)
                          : k == NEG_FIDUCIAL ? fiducial(rng)
                          : k == NEG_BLOCKS   ? blocks(rng)
                          : k == NEG_TEXT     ? text(rng)
                                              : mount(rng);
            // Copied because img is released at the end of the iteration. The images are freshly
            // allocated and have no gaps between rows, so one range covers them.
            store[m].assign(img.data, img.data + img.total());
            grey.push_back(store[m].data());
            for (int f = group * FRAMES_PER_SCENE; f < std::min(count, (group + 1) * FRAMES_PER_SCENE); f++) kind[f][m] = k;
        }
        return grey;
    };
    // The altered seed gives the negatives other layouts than makeLetterFrames draws from the same
    // seed.
    return renderFrames(condition, count, seed ^ 0x5bd1e995u, design, frames);
}
