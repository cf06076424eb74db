// A small writer of SVG pictures: rectangles, lines, polylines, circles and
// text, in user units with y downwards, each with its own style. Enough for
// a chart that a reviewer can read line by line, and nothing more.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk::svg {

struct Style {
    std::string fill = "none";
    std::string stroke = "none";
    double strokeWidth = 1;
    std::string dash;  // stroke-dasharray, empty for a solid line
};

enum class Anchor { Start, Middle, End };

class Writer {
public:
    Writer(double width, double height);

    void rect(double x, double y, double w, double h, const Style& style);
    void line(double x1, double y1, double x2, double y2, const Style& style);
    void polyline(const std::vector<std::pair<double, double>>& points, const Style& style);
    void circle(double cx, double cy, double r, const Style& style);
    // Text with its baseline at y; `size` in user units. Rotated by
    // `degrees` about (x, y) if not 0.
    void text(double x, double y, std::string_view content, double size, Anchor anchor = Anchor::Start,
              std::string_view fill = "#222", double degrees = 0, bool bold = false);

    // The whole picture, ending with a newline.
    std::string finish() const;

    // Text made safe inside an element or an attribute.
    static std::string escape(std::string_view text);

private:
    double width_, height_;
    std::string body_;
};

}  // namespace zk::svg
