// The lines around the roster: the current scenario with the hex prestige, the army
// value and prestige, kill and loss totals, the tally of results, and the legend.
#pragma once

#include <cstdint>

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

// The current scenario's name; a scenario past the 50 names fails the run.
std::string_view CurrentScenarioName(const TEFileImage& efile);

void AddSummaryLines(TReportLines& report, std::int32_t armyValue, const TEFileImage& efile, std::string& scratchLine);
void AddLegendLines(TReportLines& report);

}  // namespace tarvik
