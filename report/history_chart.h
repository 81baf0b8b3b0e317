// The history's chart: the saves of one campaign in the order of play, prestige and the
// army's value as two lines on the left scale, killed and lost as two more on the right
// scale, each save a point labelled with its scenario's number, and a legend; laid out
// as one drawing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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
    std::string campaign;  // the campaign file's name as the block's header spells it (Windows-1252)
    std::vector<THistoryPoint> points;  // in the order of play
};

// The chart of `data`; `measure` gives a text's width and `line` the texts' size and
// baseline (the window's font, or DejaVu Sans for the saved SVG). A chart of no point
// is its frame, its legend and the campaign's name.
TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line);

}  // namespace tarvik
