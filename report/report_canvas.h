#pragma once
// What the report's plots draw with, so that one layout serves the PDF
// (cairo) and the HTML page (SVG). Points, y downwards, like both.

#include <string>
#include <utility>
#include <vector>

struct Colour {
    double r, g, b;
};

enum TextAnchor { ANCHOR_START, ANCHOR_MIDDLE, ANCHOR_END };

typedef std::vector<std::pair<double, double>> Points;

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    // A null fill or stroke draws none.
    virtual void rect(double x, double y, double w, double h, const Colour *fill, const Colour *stroke,
                      double width = 1.0) = 0;
    virtual void polygon(const Points &points, const Colour *fill, const Colour *stroke, double width = 1.0) = 0;
    virtual void polyline(const Points &points, const Colour &stroke, double width, bool dashed = false) = 0;
    virtual void circle(double x, double y, double r, const Colour *fill, const Colour *stroke,
                        double width = 1.0) = 0;
    // y is the text's baseline.
    virtual void text(double x, double y, const std::string &text, double size, const Colour &colour,
                      TextAnchor anchor = ANCHOR_START, bool bold = false) = 0;
    // Drawing inside stays within the rectangle until popClip.
    virtual void pushClip(double x, double y, double w, double h) = 0;
    virtual void popClip() = 0;
    // Named groups for readers of the SVG: a class and data-KEY="value"
    // attributes. The PDF has no use for them.
    typedef std::vector<std::pair<std::string, std::string>> GroupData;
    virtual void beginGroup(const std::string &, const GroupData & = GroupData()) {}
    virtual void endGroup() {}
};
