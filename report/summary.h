// The lines around the roster: the current scenario with the hex prestige and the army
// value and prestige above it, the kill and loss totals and the tally of results below
// it, and the legend at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gamefiles/efile.h"
#include "report/report_lines.h"

namespace tarvik {

struct THexSums {
    std::int32_t vhSum = 0;
    std::int32_t allHexSum = 0;
};

THexSums SumHexPrestige(const TEFileImage& efile);

// v x percent, kept to signed 32 bits, divided by 100 toward zero.
std::int32_t ScaleByPercent(std::int32_t v, std::int32_t percent);

// The sum of eight kill or loss totals, in signed 32 bits that wrap: the "Total: " figure.
std::int32_t TotalOf(const std::array<std::int32_t, 8>& totals);

// The current scenario's name; a scenario past the 50 names fails the run.
std::string_view CurrentScenarioName(const TEFileImage& efile);

// The report's first line: the current scenario and the prestige of the map's hexes.
void AddScenarioLine(TReportLines& report, const TEFileImage& efile);
// The second line: the army's value and the current prestige.
void AddArmyLine(TReportLines& report, std::int32_t armyValue, const TEFileImage& efile);
// After the roster: an empty line, the kill and loss lines with their totals, an empty
// line and the tally of results.
void AddTotalsLines(TReportLines& report, const TEFileImage& efile);
void AddLegendLines(TReportLines& report);

}  // namespace tarvik
