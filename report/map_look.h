// The campaign map's look: the styles of its boxes, marks and arrows, its legend, the
// zoom steps of its windows, the metrics of the saved picture, and the
// drawing made from a layout.
#pragma once

#include <string_view>
#include <vector>

#include "report/campaign_layout.h"
#include "report/drawing.h"
#include "report/picture_text.h"

namespace tarvik {

inline constexpr std::string_view kMapLegend =
    "A flag's two ways: solid when it is set, dashed when it is clear; brown and thick: the way it takes now.";

inline constexpr double kMapZoomStep = 1.25;
inline constexpr double kMapLeastZoom = 0.25;
inline constexpr double kMapMostZoom = 4.0;

// The zoom a map window opens at: the one that shows the whole picture in a view of
// that size, at most actual size and not below half size, rounded down to a zoom step
// (a power of kMapZoomStep).
double OpeningZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

// The zoom of a window's Whole Picture: the largest at which the whole picture fits a
// view of that size, at most actual size and not below kMapLeastZoom.
double WholePictureZoom(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight);

// Where a view of that size scrolled to at `zoom` (its top left corner, in zoomed pixels)
// shows the current scenario's box: from the left edge, the box in the middle of the
// view's height where the picture allows.
TPoint OpeningScroll(const TMapLayout& layout, double zoom, int viewWidth,
                     int viewHeight);  // the picture's texts, at actual size

// The saved picture's metrics: lines of DejaVu Sans at kPictureTextPixels (DejaVuLineHeight).
TLayoutMetrics MapMetrics();

TStyle BoxStyle(const TLayoutBox& box);
TStyle ArrowStyle(const TLayoutArrow& arrow);
TStyle TextStyle(const TLayoutArrow* labelOf = nullptr);
// The band under the best way's arrows, for texts of that line.
TStyle BestWayStyle(const TTextLine& line);

// Each colour that tells one of the picture's meanings, with that meaning.
struct TMapColour {
    std::string_view meaning;
    TColour colour;
};
std::vector<TMapColour> MapPalette();

// A box's name in the drawing: "s12" for scenario 12; a mark "Win" or "Loss" when the
// map has one of each, else "Win.s12.BV" (the outcome it ends).
std::string BoxName(const TMapLayout& layout, std::size_t box);

// The layout as a drawing: the best way's band, arrows and their heads (`headLength`
// long for a line of one pixel, longer for a thicker one), then boxes (a Win mark's
// frame double), then texts, then the legend below; `measure` gives the texts' widths
// (as they were laid out) and `line` their size and baseline.
TDrawing DrawCampaignMap(const TMapLayout& layout, const TMeasureText& measure, const TTextLine& line,
                         int headLength = 8);

}  // namespace tarvik
