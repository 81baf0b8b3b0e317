// The rules a laid-out picture keeps, measured on any drawing of boxes and polylines:
// crossings are proper intersections of two segments of different arrows outside every
// box; no arrow passes through a box that is neither its start nor its end; no box
// (a Win or Loss mark too) overlaps another; no text overlaps another; no arrow's label
// overlaps a box. Any drawing's texts keep apart.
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

// The total change of direction along the arrows, in degrees.
double Turning(const std::vector<TPlaneArrow>& arrows);
double Turning(const TMapLayout& layout);

// The room a drawing takes: 10 times the area of the bounding box of its boxes and its
// arrows' points, over the area of its scenarios' boxes.
double Room(const std::vector<TPlaneArrow>& arrows, const std::vector<TPlaneRect>& boxes,
            const std::vector<TPlaneRect>& scenarios);
double Room(const TMapLayout& layout);

// Where the arrows that leave a side of a box do not stand top to bottom as BV, V, TV,
// Ls (a flag's way when set above its way when clear), and where another arrow leaving
// that side stands between a flag's two ways, one line each.
std::vector<std::string> OutOfOrder(const TMapLayout& layout);

// The boxes that overlap another (sharing a border is no overlap), one line a pair.
std::vector<std::string> OverlappingBoxes(const std::vector<TPlaneRect>& boxes);

// What breaks the rules in `layout`, one line each; `measure` gives the texts' widths.
std::vector<std::string> BrokenRules(const TMapLayout& layout, const TMeasureText& measure, int lineHeight);

// How a colour looks to a reader with a colour vision deficiency of full severity, as
// Machado, Oliveira and Fernandes simulate it on linear RGB.
enum class TVision { Normal, Deuteranopia, Protanopia };
TColour AsSeen(TColour colour, TVision vision);

// The CIEDE2000 difference of two sRGB colours (D65), as a reader with normal vision sees them.
double Ciede2000(TColour a, TColour b);

// The contrast ratio of two sRGB colours as the Web Content Accessibility Guidelines
// reckon it: 1 to 21.
double ContrastRatio(TColour a, TColour b);

// The texts of any drawing that overlap another, one line a pair: a text takes its
// measured width, from its size above its baseline to a third of its size below.
std::vector<std::string> OverlappingTexts(const TDrawing& drawing);

}  // namespace tarvik::testing
