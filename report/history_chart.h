// The history's chart: the saves of one campaign in the order of play, prestige and the
// army's value as two lines on the left scale, killed and lost as two more on the right
// scale, each line with its own colour, dashes and marker, the saves' order numbers
// along the bottom over bands of their scenarios, and a legend; laid out as one drawing
// for a width, and the save nearest a place along it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/drawing.h"
#include "report/geometry.h"

namespace tarvik {

// One save's figures as the chart plots them.
struct THistoryPoint {
    std::uint16_t scenario = 0;
    std::int64_t prestige = 0;
    std::int64_t armyValue = 0;
    std::int64_t killed = 0;
    std::int64_t lost = 0;
    std::string save{};          // the save's name as the history's Save column shows it (UTF-8)
    std::string scenarioName{};  // the scenario's name as the history shows it (UTF-8)
};

struct THistoryChartData {
    std::string campaign;               // the campaign file's name as the block's header spells it (Windows-1252)
    std::vector<THistoryPoint> points;  // in the order of play
};

// The chart's four lines as the legend names them, and as the drawing's parts name them
// (data-series of the lines and their markers): the first two on the left scale, the
// others on the right.
inline constexpr std::array<std::string_view, 4> kHistorySeriesTitles = {"Prestige", "Army value", "Killed", "Lost"};
inline constexpr std::array<std::string_view, 4> kHistorySeriesNames = {"prestige", "army", "killed", "lost"};

// The chart is never wider: more saves stand closer instead.
inline constexpr int kHistoryChartMostWidth = 1600;

// Saves at least this far apart each have their markers; closer, only the labelled ones.
inline constexpr int kHistoryMarkedSpacing = 8;

// A chart laid out: the drawing, the plot's area (the scales' span) and each save's
// place along it, in the order of play.
struct THistoryChart {
    TDrawing drawing;
    TRect plot;
    std::vector<int> saveX;
};

// The chart `width` pixels wide, or as wide as its texts need where that is more (never
// more than kHistoryChartMostWidth: a title too long is cut). `measure` gives a text's
// width and `line` the texts' size and baseline (the window's font, or DejaVu Sans for
// the saved SVG). A chart of no point is its frame, its legend and its title.
THistoryChart LayOutHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line,
                                 int width);

// The width the chart takes of itself: room for its saves, at most kHistoryChartMostWidth.
int HistoryChartWidth(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line);

// The chart at its own width: the picture that is saved.
TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line);

// The save (0 the first) whose place is nearest `x`, when `x` is within half the saves'
// spacing of it; none otherwise, and none in a chart of no save.
std::optional<std::size_t> HistorySaveAt(const THistoryChart& chart, int x);

// What a window shows of save `k` (0 the first) when it is pointed at, UTF-8, three
// lines: "Save 3 of 12: NAME", "Scenario 2: NAME" and "Prestige 1370, army value 2740,
// killed 43, lost 7".
std::string HistoryPointText(const THistoryChartData& data, std::size_t k);

}  // namespace tarvik
