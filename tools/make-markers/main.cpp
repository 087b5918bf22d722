// make-markers: writes the bench's 25 marker pattern files at the paths of the
// marker table, a PNG image of each marker, and a printable PDF sheet at true
// size; prints how far apart the designs are.
//
//   make-markers [--out DIR]     (DIR: the tree to write into, default the source tree)
//
// [SECTION] Drawing markers - names, squares, the PNGs
// [SECTION] The printable sheet
// [SECTION] Command line

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/command_line.h"
#include "platform/paths.h"
#include "tools/make-markers/marker_designs.h"

//-----------------------------------------------------------------------------
// [SECTION] Drawing markers
//-----------------------------------------------------------------------------

namespace {

const double MM = 72.0 / 25.4;            // PDF points per millimetre
const double A4_W = 210.0, A4_H = 297.0;  // mm, the sheet the markers print on
const double CUT_MARGIN = 5.0;            // white paper kept around a black square, mm
const int PNG_CELL = 8;                   // pixels per pattern cell in the PNGs

// "Data\\Patt\\patt.Laser" -> "Laser"
std::string shortName(int marker)
{
    // The path is searched for '/', so this relies on the form mapPath returns. Without a slash,
    // npos + 1 wraps to 0 and the whole path is the base name; a base name without "patt." is kept
    // as it is.
    std::string path = mapPath(gMarkerObjects[marker].m_pattName);
    std::string base = path.substr(path.find_last_of('/') + 1);
    return base.compare(0, 5, "patt.") == 0 ? base.substr(5) : base;
}

// The black square with its interior, top-left corner at (x, y), side s.
void drawMarker(cairo_t *cr, int marker, double x, double y, double s)
{
    // Works in the units of the current transformation: pixels for the PNGs, millimetres for the
    // sheet.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x, y, s, s);
    cairo_fill(cr);
    // White cells in one path, so that neighbouring cells fill without seams.
    const double cell = s / 2.0 / DESIGN_GRID;
    // The pattern fills the middle half of the square, from s / 4 to 3 s / 4. With s = 256 that is
    // 128 pixels starting at 64, and the black border is 64 wide on each side. Cells for which
    // designCell is true are left black.
    for (int r = 0; r < DESIGN_GRID; r++)
        for (int c = 0; c < DESIGN_GRID; c++)
            if (!designCell(marker, r, c)) cairo_rectangle(cr, x + s / 4.0 + c * cell, y + s / 4.0 + r * cell, cell, cell);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

bool writeFile(const std::string &path, const std::string &text)
{
    // The pattern paths may lie in folders that do not exist yet, and fopen would not create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may only reach the disk, and fail, at this point.
    return std::fclose(fp) == 0 && ok;
}

bool writePng(const std::string &path, int marker)
{
    // The square is 256 pixels wide with 32 pixels of white on each side, so the image is 320 x
    // 320. The white margin keeps the black edge distinct from whatever surrounds the picture.
    const int side = 32 * PNG_CELL, margin = 4 * PNG_CELL;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side + 2 * margin, side + 2 * margin);
    cairo_t *cr = cairo_create(surface);
    // Without smoothing the pixels stay pure black or white, with no grey along the cell edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawMarker(cr, marker, margin, margin, side);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

//-----------------------------------------------------------------------------
// [SECTION] The printable sheet
//-----------------------------------------------------------------------------

void label(cairo_t *cr, double x, double y, double size, const char *text)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// The marker, a dashed cut line CUT_MARGIN outside it and its name below.
void placeMarker(cairo_t *cr, int marker, double x, double y)
{
    // (x, y) is the corner of the cut line, so the marker itself starts CUT_MARGIN further in. A
    // width of 29.3 mm gives a cut square of 39.3 mm, and the name's baseline lies 42.5 mm below
    // y, within writePdf's row height of 44.
    const double s = gMarkerObjects[marker].m_pattWidth;
    const double cut = s + 2.0 * CUT_MARGIN;
    const double dash[2] = {1.0, 1.0};
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 0.15);
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_rectangle(cr, x, y, cut, cut);
    cairo_stroke(cr);
    // The dash pattern would otherwise stay in force for later strokes, the ruler's among them.
    cairo_set_dash(cr, nullptr, 0, 0.0);
    drawMarker(cr, marker, x + CUT_MARGIN, y + CUT_MARGIN, s);
    char text[96];
    std::snprintf(text, sizeof text, "%d  %s  (%.1f mm)", marker, shortName(marker).c_str(), s);
    label(cr, x, y + cut + 3.2, 2.3, text);
}

// A 100 mm ruler to check the printer kept the scale.
void ruler(cairo_t *cr, double x, double y)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 100.0, y);
    // Both ends are included, giving 101 ticks. They rise from the line, 4 mm at each ten, 2.5 at
    // the other fives and 1.5 elsewhere, leaving the space below for the numbers.
    for (int mm = 0; mm <= 100; mm++) {
        const double len = mm % 10 == 0 ? 4.0 : (mm % 5 == 0 ? 2.5 : 1.5);
        cairo_move_to(cr, x + mm, y);
        cairo_line_to(cr, x + mm, y - len);
    }
    cairo_stroke(cr);
    for (int cm = 0; cm <= 10; cm++) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", cm * 10);
        label(cr, x + cm * 10 - 1.5, y + 4.0, 2.5, text);
    }
}

bool writePdf(const std::string &path)
{
    cairo_surface_t *surface = cairo_pdf_surface_create(path.c_str(), A4_W * MM, A4_H * MM);
    // A fixed date keeps the file the same bytes on every run.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Opticora markers");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "make-markers");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2024-01-01T00:00:00");
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, MM, MM);

    const char *note = "Print at 100 % (actual size, no fitting to the page). Check with the ruler on page 2.";
    label(cr, 15.0, 12.0, 3.5, "Opticora bench markers - 29.3 mm");
    label(cr, 15.0, 17.0, 2.6, note);
    // mm per slot: a print, its cut margin and its label, four to a row.
    const double cellW = 45.0, cellH = 44.0, left = (A4_W - 4 * cellW) / 2.0 + 0.5, top = 22.0;
    // Counts the markers placed, apart from the marker number, so that skipping the reset marker
    // leaves no hole in the grid.
    int slot = 0;
    for (int m = 0; m < MARKER_COUNT; m++) {
        if (m == MK_RESET) continue;
        placeMarker(cr, m, left + (slot % 4) * cellW, top + (slot / 4) * cellH);
        slot++;
    }
    cairo_show_page(cr);

    label(cr, 15.0, 12.0, 3.5, "Opticora bench markers - reset marker, 80 mm");
    label(cr, 15.0, 17.0, 2.6, note);
    // 90 is the 80 mm marker with its two cut margins, which centres the cut square at x = 60.
    placeMarker(cr, MK_RESET, (A4_W - 90.0) / 2.0, 30.0);
    label(cr, 55.0, 160.0, 2.6, "This ruler must measure 100 mm:");
    // From 55 to 155 mm, centred on the page.
    ruler(cr, 55.0, 175.0);
    cairo_show_page(cr);

    cairo_destroy(cr);
    // Finishing writes out the rest of the document, so the status is read after it, and before
    // the surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "make-markers",
                    "Writes the bench's 25 marker pattern files at the paths of the marker table, a PNG image\n"
                    "of each marker and a printable PDF sheet at true size; prints how far apart the designs are.");
    std::string out = sourceDir();
    app.add_option("--out", out, "the tree to write into (default: the source tree)")->type_name("DIR");
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;
    const std::string markers = out + "/Data/Markers/";
    // writePng and writePdf do not create folders, unlike writeFile, so this one must exist before
    // the loop.
    std::filesystem::create_directories(markers);
    for (int m = 0; m < MARKER_COUNT; m++) {
        const std::string patt = out + "/" + mapPath(gMarkerObjects[m].m_pattName);
        char png[64];
        // The two-digit number sorts the images in table order: marker 3 gets a name starting with
        // "03_".
        std::snprintf(png, sizeof png, "%02d_%s.png", m, shortName(m).c_str());
        // The first failure ends the run, and files written before it stay in place.
        if (!writeFile(patt, designPatternText(m)) || !writePng(markers + png, m)) {
            std::fprintf(stderr, "make-markers: cannot write marker %d under %s\n", m, out.c_str());
            return 1;
        }
    }
    if (!writePdf(markers + "markers.pdf")) {
        std::fprintf(stderr, "make-markers: cannot write %smarkers.pdf\n", markers.c_str());
        return 1;
    }
    // Both are filled in by the two calls below, which therefore have to come before the printing.
    int pair[2] = {0, 0}, self = 0;
    const double cross = designCrossSimilarity(pair);
    const double own = designSelfSimilarity(&self);
    std::printf("wrote %d markers under %s\n", MARKER_COUNT, out.c_str());
    std::printf("largest similarity of two markers (any turn): %.4f (%d and %d)\n", cross, pair[0], pair[1]);
    std::printf("largest similarity of a marker with its own turns: %.4f (%d)\n", own, self);
    return 0;
}
