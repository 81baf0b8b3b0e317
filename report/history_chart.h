// The history's chart: the saves of one campaign in the order of play, prestige and the
// army's value as two lines on the left scale, killed and lost as two more on the right
// scale, each save a point labelled with its scenario's number, and a legend; laid out
// as one drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "report/campaign_layout.h"
#include "report/drawing.h"

namespace tarvik {

// One save's figures as the chart plots them.
struct THistoryPoint {
    std::uint16_t scenario = 0;
    std::int64_t prestige = 0;
    std::int64_t armyValue = 0;
    std::int64_t killed = 0;
    std::int64_t lost = 0;
};

struct THistoryChartData {
    std::string campaign;               // the campaign file's name as the block's header spells it (Windows-1252)
    std::vector<THistoryPoint> points;  // in the order of play
};

// The chart's four lines as the legend names them, and their names in the drawing: the
// first two on the left scale, the others on the right. The axes are named "left-axis",
// "right-axis" and "save-axis"; a tick's label, a save's label and a legend's text name
// what they label (`of`), the title lies in "chart", the plot's area is "plot".
inline constexpr std::array<std::string_view, 4> kHistoryLineTitles = {"Prestige", "Army value", "Killed", "Lost"};
inline constexpr std::array<std::string_view, 4> kHistoryLineNames = {"prestige", "army-value", "killed", "lost"};

// The chart of `data`; `measure` gives a text's width and `line` the texts' size and
// baseline (the window's font, or DejaVu Sans for the saved SVG). A chart of no point
// is its frame, its legend and its title.
TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line);

}  // namespace tarvik
