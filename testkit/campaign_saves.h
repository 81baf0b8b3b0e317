// Installations that hold many saves of a campaign, each its own turn, prestige and
// results: for the history's tests and its benchmark.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/game_writer.h"

namespace tarvik::writer {

// What a save changes of the game's e-file.
struct TCampaignSave {
    std::string path;  // in the game folder, such as "SAVE/R01.SAV"
    std::uint16_t scenario = 0;
    std::uint16_t currentTurn = 1;
    std::uint16_t prestige = 1000;
    std::array<std::uint16_t, 4> resultCounts{};
    std::int32_t killedAd = 0;     // the first of the kill totals
    std::int32_t lostInf = 0;      // the fourth of the loss totals
    std::string campaignFile;      // empty: the game's own
    bool noCoreUnits = false;      // every unit left off the roster
    std::size_t units = SIZE_MAX;  // how many of the game's units the save keeps
};

// The e-file of `game` changed as `save` says.
TEFile CampaignSaveEFile(const TSmallGame& game, const TCampaignSave& save);

// The installation of `game` without its own save, with one e-file per save (and the
// campaign file under every name a save gives it).
TInstallation CampaignSaves(const TSmallGame& game, const std::vector<TCampaignSave>& saves);

// A league's folder: `count` saves SAVE/L0000.SAV, SAVE/L0001.SAV, ... of one
// installation with up to `units` core units each, in all stages of a campaign of three
// scenarios, over an equipment database of `equipment` records. The army grows from half
// of the units in the first save to all of them in the last.
TInstallation LeagueSaves(std::size_t count, std::size_t units, std::size_t equipment);

// A campaign's story in 12 saves, SAVE/STORY01.SAV to SAVE/STORY12.SAV, one at the start
// of each scenario played on a road through a made-up campaign of 14 scenarios: prestige
// up and down, the army growing, kills and losses adding up.
TInstallation StorySaves();

}  // namespace tarvik::writer
