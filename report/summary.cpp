/*
 * Computes and writes the report lines that surround the roster. Each Add function appends whole
 * lines to the report it is given and keeps nothing between calls, so the caller's order of calls
 * is the order of the text. The hex prestige goes from the map cells through SumHexPrestige and
 * then ScaleByPercent, while the kill and loss totals share one line writer and TotalOf.
 */
#include "report/summary.h"

#include <array>
#include <string_view>

#include "gamefiles/run_error.h"

namespace tarvik {

namespace {

constexpr std::array<std::string_view, 8> kKillPrefixes = {"Killed:  AD ", "  ;  AT ", "  ;  ATY ", "  ;  INF ",
                                                           "  ;  REC ",    "  ;  TK ", "  ;  FTR ", "  ;  TB "};
constexpr std::string_view kLossFirstPrefix = "Lost:  AD ";

// The loss line replaces just the first prefix and shares the other seven, so both arrays of
// totals must hold the unit kinds in the order of kKillPrefixes.
void AppendTotalsLines(TReportLines& report, const std::array<std::int32_t, 8>& totals, std::string_view first)
{
    for (std::size_t i = 0; i < totals.size(); ++i)
        report.Put(i == 0 ? first : kKillPrefixes[i]).PutNumber(totals[i]);
    report.EndLine();
    report.Put("Total: ").PutNumber(TotalOf(totals));
    report.EndLine();
}

}  // namespace

std::int32_t TotalOf(const std::array<std::int32_t, 8>& totals)
{
    // Added as unsigned because signed overflow is undefined, while unsigned addition wraps.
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
        // A side other than 0 or 1 owns no VH, so each counted cell is then worth the plain 40.
        const bool vh = efile.side == 0 ? cell.vhOfSide0 : efile.side == 1 ? cell.vhOfSide1 : false;
        std::int32_t x = vh ? 80 : 0;
        std::int32_t h = vh ? x : 40;
        // A VH cell adds 80 to both sums, a plain one 0 and 40. With a weight above 1 these become
        // 160 to both, or 0 and 80.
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
    // 240 at 75 percent gives 18000, then 180. A product past 32 bits wraps: 30000000 at 100
    // percent becomes -1294967296 and returns -12949672.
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

void AddScenarioLine(TReportLines& report, const TEFileImage& efile)
{
    // Looked up before the first Put, so a scenario number out of range throws without leaving
    // half a line.
    const std::string_view scenarioName = CurrentScenarioName(efile);
    const THexSums sums = SumHexPrestige(efile);
    report.Put("Current scenario: ").PutName(scenarioName);
    report.Put("; VH prestige is ").PutNumber(ScaleByPercent(sums.vhSum, efile.prestigePercent));
    report.Put("; All hex prestige is ").PutNumber(ScaleByPercent(sums.allHexSum, efile.prestigePercent));
    report.EndLine();
}

void AddArmyLine(TReportLines& report, std::int32_t armyValue, const TEFileImage& efile)
{
    report.Put("Total army value ").PutNumber(armyValue);
    report.Put(" Current prestige is ").PutNumber(efile.prestige);
    report.EndLine();
}

void AddTotalsLines(TReportLines& report, const TEFileImage& efile)
{
    report.EndLine();
    AppendTotalsLines(report, efile.killedTotals, kKillPrefixes[0]);
    AppendTotalsLines(report, efile.lostTotals, kLossFirstPrefix);
    report.EndLine();
    static constexpr std::array<std::string_view, 4> kTallies = {"BV ", "V ", "TV ", "L "};
    for (std::size_t i = 0; i < kTallies.size(); ++i) {
        report.Put(kTallies[i]).PutNumber(efile.resultCounts[i]);
        report.EndLine();
    }
}

void AddLegendLines(TReportLines& report)
{
    report.EndLine();
    report.AppendLine("* <- original core or experienced prototype");
    report.AppendLine("*** <- inexperienced core or new prototype");
    report.AppendLine("pp <- prestige points");
}

}  // namespace tarvik
