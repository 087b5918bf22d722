// make-icon: the launcher's icon, a PNG of the given size: a bench marker (a
// black square with a white frame) under a laser beam that a hologram plate
// turns into a fan of rainbow light. Drawn in unit coordinates, so every size
// is the same picture; the same bytes on every run.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/command_line.h"

namespace {

void roundedSquare(cairo_t *cr, double x, double y, double side, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + side - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + side - radius, y + side - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + side - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawIcon(cairo_t *cr)
{
    // Dark table.
    roundedSquare(cr, 0.02, 0.02, 0.96, 0.16);
    cairo_set_source_rgb(cr, 0.13, 0.16, 0.22);
    cairo_fill(cr);
    // The marker: white paper, black square, white inner cells.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0.12, 0.46, 0.42, 0.42);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0.15, 0.49, 0.36, 0.36);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    const int cells[4][2] = {{0, 0}, {2, 0}, {1, 1}, {0, 2}};
    for (const auto &c : cells) {
        cairo_rectangle(cr, 0.24 + c[0] * 0.06, 0.58 + c[1] * 0.06, 0.06, 0.06);
        cairo_fill(cr);
    }
    // The laser beam from the left to the plate.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1.0, 0.15, 0.1);
    cairo_set_line_width(cr, 0.05);
    cairo_move_to(cr, 0.1, 0.28);
    cairo_line_to(cr, 0.62, 0.28);
    cairo_stroke(cr);
    // The fan the plate spreads.
    const double colours[5][3] = {{1, 0.2, 0.2}, {1, 0.7, 0.1}, {0.3, 0.9, 0.3}, {0.2, 0.6, 1}, {0.6, 0.3, 1}};
    cairo_set_line_width(cr, 0.03);
    for (int i = 0; i < 5; i++) {
        const double angle = (i - 2) * 0.22;
        cairo_set_source_rgba(cr, colours[i][0], colours[i][1], colours[i][2], 0.9);
        cairo_move_to(cr, 0.66, 0.28);
        cairo_line_to(cr, 0.66 + 0.28 * std::cos(angle), 0.28 + 0.28 * std::sin(angle));
        cairo_stroke(cr);
    }
    // The hologram plate.
    cairo_set_source_rgb(cr, 0.75, 0.85, 0.95);
    cairo_rectangle(cr, 0.625, 0.12, 0.05, 0.32);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app;
    commandLineInit(app, "make-icon", "Writes the launcher's icon as a square PNG.");
    std::string out;
    int size = 256;
    app.add_option("--out", out, "PNG written")->type_name("FILE.png")->required();
    app.add_option("--size", size, "side in pixels (default 256)")->check(wholeIn(16, 1024));
    const int status = commandLineParse(app, argc, argv);
    if (status >= 0)
        return status;

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, size, size);
    drawIcon(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
