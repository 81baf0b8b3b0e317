// The campaign map: every scenario that the current one can lead to, visited breadth
// first, with each outcome's figure and destinations, and what the ways to a win offer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"

namespace tarvik {

struct TMapOutcome {
    std::uint16_t figure = 0;
    std::uint16_t primary = kLossMarker;
    std::uint16_t flag = 0;  // 0: unconditional, and `alternative` is not a way
    std::uint16_t alternative = kLossMarker;
    bool flagSetNow = false;  // the flag's byte in this save
    // Its way lies on the best way, that of most outcome prestige to a win when there is
    // a way and no loop (where ways tie, at each scenario the first outcome in BV, V, TV,
    // Ls, a flag's primary way before its alternative): its primary, or its alternative.
    bool bestPrimary = false, bestAlternative = false;

    bool Branches() const { return flag != 0; }
    // The destination the campaign takes now.
    std::uint16_t TakenNow() const { return !Branches() || flagSetNow ? primary : alternative; }
};

struct TMapScenario {
    std::uint16_t number = 0;
    std::string title;
    std::uint16_t cap = 0;
    std::size_t distance = 0;  // outcomes from the current scenario on the shortest way here
    std::array<TMapOutcome, scenario_record::kOutcomes> outcomes{};
};

struct TCampaignMap {
    std::vector<TMapScenario> scenarios;  // in the order visited; the current one first
    // The fewest scenarios played after the current one on a way to a win; none when no
    // way leads to a win.
    std::optional<std::size_t> fewestToWin;
    // On a way to a win lies a scenario that can be reached again from itself.
    bool canLoop = false;
    // The greatest sum of outcome figures on a way to a win, when there is a way and no loop.
    std::int64_t mostPrestige = 0;

    // The index in `scenarios` of scenario s, or scenarios.size() when it was not visited.
    std::size_t IndexOf(std::uint16_t s) const;
};

// Visits the campaign from the e-file's current scenario and reads every visited
// scenario's record and title. Throws TRunError naming the scenario when one of them is
// past the 50 records or the file, or has no usable text.
TCampaignMap BuildCampaignMap(const TCampaignImage& campaign, const TEFileImage& efile, TTextList& scenarioText,
                              TFileSource& files);

// The map as single-byte text, every line followed by CR LF.
std::string CampaignMapText(const TCampaignMap& map);

}  // namespace tarvik
