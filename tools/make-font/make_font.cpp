// Writes the texture font "VedezAvizivoFont_grad.tga": a 256 x 256 atlas of
// the printable ASCII glyphs of DejaVu Sans Bold, 16 x 16 cells in code order
// (cell = code % 16, code / 16 from the top left), white fading to gold down
// each cell, coverage in alpha. 32-bit TGA, run-length coded, rows bottom-up.
//
//   make-font [FONT.ttf] [OUT.tga]
//
// [SECTION] Reading the font
// [SECTION] Writing the atlas

#include "platform/command_line.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Reading the font
//-----------------------------------------------------------------------------

namespace {

const int ATLAS = 256;        // px square of the atlas: 16 x 16 cells, one per byte value
const int CELL = ATLAS / 16;  // px per glyph cell
// In fonts-dejavu-core, which the packages install.
const char *DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Appends the file in blocks of up to 64 KB; an empty file counts as a failure, so the font parser
// gets at least one byte.
bool readFile(const char *path, std::vector<unsigned char> &bytes)
{
    FILE *fp = std::fopen(path, "rb");
    if (!fp)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(fp);
    return !bytes.empty();
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Writing the atlas
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "make-font",
                    "Writes the texture font: a 256 x 256 atlas of the printable ASCII glyphs, 32-bit TGA.");
    std::string fontFile = DEFAULT_FONT, outFile = "VedezAvizivoFont_grad.tga";
    app.add_option("FONT", fontFile, "TrueType font (default " + std::string(DEFAULT_FONT) + ")");
    app.add_option("OUT", outFile, "atlas written (default VedezAvizivoFont_grad.tga)");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;
    const char *fontPath = fontFile.c_str();
    const char *outPath = outFile.c_str();
    std::vector<unsigned char> ttf;
    stbtt_fontinfo font;
    // font keeps pointing into ttf, so the vector must stay alive and unchanged until the last
    // glyph is drawn.
    if (!readFile(fontPath, ttf) || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "make-font: cannot read the font %s\n", fontPath);
        return 1;
    }
    // Ascent to descent is scaled to 15 of the cell's 16 pixels; the spare one goes above the
    // glyphs through the + 1 in baseline.
    float pixelScale = stbtt_ScaleForPixelHeight(&font, CELL - 1.0f);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    int baseline = static_cast<int>(std::lround(ascent * pixelScale)) + 1;

    std::vector<unsigned char> coverage(ATLAS * ATLAS, 0);
    // The space, code 32, has nothing to draw, so its cell keeps coverage 0 and stays transparent.
    for (int code = 33; code < 127; code++) {
        // 'A' is 65: column 1 and row 4, so its cell starts at (16, 64).
        int cellX = (code % 16) * CELL, cellY = (code / 16) * CELL;
        int advance, bearing, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&font, code, pixelScale, pixelScale, &x0, &y0, &x1, &y1);
        int width = x1 - x0, height = y1 - y0;
        // Centres the advance width, not the visible shape, then adds the shape's own offset x0.
        // An advance of 10 pixels leaves 3 on the left.
        int left = cellX + (CELL - static_cast<int>(std::lround(advance * pixelScale))) / 2 + x0;
        int top = cellY + baseline + y0;
        // The position is clamped before the size, because the room left in the cell depends on
        // it. A glyph that is too large is cut at the right or bottom instead of running into the
        // next cell.
        if (left < cellX)
            left = cellX;
        if (width > cellX + CELL - left)
            width = cellX + CELL - left;
        if (top < cellY)
            top = cellY;
        if (height > cellY + CELL - top)
            height = cellY + CELL - top;
        // The row stride is ATLAS, so the glyph is drawn straight into its place in the atlas.
        if (width > 0 && height > 0)
            stbtt_MakeCodepointBitmap(&font, &coverage[top * ATLAS + left], width, height, ATLAS, pixelScale,
                                      pixelScale, code);
    }

    std::vector<unsigned char> rgba(ATLAS * ATLAS * 4);
    for (int y = 0; y < ATLAS; y++) {
        // t runs from 0 in a cell's first row to 1 in its sixteenth, where the colour reaches
        // (255, 185, 65).
        double t = static_cast<double>(y % CELL) / (CELL - 1);
        unsigned char colour[3] = {255, static_cast<unsigned char>(std::lround(255 - 70 * t)),
                                   static_cast<unsigned char>(std::lround(255 - 190 * t))};
        for (int x = 0; x < ATLAS; x++) {
            unsigned char *px = &rgba[(y * ATLAS + x) * 4];
            // Transparent pixels get the colour too, so smoothing at glyph edges does not mix in
            // black.
            px[0] = colour[0];
            px[1] = colour[1];
            px[2] = colour[2];
            px[3] = coverage[y * ATLAS + x];
        }
    }
    // A global switch of the image writer, so it has to be set before the call below.
    stbi_write_tga_with_rle = 1;
    if (!stbi_write_tga(outPath, ATLAS, ATLAS, 4, rgba.data())) {
        std::fprintf(stderr, "make-font: cannot write %s\n", outPath);
        return 1;
    }
    std::printf("make-font: %s written from %s\n", outPath, fontPath);
    return 0;
}
