// A picture as one drawing: rectangles, polylines, polygons and texts in painting order,
// each with its style, in whole pixels. The windows paint it, and it is written as SVG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "report/campaign_layout.h"

namespace tarvik {

struct TColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const TColour&) const = default;
};

struct TStyle {
    TColour stroke;
    std::optional<TColour> fill;  // none: not filled
    int width = 1;                // of the stroke; 0: none
    bool dashed = false;
    bool bold = false;  // a text's weight
};

// Names tie a drawing's parts together for a reader of the file: a box's name, the
// boxes an arrow joins, the box a text lies in or the arrow it labels.
struct TDrawnRect {
    TLayoutRect rect;
    int corner = 0;  // the radius of rounded corners
    TStyle style;
    std::string name;
};

struct TDrawnLine {
    std::vector<TLayoutPoint> points;
    TStyle style;
    std::string name, from, to;
    bool best = false;  // an arrow of the best way
};

struct TDrawnPolygon {
    std::vector<TLayoutPoint> points;
    TStyle style;
};

struct TDrawnText {
    int x = 0;         // left end
    int baseline = 0;  // y of the baseline
    int size = 12;     // in pixels
    int width = 0;     // as measured
    std::string text;  // single-byte (Windows-1252)
    TStyle style;      // its colour is the stroke
    std::string in, of;
};

// How the texts of a picture sit in their lines: their size in pixels, and the baseline
// below the top of a line.
struct TTextLine {
    int pixels = 12;
    int baseline = 12;
};

using TDrawnItem = std::variant<TDrawnRect, TDrawnLine, TDrawnPolygon, TDrawnText>;

struct TDrawing {
    int width = 0;
    int height = 0;
    TColour background{255, 255, 255};
    std::vector<TDrawnItem> items;  // painted in this order
    // items[legendBegin] to items[legendEnd - 1] explain the rest: the SVG file groups them.
    std::size_t legendBegin = 0, legendEnd = 0;
    // Strokes of an odd width lie on half pixels in the SVG file, so that they cover
    // whole pixels and are drawn crisp.
    bool crispStrokes = false;
};

}  // namespace tarvik
