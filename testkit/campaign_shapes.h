// Campaigns shaped as published ones: a main road of scenarios, bonus scenarios and
// skips ahead behind a BV (often behind a flag), side roads after a TV that rejoin the
// main road, and losses that end the campaign or, rarely, fall back. The map's tests,
// the check against the reference layered drawing and the screenshots use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/campaign_map.h"
#include "testkit/game_writer.h"

namespace tarvik::writer {

// The small game whose campaign is shaped by `seed`, of `scenarios` scenarios (8 to 40
// when 0: chosen by the seed); the save stands at scenario 0. Scenario s is "S<s>.SCN".
TSmallGame ShapedCampaignGame(std::uint32_t seed, std::size_t scenarios = 0);

// That game's campaign map, built as the map run builds it.
TCampaignMap ShapedCampaignMap(std::uint32_t seed, std::size_t scenarios = 0);

// The demo game's campaign map, built as the map run builds it.
TCampaignMap DemoCampaignMap();

// The pictures whose SVG bytes the tests hold fixed: the demo game's map, the README's
// campaign of 20 scenarios and a larger one, each with the name of its file.
struct TPinnedMapPicture {
    std::string file;
    TCampaignMap map;
};
std::vector<TPinnedMapPicture> PinnedMapPictures();

}  // namespace tarvik::writer
