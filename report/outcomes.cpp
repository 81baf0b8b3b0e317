/*
 * Writes where the campaign leads after each outcome and what the remaining turns pay.
 * AddOutcomeLines asks NextScenario for each tag: a loss or win marker becomes a word, while a
 * scenario number gets its figure, title and cap. RemainingTurnPrestige supplies the sum that
 * ScaleByPercent turns into the line's last field.
 */
#include "report/outcomes.h"

#include <string_view>

#include "gamefiles/run_error.h"
#include "report/summary.h"

namespace tarvik {

std::int32_t RemainingTurnPrestige(std::uint8_t limit, const TEFileImage& efile)
{
    const long long first = static_cast<long long>(efile.currentTurn) + 1;
    std::int32_t sum = 0;
    // With currentTurn 10 and limit 12 this adds turns 11 and 12; a limit already reached gives 0.
    for (long long t = first; t <= limit && t <= efile_layout::kLastTurn; ++t)
        sum += efile.TurnPrestige(static_cast<std::size_t>(t));
    return sum;
}

void AddOutcomeLines(TReportLines& report, const TCampaignImage& campaign, const TEFileImage& efile,
                     TTextList& scenarioText, TFileSource& files)
{
    const std::uint16_t current = efile.Scenario();
    std::int32_t figure = 0;
    for (std::size_t k = 0; k < kOutcomeTags.size(); ++k) {
        const std::uint16_t next = NextScenario(campaign, current, k, efile);
        report.Put(kOutcomeTags[k]).Put(": ");
        // The markers are tested first because neither stands for a scenario with a title.
        if (next == kLossMarker) {
            report.Put("Loss");
        } else if (next == kWinMarker) {
            report.Put("Win");
        } else {
            const std::string_view title = ScenarioTitle(campaign, next, scenarioText, files);
            report.PutNumber(OutcomeFigure(campaign, current, k));
            report.Put("; ").PutName(title);
            report.Put("; cap ").PutNumber(Cap(campaign, next));
        }
        // The Ls line has no turn limit of its own: it carries the TV line's figure.
        if (k < efile.turnLimits.size())
            figure = ScaleByPercent(RemainingTurnPrestige(efile.turnLimits[k], efile), efile.prestigePercent);
        report.Put("; turn prestige: ").PutNumber(figure);
        report.EndLine();
    }
}

}  // namespace tarvik
