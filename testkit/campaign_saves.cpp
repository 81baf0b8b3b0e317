/*
 * Builds installations from one small game and a list of save descriptions. LeagueSaves and
 * StorySaves first change the game itself, then describe each save, and CampaignSaves turns both
 * into files. Each e-file starts as a copy of the game's, so what a description does not carry,
 * such as unit experience, is the same in all saves.
 */
#include "testkit/campaign_saves.h"

#include <algorithm>
#include <array>

namespace tarvik::writer {

TEFile CampaignSaveEFile(const TSmallGame& game, const TCampaignSave& save)
{
    TEFile efile = game.efile;
    efile.scenario = save.scenario;
    efile.currentTurn = save.currentTurn;
    efile.prestige = save.prestige;
    efile.resultCounts = save.resultCounts;
    efile.killedTotals[0] = save.killedAd;
    efile.lostTotals[3] = save.lostInf;
    if (!save.campaignFile.empty())
        efile.campaignFile = save.campaignFile;
    // Only ever shortens the list: the default SIZE_MAX keeps all units, and a number above the
    // game's count adds none.
    if (save.units < efile.units.size())
        efile.units.resize(save.units);
    if (save.noCoreUnits)
        for (TUnitRecord& unit : efile.units)
            unit.flags0 |= unit_flags::kLeftOff;
    return efile;
}

TInstallation CampaignSaves(const TSmallGame& game, const std::vector<TCampaignSave>& saves)
{
    TInstallation installation = game.Install();
    // The small game installs a save of its own, which would otherwise show up among the listed
    // ones.
    installation.files.erase("SAVE/GAME01.SAV");
    const TFileBytes campaign = CampaignFile(game.scenarios);
    for (const TCampaignSave& save : saves) {
        const TEFile efile = CampaignSaveEFile(game, save);
        installation.Put("SCENARIO/" + efile.campaignFile, campaign);
        installation.Put(save.path, EFile(efile));
    }
    return installation;
}

TInstallation LeagueSaves(std::size_t count, std::size_t units, std::size_t equipment)
{
    TSmallGame game = TSmallGame::Make();
    // Entry 0 stands for no equipment, so a name's index equals its id and the ids run from 1 to
    // `equipment` - 1.
    game.equipNames.assign(1, "(none)");
    game.equipment.clear();
    for (std::size_t id = 1; id < equipment; ++id) {
        game.equipNames.push_back("Made-up Type " + std::to_string(id));
        game.equipment.push_back({static_cast<std::uint16_t>(id), static_cast<std::uint8_t>(1 + id % 9),
                                  static_cast<std::uint8_t>(5 + id % 40), 0x40000000u >> (id % 3)});
    }
    game.efile.units.clear();
    for (std::size_t u = 0; u < units; ++u) {
        TUnitRecord unit;
        // Needs at least 2 for `equipment` when there are units, since the modulus is one less.
        // With 11, units 0, 1 and 2 get ids 1, 8 and 5.
        unit.equipId = static_cast<std::uint16_t>(1 + (u * 37) % (equipment - 1));
        unit.strength = 10;
        unit.experience = static_cast<std::uint16_t>(u * 11 % 500);
        unit.kills = {static_cast<std::uint8_t>(u % 7), 0, 0, 0, 0, 0, 0, 0};
        game.efile.units.push_back(unit);
    }
    std::vector<TCampaignSave> saves;
    for (std::size_t k = 0; k < count; ++k) {
        TCampaignSave save;
        // Pads to four digits, 7 giving L0007; the min keeps the subtraction from wrapping below
        // zero for numbers of five digits or more.
        save.path = "SAVE/L" + std::string(4 - std::min<std::size_t>(4, std::to_string(k).size()), '0') +
                    std::to_string(k) + ".SAV";
        save.scenario = static_cast<std::uint16_t>(k % 3 == 2 ? 1 : 0);
        save.currentTurn = static_cast<std::uint16_t>(1 + k % 12);
        // Fits 16 bits up to k = 9247, at 65529; the next would wrap to 0.
        save.prestige = static_cast<std::uint16_t>(800 + 7 * k);
        save.resultCounts = {static_cast<std::uint16_t>(k % 4), static_cast<std::uint16_t>(k % 3), 0, 0};
        save.killedAd = static_cast<std::int32_t>(3 * k);
        save.lostInf = static_cast<std::int32_t>(k / 2);
        // With 20 units and 5 saves this gives 10, 12, 15, 17 and 20. The max avoids dividing by
        // zero for a single save, which gets the starting half.
        save.units = units - units / 2 + (units / 2) * k / std::max<std::size_t>(count - 1, 1);
        saves.push_back(save);
    }
    return CampaignSaves(game, saves);
}

TInstallation StorySaves()
{
    TSmallGame game = TSmallGame::Make();
    game.efile.campaignFile = "IRONVALE.CAM";
    const std::array<std::string, 14> names = {"Frost Gate",     "Alder Ford",   "Marsh Road",   "Grey Bridge",
                                               "Old Mill",       "Harrow Hills", "Kessel Pass",  "Tarn Crossing",
                                               "Birch Woods",    "Coldwater",    "Ravens Reach", "Ironvale",
                                               "The Long Ridge", "Last Light"};
    game.scenarios.assign(names.size(), TScenario{});
    game.scenarioTexts.clear();
    // Scenarios 3 and 7 are left off the road; they get a name and a text but no figures or
    // branches here.
    const std::array<std::uint16_t, 12> road = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13};
    for (std::size_t s = 0; s < names.size(); ++s) {
        const std::string file = "STORY" + std::to_string(s) + ".";
        game.scenarios[s].fileName = file + "SCN";
        game.scenarios[s].cap = 4000;
        game.scenarioTexts[file + "txt"] = names[s] + "\r\nA made-up battle.\r\n";
        game.efile.scenarioNames[s] = names[s];
    }
    for (std::size_t k = 0; k < road.size(); ++k) {
        // The last scenario of the road leads to 254, the winning end; the fourth branch is 255,
        // the loss, all along the road.
        const auto next = static_cast<std::uint8_t>(k + 1 < road.size() ? road[k + 1] : 254);
        game.scenarios[road[k]].figures = {900, 600, 300, 0};
        game.scenarios[road[k]].branches = {TBranch{next, 0, 255}, TBranch{next, 0, 255}, TBranch{next, 0, 255},
                                            TBranch{255, 0, 255}};
    }
    // Costs rise by half, rounded down, plus 2: 10 becomes 17. Anything above 169 would no longer
    // fit the byte.
    for (TEquip& equipment : game.equipment)
        equipment.cost = static_cast<std::uint8_t>(equipment.cost * 3 / 2 + 2);
    game.efile.units.clear();
    for (std::uint16_t u = 0; u < 20; ++u) {
        TUnitRecord unit;
        unit.equipId = static_cast<std::uint16_t>(1 + u % 4);
        unit.strength = 10;
        unit.experience = static_cast<std::uint16_t>(u * 23 % 400);
        game.efile.units.push_back(unit);
    }
    const std::array<std::uint16_t, 12> prestige = {1200, 1450, 1380, 1620, 1910, 1760,
                                                    2140, 2320, 2250, 2610, 2870, 3140};
    const std::array<std::int32_t, 12> killed = {0, 14, 31, 45, 62, 80, 95, 118, 140, 158, 181, 205};
    const std::array<std::int32_t, 12> lost = {0, 2, 5, 9, 11, 16, 18, 23, 27, 30, 34, 39};
    std::vector<TCampaignSave> saves;
    for (std::size_t k = 0; k < road.size(); ++k) {
        TCampaignSave save;
        save.path = std::string("SAVE/STORY") + (k < 9 ? "0" : "") + std::to_string(k + 1) + ".SAV";
        save.scenario = road[k];
        save.prestige = prestige[k];
        const auto played = static_cast<std::uint16_t>(k);
        // The two counts add up to the scenarios played: the eighth save, with k = 7, has 5 and 2.
        save.resultCounts = {static_cast<std::uint16_t>(played - played / 3), static_cast<std::uint16_t>(played / 3), 0,
                             0};
        save.killedAd = killed[k];
        save.lostInf = lost[k];
        save.units = 8 + k;
        saves.push_back(save);
    }
    return CampaignSaves(game, saves);
}

}  // namespace tarvik::writer
