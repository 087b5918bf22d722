#pragma once
// A canvas that writes SVG text, with the groups as <g class=... data-...>,
// so the report's plots can be read back from an HTML page.

#include <string>

#include "report/report_canvas.h"

class SvgCanvas : public ReportCanvas {
public:
    SvgCanvas(double width, double height);
    void rect(double x, double y, double w, double h, const Colour *fill, const Colour *stroke,
              double width) override;
    void polygon(const Points &points, const Colour *fill, const Colour *stroke, double width) override;
    void polyline(const Points &points, const Colour &stroke, double width, bool dashed) override;
    void circle(double x, double y, double r, const Colour *fill, const Colour *stroke, double width) override;
    void text(double x, double y, const std::string &text, double size, const Colour &colour, TextAnchor anchor,
              bool bold) override;
    void pushClip(double x, double y, double w, double h) override;
    void popClip() override;
    void beginGroup(const std::string &cls, const GroupData &data) override;
    void endGroup() override;

    // The whole <svg> element.
    std::string svg() const;

private:
    std::string body_;
    double width_, height_;
    int clips_ = 0;
    std::string idPrefix_;
};

// Text with &, <, > and quotes escaped for HTML and SVG.
std::string escapeMarkup(const std::string &text);
