/*
 * Builds an SVG picture as text: each shape call appends one element to body_, and finish() wraps
 * that body in the XML header, the svg element with its size and a white background. Every number
 * goes through num and every attribute value through escape.
 */
#include "tools/svg_writer.h"

#include <cstdio>

namespace zk::svg {

namespace {

// Numbers in the picture to a hundredth of a unit, with no trailing zeros.
std::string num(double v) {
    // Rounds to two places, then drops trailing zeros and a bare point: 1.50 gives 1.5, 2.00 gives
    // 2, and -0.001 gives -0.00, then -0, which becomes 0.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Appends ` name="value"`, the value escaped.
void attribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += Writer::escape(value);
    out += '"';
}

void attribute(std::string& out, std::string_view name, double value) { attribute(out, name, num(value)); }

// Fill is always written; a stroke of "none" leaves out the stroke, its width and any dash.
void styleAttributes(std::string& out, const Style& s) {
    attribute(out, "fill", s.fill);
    if (s.stroke == "none") return;
    attribute(out, "stroke", s.stroke);
    attribute(out, "stroke-width", s.strokeWidth);
    if (!s.dash.empty()) attribute(out, "stroke-dasharray", s.dash);
}

}  // namespace

Writer::Writer(double width, double height) : width_(width), height_(height) {}

// Covers text between tags and double-quoted attribute values; an apostrophe passes unchanged, as
// attribute writes every value in double quotes.
std::string Writer::escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void Writer::rect(double x, double y, double w, double h, const Style& style) {
    body_ += "<rect";
    attribute(body_, "x", x);
    attribute(body_, "y", y);
    attribute(body_, "width", w);
    attribute(body_, "height", h);
    styleAttributes(body_, style);
    body_ += "/>\n";
}

void Writer::line(double x1, double y1, double x2, double y2, const Style& style) {
    body_ += "<line";
    attribute(body_, "x1", x1);
    attribute(body_, "y1", y1);
    attribute(body_, "x2", x2);
    attribute(body_, "y2", y2);
    styleAttributes(body_, style);
    body_ += "/>\n";
}

void Writer::polyline(const std::vector<std::pair<double, double>>& points, const Style& style) {
    std::string list;
    for (const auto& [x, y] : points) {
        if (!list.empty()) list += ' ';
        list += num(x);
        list += ',';
        list += num(y);
    }
    body_ += "<polyline";
    attribute(body_, "points", list);
    styleAttributes(body_, style);
    body_ += "/>\n";
}

void Writer::circle(double cx, double cy, double r, const Style& style) {
    body_ += "<circle";
    attribute(body_, "cx", cx);
    attribute(body_, "cy", cy);
    attribute(body_, "r", r);
    styleAttributes(body_, style);
    body_ += "/>\n";
}

void Writer::text(double x, double y, std::string_view content, double size, Anchor anchor, std::string_view fill,
                  double degrees, bool bold) {
    // Indexed by the Anchor value, so these follow the enum's order Start, Middle, End.
    static constexpr std::string_view kAnchors[] = {"start", "middle", "end"};
    body_ += "<text";
    attribute(body_, "x", x);
    attribute(body_, "y", y);
    attribute(body_, "font-size", size);
    attribute(body_, "text-anchor", kAnchors[static_cast<int>(anchor)]);
    attribute(body_, "fill", fill);
    if (bold) attribute(body_, "font-weight", "bold");
    // Rotation about the text's own anchor point, written only for a nonzero angle.
    if (degrees != 0) attribute(body_, "transform", "rotate(" + num(degrees) + " " + num(x) + " " + num(y) + ")");
    body_ += '>';
    body_ += escape(content);
    body_ += "</text>\n";
}

// Const and built from copies, so it may be called again after more shapes are added, each time
// giving the whole picture so far.
std::string Writer::finish() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg";
    attribute(out, "xmlns", "http://www.w3.org/2000/svg");
    attribute(out, "width", width_);
    attribute(out, "height", height_);
    attribute(out, "viewBox", "0 0 " + num(width_) + " " + num(height_));
    attribute(out, "font-family", "DejaVu Sans, Verdana, sans-serif");
    out += ">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += body_;
    out += "</svg>\n";
    return out;
}

}  // namespace zk::svg
