// A canvas that writes SVG text.
//
// [SECTION] Numbers, colours and markup
// [SECTION] The SVG canvas

#include "report/report_svg.h"

#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Numbers, colours and markup
//-----------------------------------------------------------------------------

namespace {

// Two decimals throughout: 1.5 is written as 1.50, and anything finer than a hundredth of a unit
// is rounded.
std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Channels run from 0 to 1. The cast cuts off decimals, so the added 0.5 rounds to the nearest
// step: 0.5 gives 127.5 + 0.5 = 128, written as 80. A channel above 1 would print more than two
// digits.
std::string colour(const Colour &c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5),
                  static_cast<int>(c.g * 255 + 0.5), static_cast<int>(c.b * 255 + 0.5));
    return text;
}

// Starts with a space, so that it can follow a closing quote directly. A null fill has to be
// written as "none", because SVG fills a shape black by default; a null stroke can be left out, as
// SVG draws none.
std::string paint(const Colour *fill, const Colour *stroke, double width)
{
    std::string s = " fill=\"" + (fill ? colour(*fill) : std::string("none")) + "\"";
    if (stroke)
        s += " stroke=\"" + colour(*stroke) + "\" stroke-width=\"" + num(width) + "\"";
    return s;
}

// The points (1, 2) and (3, 4) become "1.00,2.00 3.00,4.00".
std::string pointList(const Points &points)
{
    std::string s;
    for (const auto &p : points)
        s += (s.empty() ? "" : " ") + num(p.first) + "," + num(p.second);
    return s;
}

// Every canvas gets its own clip ids: several SVGs share one HTML page.
int gCanvasCount = 0;

}  // namespace

// Goes over the input once, so the & of an entity just written is not escaped again; text that
// comes in already escaped is escaped twice, though. UTF-8 passes unchanged, as no byte of a
// multi-byte character equals one of these five.
std::string escapeMarkup(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

//-----------------------------------------------------------------------------
// [SECTION] The SVG canvas
//-----------------------------------------------------------------------------

SvgCanvas::SvgCanvas(double width, double height)
    : width_(width), height_(height), idPrefix_("c" + std::to_string(++gCanvasCount) + "-")
{
}

void SvgCanvas::rect(double x, double y, double w, double h, const Colour *fill, const Colour *stroke, double width)
{
    // Shapes are appended in the order of the calls, and SVG paints in that order: a later shape
    // covers an earlier one.
    body_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"" +
             paint(fill, stroke, width) + "/>\n";
}

void SvgCanvas::polygon(const Points &points, const Colour *fill, const Colour *stroke, double width)
{
    body_ += "<polygon points=\"" + pointList(points) + "\"" + paint(fill, stroke, width) + "/>\n";
}

void SvgCanvas::polyline(const Points &points, const Colour &stroke, double width, bool dashed)
{
    // The null fill matters: without fill="none" SVG would fill the area the open line spans.
    body_ += "<polyline points=\"" + pointList(points) + "\"" + paint(nullptr, &stroke, width) +
             (dashed ? " stroke-dasharray=\"3 2\"" : "") + " stroke-linejoin=\"round\"/>\n";
}

void SvgCanvas::circle(double x, double y, double r, const Colour *fill, const Colour *stroke, double width)
{
    body_ += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\"" +
             paint(fill, stroke, width) + "/>\n";
}

void SvgCanvas::text(double x, double y, const std::string &text, double size, const Colour &c, TextAnchor anchor,
                     bool bold)
{
    // Indexed by the anchor's value, so the order here must stay that of TextAnchor.
    const char *anchors[] = {"start", "middle", "end"};
    body_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(size) + "\" fill=\"" + colour(c) +
             "\" text-anchor=\"" + anchors[anchor] + "\"" + (bold ? " font-weight=\"bold\"" : "") + ">" +
             escapeMarkup(text) + "</text>\n";
}

// Opens a <g> that stays open until popClip, so each push needs its pop. The id joins the canvas's
// prefix and its own counter: the second clip of the first canvas is "c1-clip2".
void SvgCanvas::pushClip(double x, double y, double w, double h)
{
    const std::string id = idPrefix_ + "clip" + std::to_string(++clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) +
             "\" height=\"" + num(h) + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void SvgCanvas::popClip()
{
    body_ += "</g>\n";
}

// A pair ("run", "2") is written as data-run="2". Escaping does not turn a key into an attribute
// name, so keys must be valid ones already, without spaces.
void SvgCanvas::beginGroup(const std::string &cls, const GroupData &data)
{
    body_ += "<g class=\"" + escapeMarkup(cls) + "\"";
    for (const auto &d : data)
        body_ += " data-" + escapeMarkup(d.first) + "=\"" + escapeMarkup(d.second) + "\"";
    body_ += ">\n";
}

// Writes the same tag as popClip, so clips and groups must be closed in the reverse order of their
// opening.
void SvgCanvas::endGroup()
{
    body_ += "</g>\n";
}

// Leaves body_ as it is, so it can be called more than once, but clips and groups must be closed
// by then. The viewBox equals the size, which makes one canvas unit one SVG pixel.
std::string SvgCanvas::svg() const
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width_) + "\" height=\"" + num(height_) +
           "\" viewBox=\"0 0 " + num(width_) + " " + num(height_) +
           "\" font-family=\"DejaVu Sans, sans-serif\">\n" + body_ + "</svg>\n";
}
