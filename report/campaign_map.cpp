#include "report/campaign_map.h"

#include <algorithm>
#include <functional>

#include "gamefiles/run_error.h"
#include "report/report_lines.h"

namespace tarvik {

namespace R = scenario_record;

namespace {

bool IsEndMarker(std::uint16_t destination)
{
    return destination == kWinMarker || destination == kLossMarker;
}

// A scenario waiting in the visit's queue, with the outcome that first led to it.
struct TArrival {
    std::uint16_t number;
    std::size_t distance;
    std::uint16_t from;
    std::size_t outcome;
};

std::string WhyVisited(const TArrival& arrival)
{
    if (arrival.distance == 0)
        return "the current scenario";
    return std::string("the scenario that ") + kOutcomeTags[arrival.outcome] + " of scenario " +
           std::to_string(arrival.from) + " leads to";
}

TMapScenario VisitScenario(const TCampaignImage& campaign, const TEFileImage& efile, const TArrival& arrival,
                           TTextList& scenarioText, TFileSource& files)
{
    const TScenarioFields fields = ReadScenarioFields(campaign, arrival.number, WhyVisited(arrival));
    TMapScenario scenario;
    scenario.number = arrival.number;
    scenario.distance = arrival.distance;
    // The title as the report reads it; a file that cannot be read names the scenario.
    scenario.title = ScenarioTitle(campaign, arrival.number, scenarioText, files,
                                   "the text of scenario " + std::to_string(arrival.number));
    scenario.cap = fields.cap;
    for (std::size_t k = 0; k < R::kOutcomes; ++k) {
        TMapOutcome& outcome = scenario.outcomes[k];
        outcome.figure = fields.figures[k];
        outcome.primary = fields.branches[k].primary;
        outcome.flag = fields.branches[k].flag;
        outcome.alternative = fields.branches[k].alternative;
        outcome.flagSetNow = outcome.flag != 0 && efile.FlagSet(outcome.flag);
    }
    return scenario;
}

// Calls `visit(destination)` for each way on from an outcome: its primary, and its
// alternative when a flag chooses between them.
template <typename TVisit>
void ForEachDestination(const TMapOutcome& outcome, TVisit&& visit)
{
    visit(outcome.primary);
    if (outcome.Branches())
        visit(outcome.alternative);
}

// The fewest scenarios to a win, whether a loop lies on a way to a win, and the most
// prestige on one. Visited scenarios are fewer than 50, so a table of all pairs is small.
void MeasureWaysToWin(TCampaignMap& map)
{
    const std::size_t count = map.scenarios.size();
    std::vector<std::vector<bool>> leadsTo(count, std::vector<bool>(count, false));
    std::vector<bool> winsAtOnce(count, false);
    for (std::size_t i = 0; i < count; ++i)
        for (const TMapOutcome& outcome : map.scenarios[i].outcomes)
            ForEachDestination(outcome, [&](std::uint16_t destination) {
                if (destination == kWinMarker)
                    winsAtOnce[i] = true;
                else if (destination != kLossMarker)
                    leadsTo[i][map.IndexOf(destination)] = true;
            });

    for (std::size_t i = 0; i < count; ++i)
        if (winsAtOnce[i] && (!map.fewestToWin || map.scenarios[i].distance < *map.fewestToWin))
            map.fewestToWin = map.scenarios[i].distance;
    if (!map.fewestToWin)
        return;

    // reaches(i, j): a way of one or more outcomes leads from scenario i to scenario j
    // (Warshall's closure, each scenario's row of bits 64 at a time).
    const std::size_t words = (count + 63) / 64;
    std::vector<std::uint64_t> rows(count * words, 0);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = 0; j < count; ++j)
            if (leadsTo[i][j])
                rows[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
    const auto reaches = [&](std::size_t i, std::size_t j) { return (rows[i * words + j / 64] >> (j % 64)) & 1; };
    for (std::size_t via = 0; via < count; ++via)
        for (std::size_t i = 0; i < count; ++i)
            if (reaches(i, via))
                for (std::size_t w = 0; w < words; ++w)
                    rows[i * words + w] |= rows[via * words + w];
    // Every visited scenario is reached from the current one; those that reach a win lie
    // on a way to one, and so does every scenario of a loop through one of them.
    std::vector<bool> onAWay(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        onAWay[i] = winsAtOnce[i];
        for (std::size_t j = 0; j < count && !onAWay[i]; ++j)
            onAWay[i] = reaches(i, j) && winsAtOnce[j];
        if (onAWay[i] && reaches(i, i))
            map.canLoop = true;
    }
    if (map.canLoop)
        return;

    // No loop on a way to a win: the ways through scenarios on one form a graph without
    // cycles, and the most any of them pays is found from the end backwards.
    std::vector<std::optional<std::int64_t>> most(count);
    const std::function<std::int64_t(std::size_t)> mostFrom = [&](std::size_t i) -> std::int64_t {
        if (most[i])
            return *most[i];
        std::int64_t best = 0;
        bool any = false;
        for (const TMapOutcome& outcome : map.scenarios[i].outcomes)
            ForEachDestination(outcome, [&](std::uint16_t destination) {
                std::int64_t sum = 0;
                if (destination == kWinMarker) {
                    sum = outcome.figure;
                } else if (destination != kLossMarker && onAWay[map.IndexOf(destination)]) {
                    sum = outcome.figure + mostFrom(map.IndexOf(destination));
                } else {
                    return;
                }
                if (!any || sum > best)
                    best = sum;
                any = true;
            });
        most[i] = best;
        return best;
    };
    map.mostPrestige = mostFrom(0);
    // The best way, from the current scenario: at each, the first way that pays the most.
    for (std::size_t i = 0, steps = 0; steps < count; ++steps) {
        bool found = false, won = false;
        std::size_t next = 0;
        for (TMapOutcome& outcome : map.scenarios[i].outcomes) {
            for (const bool alternative : {false, true}) {
                if (found || (alternative && !outcome.Branches()))
                    continue;
                const std::uint16_t destination = alternative ? outcome.alternative : outcome.primary;
                const bool wins = destination == kWinMarker;
                if (!wins && (destination == kLossMarker || !onAWay[map.IndexOf(destination)]))
                    continue;
                const std::int64_t sum = outcome.figure + (wins ? 0 : mostFrom(map.IndexOf(destination)));
                if (sum != *most[i])
                    continue;
                (alternative ? outcome.bestAlternative : outcome.bestPrimary) = true;
                found = true;
                won = wins;
                next = wins ? 0 : map.IndexOf(destination);
            }
        }
        if (!found || won)
            break;
        i = next;
    }
}

void PutDestination(TReportLines& text, const TCampaignMap& map, std::uint16_t destination)
{
    if (destination == kWinMarker)
        text.Put("Win");
    else if (destination == kLossMarker)
        text.Put("Loss");
    else
        text.PutNumber(destination).Put(" ").PutName(map.scenarios[map.IndexOf(destination)].title);
}

}  // namespace

std::size_t TCampaignMap::IndexOf(std::uint16_t s) const
{
    const auto found = std::find_if(scenarios.begin(), scenarios.end(),
                                    [s](const TMapScenario& scenario) { return scenario.number == s; });
    return static_cast<std::size_t>(found - scenarios.begin());
}

TCampaignMap BuildCampaignMap(const TCampaignImage& campaign, const TEFileImage& efile, TTextList& scenarioText,
                              TFileSource& files)
{
    TCampaignMap map;
    std::vector<TArrival> queue = {{efile.Scenario(), 0, 0, 0}};
    std::vector<bool> seen(65536, false);
    seen[efile.Scenario()] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const TArrival arrival = queue[next];
        map.scenarios.push_back(VisitScenario(campaign, efile, arrival, scenarioText, files));
        const TMapScenario& scenario = map.scenarios.back();
        for (std::size_t k = 0; k < R::kOutcomes; ++k)
            ForEachDestination(scenario.outcomes[k], [&](std::uint16_t destination) {
                if (IsEndMarker(destination) || seen[destination])
                    return;
                seen[destination] = true;
                queue.push_back({destination, arrival.distance + 1, scenario.number, k});
            });
    }
    MeasureWaysToWin(map);
    return map;
}

std::string CampaignMapText(const TCampaignMap& map)
{
    TReportLines text(4096);
    const TMapScenario& current = map.scenarios.front();
    text.Put("Campaign map from scenario ").PutNumber(current.number).Put(": ").PutName(current.title);
    text.EndLine();
    text.EndLine();

    for (const TMapScenario& scenario : map.scenarios) {
        text.PutNumber(scenario.number).Put(": ").PutName(scenario.title).Put("; cap ").PutNumber(scenario.cap);
        text.EndLine();
        for (std::size_t k = 0; k < R::kOutcomes; ++k) {
            const TMapOutcome& outcome = scenario.outcomes[k];
            text.Put("  ").Put(kOutcomeTags[k]).Put(": ").PutNumber(outcome.figure).Put(" -> ");
            if (outcome.Branches()) {
                text.Put("if flag ").PutNumber(outcome.flag).Put(": ");
                PutDestination(text, map, outcome.primary);
                text.Put(", else ");
                PutDestination(text, map, outcome.alternative);
                text.Put(outcome.flagSetNow ? " (set now)" : " (clear now)");
            } else {
                PutDestination(text, map, outcome.primary);
            }
            text.EndLine();
        }
        text.EndLine();
    }

    text.Put("Scenarios ahead: ").PutNumber(map.scenarios.size() - 1);
    text.EndLine();
    text.Put("Fewest scenarios still to play for a win: ");
    if (!map.fewestToWin) {
        text.Put("none");
        text.EndLine();
        return std::string(text.Text());
    }
    text.PutNumber(*map.fewestToWin);
    text.EndLine();
    text.Put("Most outcome prestige on a way to a win: ");
    if (map.canLoop)
        text.Put("no limit, the campaign can loop");
    else
        text.PutNumber(map.mostPrestige);
    text.EndLine();
    return std::string(text.Text());
}

}  // namespace tarvik
