// The report as a PDF.
//
// [SECTION] the cairo canvas
// [SECTION] the exposures' pages
// [SECTION] the summary column
// [SECTION] the document

#include "report/report_cairo.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "report/report_pages.h"
#include "training/training_names.h"

namespace {

const double PAGE_W = 842, PAGE_H = 595;  // A4 landscape, points
const double MARGIN = 36;                 // points: half an inch
const char FONT[] = "DejaVu Sans";        // (fonts-dejavu-core) the face the HTML report asks for too

//-----------------------------------------------------------------------------
// [SECTION] the cairo canvas
//-----------------------------------------------------------------------------

class CairoCanvas : public ReportCanvas {
public:
    // The context is borrowed: it must outlive the canvas, and the canvas never destroys it.
    explicit CairoCanvas(cairo_t *cr) : cr_(cr) {}

    void rect(double x, double y, double w, double h, const Colour *fill, const Colour *stroke,
              double width) override
    {
        cairo_rectangle(cr_, x, y, w, h);
        paint(fill, stroke, width);
    }
    void polygon(const Points &points, const Colour *fill, const Colour *stroke, double width) override
    {
        trace(points);
        cairo_close_path(cr_);
        paint(fill, stroke, width);
    }
    void polyline(const Points &points, const Colour &stroke, double width, bool dashed) override
    {
        trace(points);
        if (dashed) {
            const double dash[] = {3.0, 2.0};
            cairo_set_dash(cr_, dash, 2, 0);
        }
        paint(nullptr, &stroke, width);
        // The dash pattern belongs to the context's state and outlasts the stroke; without this
        // reset the next outline would come out dashed too.
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
    void circle(double x, double y, double r, const Colour *fill, const Colour *stroke, double width) override
    {
        // Without a new sub-path, cairo_arc would join an existing current point to the start of
        // the circle with a straight line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x, y, r, 0, 2 * M_PI);
        paint(fill, stroke, width);
    }
    void text(double x, double y, const std::string &text, double size, const Colour &colour, TextAnchor anchor,
              bool bold) override
    {
        cairo_select_font_face(cr_, FONT, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        // Cairo only places text by its left end, so the anchor is turned into a shift to the
        // left: a text advancing 40 points moves by 0, 20 or 40 for start, middle and end.
        const double shift = anchor == ANCHOR_START ? 0 : anchor == ANCHOR_MIDDLE ? extents.x_advance / 2
                                                                                   : extents.x_advance;
        cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
        cairo_move_to(cr_, x - shift, y);
        cairo_show_text(cr_, text.c_str());
        // cairo_show_text leaves the current point behind the text; dropping it keeps the next
        // path from starting there.
        cairo_new_path(cr_);
    }
    void pushClip(double x, double y, double w, double h) override
    {
        // A cairo clip can only be narrowed, so the way back is to restore the saved state. Every
        // pushClip needs its popClip, and colour, font or line width set in between are undone
        // with it.
        cairo_save(cr_);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_clip(cr_);
    }
    void popClip() override { cairo_restore(cr_); }

private:
    // Starts a fresh path through the points, left open and unpainted. The first cairo_line_to has
    // no current point and so acts as a move. Callers finish with paint.
    void trace(const Points &points)
    {
        cairo_new_path(cr_);
        for (const auto &p : points)
            cairo_line_to(cr_, p.first, p.second);
    }
    // Paints the current path and always leaves it empty. The fill comes first, so the inner half
    // of the outline stays visible on top of it; cairo_fill would consume the path, hence the
    // preserving variant when a stroke follows.
    void paint(const Colour *fill, const Colour *stroke, double width)
    {
        if (fill) {
            cairo_set_source_rgb(cr_, fill->r, fill->g, fill->b);
            if (stroke)
                cairo_fill_preserve(cr_);
            else
                cairo_fill(cr_);
        }
        if (stroke) {
            cairo_set_source_rgb(cr_, stroke->r, stroke->g, stroke->b);
            cairo_set_line_width(cr_, width);
            cairo_stroke(cr_);
        }
        // Needed when neither fill nor stroke is given: the path would otherwise be added to the
        // next shape.
        cairo_new_path(cr_);
    }
    cairo_t *cr_;
};

// Text, secondary text and rules.
const Colour INK = {0.1, 0.1, 0.1};
const Colour MUTED = {0.4, 0.4, 0.4};
const Colour RULE = {0.8, 0.8, 0.8};

//-----------------------------------------------------------------------------
// [SECTION] the exposures' pages
//-----------------------------------------------------------------------------

const double PICTURE_W = 192, PICTURE_H = 144;   // points: one to a pixel of the picture
// The picture starts 8 points below its heading's baseline and is 144 high, which leaves 18 before
// the next heading.
const double EXPOSURE_BLOCK_H = 170;              // a picture, its heading and a gap
// Its left edge falls at 842 - 36 - 210 = 596 and the results text begins at 36 + 192 + 16 = 244,
// so the text has 352 points less whatever gap is wanted.
const double EXPOSURE_PLAN_W = 210;               // the bench beside it, right of the results text

// Read position within a PNG held in memory. The string is borrowed and has to stay alive while
// cairo reads.
struct PngBytes {
    const std::string *bytes;
    size_t at;
};

// Cairo calls this repeatedly, asking for an exact number of bytes each time. A request past the
// end is refused whole, so a truncated PNG turns into an error surface, for which
// drawReplayPicture shows its empty frame.
cairo_status_t readPng(void *closure, unsigned char *data, unsigned int length)
{
    PngBytes *png = static_cast<PngBytes *>(closure);
    if (png->at + length > png->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    png->bytes->copy(reinterpret_cast<char *>(data), length, png->at);
    png->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The replay picture at (x, y), or a frame saying there is none.
void drawReplayPicture(cairo_t *cr, ReportCanvas &c, const std::string &bytes, double x, double y)
{
    PngBytes png = {&bytes, 0};
    // The result is null only for empty bytes. Undecodable ones give a surface in an error state,
    // which is why the status is tested as well and the surface is destroyed on both branches.
    cairo_surface_t *image = bytes.empty() ? nullptr : cairo_image_surface_create_from_png_stream(readPng, &png);
    if (image && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Stretches any picture size to the fixed box: one 384 pixels wide is scaled by 192 / 384
        // = 0.5. The translation comes before the scale so that x and y stay in page points, and
        // the save and restore keep both from later drawing.
        cairo_scale(cr, PICTURE_W / w, PICTURE_H / h);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        c.rect(x, y, PICTURE_W, PICTURE_H, nullptr, &RULE, 0.8);
        c.text(x + PICTURE_W / 2, y + PICTURE_H / 2, "no replay picture logged", 8, MUTED, ANCHOR_MIDDLE);
    }
    if (image)
        cairo_surface_destroy(image);
}

// The lines of text from y down at size; returns the y below them.
double drawLines(ReportCanvas &c, const std::string &text, double x, double y, double size)
{
    // An empty text still takes one line, and so does the end after a final newline. At size 7.5
    // the step is 10 points: "a\nb" from y 100 draws at 100 and 110 and returns 120.
    size_t from = 0;
    while (from <= text.size()) {
        const size_t end = text.find('\n', from);
        c.text(x, y, text.substr(from, end == std::string::npos ? std::string::npos : end - from), size, INK);
        y += size + 2.5;
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return y;
}

// The method's exposures with their outcome, three to a page: the replay
// picture, the results text, the dose verdict and one line per factor.
void drawExposurePages(cairo_t *cr, ReportCanvas &c, const MethodPage &page, const std::string &source)
{
    // Counts the exposures drawn, while k runs over all of them: the slot follows the first, and
    // the heading keeps the exposure's own number when others are skipped.
    int shown = 0;
    for (size_t k = 0; k < page.exposures.size(); k++) {
        const ReportExposure &e = page.exposures[k];
        if (e.outcome.empty())
            continue;
        // The fourth exposure drawn has shown at 3 before the increment, so it gets slot 0 and
        // opens a new page.
        const int slot = shown++ % 3;
        if (slot == 0) {
            // Ends the full page before the next one begins. The first exposure must not do so:
            // the caller has already ended the method page, and a blank page would come between.
            if (shown > 1)
                cairo_show_page(cr);
            c.text(MARGIN, MARGIN + 4, "Exposures: " + pageTitle(page), 15, INK, ANCHOR_START, true);
            c.text(MARGIN, MARGIN + 20, source, 8, MUTED);
        }
        // Slots start at 76, 246 and 416; the third picture ends at 416 + 8 + 144 = 568, within
        // the page's 595 points.
        const double y = MARGIN + 40 + slot * EXPOSURE_BLOCK_H;
        char heading[96];
        std::snprintf(heading, sizeof heading, "Exposure %zu: %g s%s, %.1f µJ/cm²", k + 1, e.seconds,
                      e.stopped ? " (stopped)" : "", e.exposure);
        c.text(MARGIN, y, heading, 10, INK, ANCHOR_START, true);
        drawReplayPicture(cr, c, e.replayPng, MARGIN, y + 8);
        // The bench as this exposure ended, labelled with its verdict.
        const double planX = PAGE_W - MARGIN - EXPOSURE_PLAN_W;
        c.text(planX, y, "Bench at exposure " + std::to_string(k + 1) + (e.verdict.empty() ? "" : ": " + e.verdict),
               8.5, INK, ANCHOR_START, true);
        drawSetupPlan(c, e.setup, page.method, planX, y + 8, EXPOSURE_PLAN_W, PICTURE_H);
        const double x = MARGIN + PICTURE_W + 16;
        double ty = drawLines(c, e.text, x, y + 16, 7.5) + 4;
        // The first outcome line is the verdict and exists because exposures without an outcome
        // were skipped above; the factors follow from index 1.
        c.text(x, ty, e.outcome[0], 8.5, INK, ANCHOR_START, true);
        ty += 12;
        for (size_t i = 1; i < e.outcome.size(); i++, ty += 10.5)
            c.text(x + 6, ty, "• " + e.outcome[i], 8, INK);
    }
    // Closes the last, possibly part-filled page, so the next method starts on a new one. With
    // nothing drawn there is no page to close.
    if (shown > 0)
        cairo_show_page(cr);
}

//-----------------------------------------------------------------------------
// [SECTION] the summary column
//-----------------------------------------------------------------------------

// The summary rows and the results texts, top down from y.
void drawSummary(ReportCanvas &c, const MethodPage &page, double x, double y, double w)
{
    c.text(x, y, "Summary", 11, INK, ANCHOR_START, true);
    y += 16;
    for (const auto &row : summaryRows(page)) {
        c.text(x, y, row.first, 8.5, MUTED);
        c.text(x + 120, y, row.second, 8.5, INK);
        c.rect(x, y + 4, w, 0.4, &RULE, nullptr);
        y += 14;
    }
    int k = 0;
    for (const ReportExposure &e : page.exposures) {
        if (e.text.empty())
            continue;
        y += 8;
        c.text(x, y, "Results of exposure " + std::to_string(++k), 9, INK, ANCHOR_START, true);
        y += 12;
        size_t from = 0;
        // The text stops at the bottom margin, y 559, as this column has no following page.
        while (from <= e.text.size() && y < PAGE_H - MARGIN) {
            const size_t end = e.text.find('\n', from);
            c.text(x, y, e.text.substr(from, end == std::string::npos ? std::string::npos : end - from), 7.5, INK);
            y += 10;
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
    }
}

}  // namespace

namespace {

// Draws on the current page without ending it; the caller does that. The timeline fills y 66 to
// 256, and the lower half starts at 272 with the plan 279 high on the left and the summary from x
// 496, 310 wide.
void drawMethodPage(ReportCanvas &c, const MethodPage &page, const std::string &title, const std::string &source)
{
    c.text(MARGIN, MARGIN + 4, title, 15, INK, ANCHOR_START, true);
    c.text(MARGIN, MARGIN + 20, source, 8, MUTED);
    drawTimeline(c, page, MARGIN, MARGIN + 30, PAGE_W - 2 * MARGIN, 190);
    const double top = MARGIN + 236;
    c.text(MARGIN, top, std::string("Set-up as ") + methodName(page.method) + " was left (seen from above, laser frame)",
           11, INK, ANCHOR_START, true);
    drawPlan(c, page, MARGIN, top + 8, 430, PAGE_H - MARGIN - top - 8);
    drawSummary(c, page, MARGIN + 460, top, PAGE_W - 2 * MARGIN - 460);
}

std::string sourceLine(const TrainingReport &report)
{
    return "Training log " + report.source + "   ·   " +
           (report.version.empty() ? "" : "Opticora " + report.version + "   ·   ") + report.video;
}

// A method's page names what the camera filmed while it was chosen.
std::string pageSourceLine(const TrainingReport &report, const MethodPage &page)
{
    const std::string bench = benchLine(page);
    // Without a bench line the page falls back to the video named for the whole report.
    if (bench.empty())
        return sourceLine(report);
    return "Training log " + report.source + "   ·   " +
           (report.version.empty() ? "" : "Opticora " + report.version + "   ·   ") + bench;
}

// The report's pages; prefix goes before each title (the bench of a room).
void drawReportPages(cairo_t *cr, ReportCanvas &c, const TrainingReport &report, const std::string &prefix)
{
    // A report without runs still yields one page saying so; the loop below then has nothing to
    // do.
    if (report.pages.empty()) {
        c.text(MARGIN, MARGIN + 20, prefix + "Training report", 16, INK, ANCHOR_START, true);
        c.text(MARGIN, MARGIN + 40, "The log holds no run.", 10, INK);
        c.text(MARGIN, MARGIN + 56, sourceLine(report), 8, MUTED);
        cairo_show_page(cr);
    }
    for (const MethodPage &page : report.pages) {
        const std::string source = pageSourceLine(report, page);
        drawMethodPage(c, page, prefix + "Training report: " + pageTitle(page), source);
        // The exposures need a page of their own, so the method page is ended before they are
        // drawn.
        cairo_show_page(cr);
        drawExposurePages(cr, c, page, source);
    }
}

// The room's table, its columns at these fractions of the width.
void drawRoomPage(ReportCanvas &c, const RoomReport &room)
{
    // Four columns, so a row may hold at most four cells. Over the 770-point width they start at x
    // 36, 143.8, 236.2 and 544.2, and a row's last cell runs to the right margin.
    const double COLUMN[] = {0, 0.14, 0.26, 0.66};
    const double w = PAGE_W - 2 * MARGIN;
    c.text(MARGIN, MARGIN + 4, "Room report", 16, INK, ANCHOR_START, true);
    c.text(MARGIN, MARGIN + 20, "Lesson " + room.source + "   ·   " + std::to_string(room.benches.size()) +
                                    (room.benches.size() == 1 ? " bench" : " benches"),
           8, MUTED);
    double y = MARGIN + 48;
    const std::vector<std::vector<std::string>> rows = roomRows(room);
    const double LINE = 11;  // points per table line: 8.5-point text and its leading
    for (size_t r = 0; r < rows.size() && y < PAGE_H - MARGIN; r++) {
        size_t lines = 1;
        for (size_t k = 0; k < rows[r].size(); k++) {
            const double x = MARGIN + COLUMN[k] * w;
            const double right = k + 1 < rows[r].size() ? MARGIN + COLUMN[k + 1] * w : MARGIN + w;
            size_t from = 0, line = 0;
            for (; from <= rows[r][k].size(); line++) {
                // Clamping npos to the cell's length lets one expression serve the last line too;
                // from then becomes length + 1 and ends the loop. An empty cell still counts as
                // one line.
                const size_t end = std::min(rows[r][k].find('\n', from), rows[r][k].size());
                // Each line is clipped 6 points short of the next column, so a long cell is cut
                // off instead of running into its neighbour.
                c.pushClip(x, y - 12 + line * LINE, right - x - 6, 16);
                c.text(x, y + line * LINE, rows[r][k].substr(from, end - from), 8.5, r == 0 ? MUTED : INK,
                       ANCHOR_START, r == 0);
                c.popClip();
                from = end + 1;
            }
            lines = std::max(lines, line);
        }
        // The row is as high as its tallest cell. With three lines from y 84, y moves to 106, the
        // rule lies at 111 and the next row starts at 124.
        y += (lines - 1) * LINE;
        c.rect(MARGIN, y + 5, w, 0.4, &RULE, nullptr);
        y += 18;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] the document
//-----------------------------------------------------------------------------

// A PDF at path, drawn by draw; false with the reason on errors.
template <typename Draw>
bool writePdf(const std::string &path, std::ostream &errors, Draw draw)
{
    // Cairo returns a surface even on failure, so the error is read from its status and the
    // surface still has to be destroyed.
    cairo_surface_t *surface = cairo_pdf_surface_create(path.c_str(), PAGE_W, PAGE_H);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        errors << path << ": " << cairo_status_to_string(cairo_surface_status(surface)) << "\n";
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t *cr = cairo_create(surface);
    CairoCanvas canvas(cr);
    draw(cr, canvas);
    cairo_destroy(cr);
    // Finishing writes out what is still pending, so a write error may show only now. The status
    // is therefore read after this call and before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        errors << path << ": " << cairo_status_to_string(status) << "\n";
        return false;
    }
    return true;
}

}  // namespace

bool writeReportPdf(const TrainingReport &report, const std::string &path, std::ostream &errors)
{
    return writePdf(path, errors, [&](cairo_t *cr, ReportCanvas &c) { drawReportPages(cr, c, report, ""); });
}

bool writeRoomPdf(const RoomReport &room, const std::string &path, std::ostream &errors)
{
    return writePdf(path, errors, [&](cairo_t *cr, ReportCanvas &c) {
        drawRoomPage(c, room);
        // Ends the room's page, since drawReportPages starts drawing on the current page at once.
        cairo_show_page(cr);
        for (const RoomBench &bench : room.benches)
            drawReportPages(cr, c, bench.report, bench.name + " · ");
    });
}
