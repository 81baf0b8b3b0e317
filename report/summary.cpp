#include "report/summary.h"

#include <array>
#include <string_view>

#include "gamefiles/run_error.h"
#include "report/line_text.h"

namespace tarvik {

namespace {

constexpr std::array<std::string_view, 8> kKillPrefixes = {"Killed:  AD ", "  ;  AT ", "  ;  ATY ", "  ;  INF ",
                                                           "  ;  REC ",    "  ;  TK ", "  ;  FTR ", "  ;  TB "};
constexpr std::string_view kLossFirstPrefix = "Lost:  AD ";

void AppendTotalsLines(TReportLines& report, const std::array<std::int32_t, 8>& totals, std::string_view first,
                       std::string& line)
{
    line.clear();
    for (std::size_t i = 0; i < totals.size(); ++i) {
        line += i == 0 ? first : kKillPrefixes[i];
        AppendNumber(line, totals[i]);
    }
    report.Append(line);
    line.assign("Total: ");
    AppendNumber(line, TotalOf(totals));
    report.Append(line);
}

}  // namespace

std::int32_t TotalOf(const std::array<std::int32_t, 8>& totals)
{
    std::uint32_t sum = 0;
    for (const std::int32_t total : totals)
        sum += static_cast<std::uint32_t>(total);
    return static_cast<std::int32_t>(sum);
}

THexSums SumHexPrestige(const TEFileImage& efile)
{
    THexSums sums;
    for (const THexMapCell& cell : efile.hexCells) {
        if (cell.cellKind <= 1)
            continue;
        const bool vh = efile.side == 0 ? cell.vhOfSide0 : efile.side == 1 ? cell.vhOfSide1 : false;
        std::int32_t x = vh ? 80 : 0;
        std::int32_t h = vh ? x : 40;
        if (cell.cellWeight > 1) {
            x *= 2;
            h *= 2;
        }
        sums.vhSum += x;
        sums.allHexSum += h;
    }
    return sums;
}

std::int32_t ScaleByPercent(std::int32_t v, std::int32_t percent)
{
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(percent));
    return product / 100;
}

std::string_view CurrentScenarioName(const TEFileImage& efile)
{
    const std::uint16_t scenario = efile.Scenario();
    if (scenario >= campaign_state::kScenarioCount)
        throw TRunError(efile.path, AtOffset(efile.ScenarioOffsetInFile()),
                        "the current scenario " + std::to_string(scenario) + " is past the " +
                            std::to_string(campaign_state::kScenarioCount) + " scenarios of a campaign");
    return efile.ScenarioName(scenario);
}

void AddScenarioLine(TReportLines& report, const TEFileImage& efile, std::string& line)
{
    const std::string_view scenarioName = CurrentScenarioName(efile);
    const THexSums sums = SumHexPrestige(efile);
    line.assign("Current scenario: ");
    AppendName(line, scenarioName);
    line += "; VH prestige is ";
    AppendNumber(line, ScaleByPercent(sums.vhSum, efile.prestigePercent));
    line += "; All hex prestige is ";
    AppendNumber(line, ScaleByPercent(sums.allHexSum, efile.prestigePercent));
    report.Append(line);
}

void AddArmyLine(TReportLines& report, std::int32_t armyValue, const TEFileImage& efile, std::string& line)
{
    line.assign("Total army value ");
    AppendNumber(line, armyValue);
    line += " Current prestige is ";
    AppendNumber(line, efile.prestige);
    report.Append(line);
}

void AddTotalsLines(TReportLines& report, const TEFileImage& efile, std::string& line)
{
    report.Append("");
    AppendTotalsLines(report, efile.killedTotals, kKillPrefixes[0], line);
    AppendTotalsLines(report, efile.lostTotals, kLossFirstPrefix, line);
    report.Append("");
    static constexpr std::array<std::string_view, 4> kTallies = {"BV ", "V ", "TV ", "L "};
    for (std::size_t i = 0; i < kTallies.size(); ++i) {
        line.assign(kTallies[i]);
        AppendNumber(line, efile.resultCounts[i]);
        report.Append(line);
    }
}

void AddLegendLines(TReportLines& report)
{
    report.Append("");
    report.Append("* <- original core or experienced prototype");
    report.Append("*** <- inexperienced core or new prototype");
    report.Append("pp <- prestige points");
}

}  // namespace tarvik
