// The four outcome lines (BV, V, TV, Ls): where the campaign goes after each outcome of
// the current scenario, and the prestige of the turns left up to its turn limit.
#pragma once

#include <cstdint>

#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"
#include "report/report_lines.h"

namespace tarvik {

// The prestige of turns currentTurn + 1 .. limit; turns past 185 add nothing.
std::int32_t RemainingTurnPrestige(std::uint8_t limit, const TEFileImage& efile);

// Appends the four outcome lines, each with its turn prestige.
void AddOutcomeLines(TReportLines& report, const TCampaignImage& campaign, const TEFileImage& efile,
                     TTextList& scenarioText, TFileSource& files);

}  // namespace tarvik
