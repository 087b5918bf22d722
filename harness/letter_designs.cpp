/*
 * Renders two-character markers with cairo, drops those that resemble themselves when turned, and
 * writes and loads their pattern text. makeLetterSet draws texts from a seeded generator and hands
 * each unused one to makeLetterDesign, which fills the grey image and then derives the pattern
 * text from it through writePattern. turnLikeness judges the finished image on a coarse grid
 * before the design joins the set. loadLetterPatterns needs designs whose pattern text is already
 * filled, and ties a design's position in the vector to its pattern id.
 */
#include "harness/letter_designs.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "ar/pattern.h"

namespace {

const int SIDE = LETTER_DESIGN_SIDE;
// With SIDE 256 the border is 64 and the area 128, so each of the 16 x 16 cells averages exactly 8
// x 8 pixels.
const int BORDER = SIDE / 4;
const int AREA = SIDE / 2;                 // the pattern area
const int PATTERN_INK = 20, PATTERN_PAPER = 235;  // what a camera saw of the print
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const double TURN_LIKENESS_MAX = 0.75;    // correlation of a design with its own turns

// The pattern area as 16 x 16 cell means, ink high (255 - grey), mean removed.
void areaCells(const LetterDesign &d, double cells[AR_PATT_CELLS])
{
    const int step = AREA / AR_PATT_SIZE_X;
    double mean = 0.0;
    for (int r = 0; r < AR_PATT_SIZE_Y; r++)
        for (int c = 0; c < AR_PATT_SIZE_X; c++) {
            double sum = 0.0;
            for (int y = 0; y < step; y++)
                for (int x = 0; x < step; x++)
                    sum += d.grey[(size_t)(BORDER + r * step + y) * SIDE + BORDER + c * step + x];
            cells[r * AR_PATT_SIZE_X + c] = sum / (step * step);
            mean += cells[r * AR_PATT_SIZE_X + c];
        }
    mean /= AR_PATT_CELLS;
    for (int i = 0; i < AR_PATT_CELLS; i++) cells[i] -= mean;
}

// Cell (r, c) of the area turned h quarters counter-clockwise.
double turned(const double *cells, int h, int r, int c)
{
    for (int k = 0; k < h; k++) {
        // For h = 1 cell (0, 0) reads upright cell (0, 15), for h = 2 it reads (15, 15).
        const int rr = c, cc = AR_PATT_SIZE_X - 1 - r;
        r = rr;
        c = cc;
    }
    return cells[r * AR_PATT_SIZE_X + c];
}

// A turn only reorders the cells, so their mean stays zero and their sum of squares stays self.
// That makes dot / self the correlation, 1 for a design equal to its own turn.
double turnLikeness(const LetterDesign &d)
{
    double cells[AR_PATT_CELLS], self = 0.0, worst = -1.0;
    areaCells(d, cells);
    for (int i = 0; i < AR_PATT_CELLS; i++) self += cells[i] * cells[i];
    for (int h = 1; h < 4; h++) {
        double dot = 0.0;
        for (int r = 0; r < AR_PATT_SIZE_Y; r++)
            for (int c = 0; c < AR_PATT_SIZE_X; c++) dot += cells[r * AR_PATT_SIZE_X + c] * turned(cells, h, r, c);
        worst = std::max(worst, dot / self);
    }
    return worst;
}

void writePattern(LetterDesign &d)
{
    const int step = AREA / AR_PATT_SIZE_X;
    int grey[AR_PATT_CELLS];
    for (int r = 0; r < AR_PATT_SIZE_Y; r++)
        for (int c = 0; c < AR_PATT_SIZE_X; c++) {
            int sum = 0;
            for (int y = 0; y < step; y++)
                for (int x = 0; x < step; x++) sum += d.grey[(size_t)(BORDER + r * step + y) * SIDE + BORDER + c * step + x];
            // Squeezes 0..255 into 20..235: a cell mean of 51 becomes 20 + 215 * 51 / 255 = 63.
            grey[r * AR_PATT_SIZE_X + c] =
                PATTERN_INK + (int)std::lround((PATTERN_PAPER - PATTERN_INK) * (sum / (double)(step * step)) / 255.0);
        }
    d.pattern.clear();
    char value[8];
    for (int h = 0; h < 4; h++) {
        // Orientation h is the upright area turned h quarters counter-clockwise:
        // its cell (r, c) shows the upright cell (c, 15 - r) turned h - 1 times.
        for (int plane = 0; plane < 3; plane++)
            for (int r = 0; r < AR_PATT_SIZE_Y; r++) {
                for (int c = 0; c < AR_PATT_SIZE_X; c++) {
                    int rr = r, cc = c;
                    for (int k = 0; k < h; k++) {
                        const int nr = cc, nc = AR_PATT_SIZE_X - 1 - rr;
                        rr = nr;
                        cc = nc;
                    }
                    // Values have at most three digits, so a width of 4 keeps a space before each.
                    std::snprintf(value, sizeof value, "%4d", grey[rr * AR_PATT_SIZE_X + cc]);
                    d.pattern += value;
                }
                d.pattern += '\n';
            }
        d.pattern += '\n';
    }
}

}  // namespace

bool makeLetterDesign(const std::string &text, LetterDesign &d)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SIDE, SIDE);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, BORDER, BORDER, AREA, AREA);
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // As large as fits the area with a little paper round it.
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Cairo errors stick to the context, so one check covers every call so far, a failed surface
    // included. Blank text has no extents and would divide by zero below.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && e.width > 0.0 && e.height > 0.0;
    if (ok) {
        const double fit = 0.86 * AREA;
        // The tighter side decides: extents of 140 x 73 at size 100 give 110.08 / 140, so size
        // 78.6.
        const double size = 100.0 * std::min(fit / e.width, fit / e.height);
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &e);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The bearings lead from the text origin to the ink's top left corner; subtracting them
        // centres the ink itself.
        cairo_move_to(cr, SIDE / 2.0 - e.x_bearing - e.width / 2.0, SIDE / 2.0 - e.y_bearing - e.height / 2.0);
        cairo_show_text(cr, text.c_str());
        cairo_surface_flush(surface);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    d.text = text;
    d.grey.assign((size_t)SIDE * SIDE, 0);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // After a failure the data pointer may be null, so the image stays zero.
    for (int y = 0; y < SIDE && ok; y++)
        for (int x = 0; x < SIDE; x++) {
            // Rows are stride bytes apart, which need not equal 4 * SIDE.
            const unsigned char *p = data + (size_t)y * stride + 4 * x;
            d.grey[(size_t)y * SIDE + x] = (unsigned char)((p[0] + p[1] + p[2]) / 3);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (ok) writePattern(d);
    return ok;
}

bool makeLetterSet(unsigned seed, int count, std::vector<LetterDesign> &designs)
{
    std::mt19937 rng(seed);
    const int letters = (int)sizeof ALPHABET - 1;
    designs.clear();
    // The cap ends the search when too few texts qualify; designs then holds a partial set.
    for (int tries = 0; (int)designs.size() < count && tries < 100000; tries++) {
        std::string text(2, ' ');
        if (!designs.empty() && rng() % 2) {
            // Share one character with an earlier design, here or in the other place.
            const std::string &other = designs[rng() % designs.size()].text;
            const int keep = (int)(rng() % 2), place = (int)(rng() % 2);
            // With other "AK", keep 0 and place 1, the A moves to second place.
            text[place] = other[keep];
            text[1 - place] = ALPHABET[rng() % letters];
        } else {
            text[0] = ALPHABET[rng() % letters];
            text[1] = ALPHABET[rng() % letters];
        }
        bool used = false;
        for (const LetterDesign &d : designs) used = used || d.text == text;
        if (used) continue;
        LetterDesign d;
        if (!makeLetterDesign(text, d)) return false;
        // A rejected text is not remembered and may be drawn again.
        if (turnLikeness(d) > TURN_LIKENESS_MAX) continue;
        designs.push_back(d);
    }
    return (int)designs.size() == count;
}

bool loadLetterPatterns(const std::vector<LetterDesign> &designs)
{
    // Ids must start from 0 for the comparison with i to hold.
    arPattReset();
    for (size_t i = 0; i < designs.size(); i++)
        if (arLoadPattFromMemory(designs[i].pattern.data(), designs[i].pattern.size()) != (int)i) return false;
    return true;
}
