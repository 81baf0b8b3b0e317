// Plane geometry in whole pixels, shared by the layout, the drawings, the chart and the
// windows: a point, a rectangle (left, top, width, height), how wide a text is drawn and
// how texts sit in their lines.
#pragma once

#include <functional>
#include <string_view>

namespace tarvik {

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// A rectangle in a picture's, a window's or the screen's pixels.
struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const TRect&) const = default;
};

// The width in pixels of a single-byte text as the window draws it.
using TMeasureText = std::function<int(std::string_view)>;

// How the texts of a picture sit in their lines: their size in pixels, and the baseline
// below the top of a line.
struct TTextLine {
    int pixels = 12;
    int baseline = 12;
};

}  // namespace tarvik
