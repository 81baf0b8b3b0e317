// The rules a laid-out picture keeps, measured on any drawing of boxes and polylines:
// crossings are proper intersections of two segments of different arrows outside every
// box; no arrow passes through a box that is neither its start nor its end; no text
// overlaps another; no arrow's label overlaps a box. Any drawing's texts keep apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/campaign_layout.h"
#include "report/drawing.h"

namespace tarvik::testing {

struct TPlanePoint {
    double x = 0, y = 0;
};

struct TPlaneRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct TPlaneArrow {
    std::vector<TPlanePoint> points;
    std::size_t from = 0, to = 0;  // boxes
};

std::size_t CountCrossings(const std::vector<TPlaneArrow>& arrows, const std::vector<TPlaneRect>& boxes);

// The crossings of a layout's arrows.
std::size_t CountCrossings(const TMapLayout& layout);

// What breaks the rules in `layout`, one line each; `measure` gives the texts' widths.
std::vector<std::string> BrokenRules(const TMapLayout& layout, const TMeasureText& measure, int lineHeight);

// The texts of any drawing that overlap another, one line a pair: a text takes its
// measured width, from its size above its baseline to a third of its size below.
std::vector<std::string> OverlappingTexts(const TDrawing& drawing);

}  // namespace tarvik::testing
