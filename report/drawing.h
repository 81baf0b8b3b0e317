// A picture as one drawing: rectangles, polylines, polygons and texts in painting order,
// each with its style, in whole pixels. The windows paint it, and it is written as SVG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "report/geometry.h"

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
    // A dashed stroke's own pattern: lengths of dash and gap in turn, ended by the first
    // 0; none given: 6 on, 4 off.
    std::array<std::uint8_t, 4> dashes{};
    bool bold = false;  // a text's weight
};

// The lengths a dashed stroke draws, dash and gap in turn, as the saved picture's
// stroke-dasharray reads them: its own pattern, twice over when it has an odd number of
// lengths, or 6 on, 4 off; none for a solid stroke.
inline std::vector<int> DashLengths(const TStyle& style)
{
    std::vector<int> lengths;
    if (!style.dashed)
        return lengths;
    for (const std::uint8_t length : style.dashes) {
        if (length == 0)
            break;
        lengths.push_back(length);
    }
    if (lengths.empty())
        return {6, 4};
    if (lengths.size() % 2 != 0) {
        const std::size_t count = lengths.size();
        for (std::size_t i = 0; i < count; ++i)
            lengths.push_back(lengths[i]);
    }
    return lengths;
}

// What a reader of the file finds a part by beside its name: written as
// data-NAME="VALUE".
struct TDataAttribute {
    std::string name;
    std::string value;
};
using TDataAttributes = std::vector<TDataAttribute>;

// Names tie a drawing's parts together for a reader of the file: a box's name, the
// boxes an arrow joins, the box a text lies in or the arrow it labels.
struct TDrawnRect {
    TRect rect;
    int corner = 0;  // the radius of rounded corners
    TStyle style;
    std::string name;
    TDataAttributes data{};
};

struct TDrawnLine {
    std::vector<TPoint> points;
    TStyle style;
    std::string name, from, to;
    TDataAttributes data{};
};

struct TDrawnPolygon {
    std::vector<TPoint> points;
    TStyle style;
    TDataAttributes data{};
};

struct TDrawnText {
    int x = 0;         // left end
    int baseline = 0;  // y of the baseline
    int size = 12;     // in pixels
    int width = 0;     // as measured
    std::string text;  // single-byte (Windows-1252)
    TStyle style;      // its colour is the stroke
    std::string in, of;
    TDataAttributes data{};
};

using TDrawnItem = std::variant<TDrawnRect, TDrawnLine, TDrawnPolygon, TDrawnText>;

// The items from `first` up to `end` taken together, as one <g> carrying `data` in
// the file; groups nest or stand apart, never overlap.
struct TDrawnGroup {
    std::size_t first = 0;
    std::size_t end = 0;
    TDataAttributes data{};
};

struct TDrawing {
    int width = 0;
    int height = 0;
    TColour background{255, 255, 255};
    std::vector<TDrawnItem> items;      // painted in this order
    std::vector<TDrawnGroup> groups{};  // by their first item, an outer group before those in it
    // Strokes of an odd width lie on half pixels in the SVG file, so that they cover
    // whole pixels and are drawn crisp.
    bool crispStrokes = false;
};

}  // namespace tarvik
