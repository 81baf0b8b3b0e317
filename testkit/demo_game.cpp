/*
 * Builds a made-up game in memory: equipment, nations, a campaign of five scenarios and a saved
 * game that stands in the third, then stores the encoded files by path in a TInstallation. The
 * tables refer to one another by number: units to equipment ids, ids to positions in the name
 * list, branches to scenario indexes. A change in one table may therefore need a change in
 * another. It takes no input and writes nothing to disk, so each call gives the same bytes.
 */
#include "testkit/demo_game.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::writer {

TInstallation DemoGame()
{
    // The name at position n belongs to equipment id n, and position 0 is taken by "(none)", so 16
    // records need 17 names. \xE4 is one byte; the character after such an escape must not be a
    // hex digit, or it would become part of it.
    const std::vector<std::string> equipNames = {"(none)",       "Fusilier Squad", "Grenzer Rifles",   "Lancer Mk2",
                                                 "Bastion IV",   "Hauler 3t",      "Kestrel Scout",    "Mortar Team 81",
                                                 "Field Gun 75", "Skyguard 40",    "Harrier F.2",      "Stormcrow B",
                                                 "Pike AT Gun",  "Tractor Mk1",    "Jaeger R\xE4uber", "Sappers",
                                                 "Ridge Bunker"};
    // id, class, cost, nation mask: 1 Ardovia, 2 Brennmark, 3 Calvonia, 7 Norvik.
    const std::vector<TEquip> equipment = {
        {1, 1, 12, 0x40000000}, {2, 1, 14, 0x20000000},   {3, 2, 28, 0x40000000},   {4, 2, 36, 0x10000000},
        {5, 7, 4, 0x40000000},  {6, 3, 18, 0x20000000},   {7, 8, 16, 0x01000000},   {8, 8, 22, 0x40000000},
        {9, 9, 20, 0x20000000}, {10, 10, 40, 0x40000000}, {11, 11, 44, 0x01000000}, {12, 4, 19, 0x10000000},
        {13, 7, 3, 0x20000000}, {14, 1, 17, 0x01000000},  {15, 1, 11, 0x40000000},  {16, 6, 0, 0x4FFFFFFF},
    };
    // Nation n, counted from 1, has bit 31 - n in the masks above: Ardovia has bit 30, 0x40000000,
    // and Norvik, the seventh, bit 24, 0x01000000.
    const std::vector<std::string> nations = {"Ardovia", "Brennmark", "Calvonia", "Dorsland",
                                              "Essara",  "Falkreich", "Norvik"};

    TEFile e;
    e.turnLimits = {14, 17, 20};
    e.currentTurn = 11;
    // Runs up to the largest turn limit, 20; turn 1 gets 30 and turn 20 gets 125.
    for (int t = 1; t <= 20; ++t)
        e.turnPrestige[t] = static_cast<std::uint16_t>(25 + 5 * t);
    e.prestige = 2840;
    e.prestigePercent = 120;
    e.side = 0;
    // The last index is 59 * 17 = 1003, within the 1800 cells. The cycles of 3, 4 and 5 share no
    // factor, so each of the 12 pairs of byte0 and byte1 occurs once with 0x02 in byte2 and four
    // times without.
    for (std::size_t i = 0; i < 60; ++i)
        e.hexCells.push_back({i * 17, static_cast<std::uint8_t>(0x40 + (i % 3) * 0x20),
                              static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(i % 5 == 0 ? 0x02 : 0)});
    e.abilityNumbers[0] = 4;   // Tank Killer
    e.abilityNumbers[1] = 12;  // First Strike
    e.abilityNumbers[2] = 26;  // Street Fighter
    e.abilityNumbers[3] = 7;   // Skilled Interceptor
    e.killedTotals = {3, 7, 2, 41, 5, 12, 4, 1};
    e.lostTotals = {0, 2, 1, 9, 1, 3, 1, 0};
    e.resultCounts = {2, 3, 1, 0};
    e.names1 = {"Iron Watch", "Grey Wolf", "Old Guard", "Night Owls"};
    e.names2 = {"K\xE4the's Own", "Red Fox"};
    // The arguments are all plain numbers, so two swapped ones still compile.
    auto unit = [](std::uint8_t flags1, std::uint16_t slot, std::uint16_t equip, std::uint16_t transport,
                   std::uint16_t experience, std::uint8_t ability, std::uint8_t strength, std::uint8_t over,
                   std::array<std::uint8_t, 8> kills) {
        TUnitRecord u;
        u.flags1 = flags1;
        u.nameSlot = slot;
        u.equipId = equip;
        u.transportId = transport;
        u.experience = experience;
        u.abilityRecord = ability;
        u.strength = strength;
        u.overStrength = over;
        u.kills = kills;
        return u;
    };
    // Ability records count from 1: the second unit, equipment 3 (Lancer Mk2), has record 1, which
    // is abilityNumbers[0], Tank Killer.
    e.units = {
        unit(0x14, 0, 1, 5, 0, 0, 10, 10, {0, 0, 0, 3, 0, 0, 0, 0}),
        unit(0x04, 1, 3, 0, 412, 1, 12, 13, {0, 4, 0, 2, 1, 6, 0, 0}),
        unit(0x12, 0, 14, 13, 233, 3, 10, 10, {0, 0, 1, 9, 0, 0, 0, 0}),
        unit(0x00, 0, 7, 13, 150, 0, 9, 10, {0, 0, 0, 4, 0, 0, 0, 0}),
        unit(0x10, 0, 4, 0, 98, 2, 11, 11, {0, 2, 0, 1, 0, 3, 0, 0}),
        unit(0x00, 0, 10, 0, 305, 4, 10, 10, {0, 0, 0, 0, 0, 0, 4, 1}),
        unit(0x04, 2, 6, 0, 177, 0, 10, 10, {0, 0, 0, 2, 1, 0, 0, 0}),
        unit(0x02, 1, 12, 5, 64, 0, 8, 10, {0, 1, 0, 0, 0, 3, 0, 0}),
        unit(0x00, 0, 2, 0, 12, 0, 10, 10, {}),
        unit(0x04, 3, 11, 0, 260, 0, 10, 10, {0, 0, 0, 0, 0, 0, 0, 0}),
        unit(0x00, 0, 9, 13, 88, 0, 7, 10, {2, 0, 0, 0, 0, 0, 0, 0}),
        unit(0x00, 0, 3, 0, 341, 0, 10, 12, {0, 3, 0, 1, 0, 2, 0, 0}),
    };
    TUnitRecord reserve = unit(0, 0, 15, 0, 0, 0, 10, 10, {});
    reserve.hideMark = 1;  // not on the map: left off the roster
    e.units.push_back(reserve);
    // Counted from 0, so this is Harvest Storm. The campaign file named next must match the path
    // it is stored under below.
    e.scenario = 2;
    e.campaignFile = "BORDERS.CAM";
    e.flags[40] = 1;
    const std::array<std::string, 5> scenarioNames = {"First Crossing", "Mill Road", "Harvest Storm", "Lakes of Tarn",
                                                      "Last Bastion"};
    for (std::size_t s = 0; s < scenarioNames.size(); ++s)
        e.scenarioNames[s] = scenarioNames[s];

    // Scenario 0 keeps its default branches, and no branch below leads back to it.
    std::vector<TScenario> scenarios(5);
    const std::array<std::string, 5> files = {"CROSSING.SCN", "MILLROAD.SCN", "HARVEST.SCN", "TARN.SCN", "BASTION.SCN"};
    const std::array<std::uint16_t, 5> caps = {1000, 1200, 1500, 1800, 2200};
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        scenarios[s].fileName = files[s];
        scenarios[s].cap = caps[s];
    }
    // The current scenario: BV and V lead on (V through a campaign flag), TV to a
    // third road, Ls ends the campaign.
    scenarios[2].figures = {900, 600, 300, 0};
    // A branch is {primary, flag, alternative}, in the order BV, V, TV, loss. V names flag 40,
    // which the save sets above, with scenario 3 as primary and 1 as alternative.
    scenarios[2].branches = {TBranch{4, 0, 255}, TBranch{3, 40, 1}, TBranch{1, 0, 255}, TBranch{255, 0, 255}};
    // The roads ahead, for the campaign map: Mill Road leads on to the lakes or the
    // bastion, the lakes win or lead to the bastion too (TV through a flag that is clear).
    scenarios[1].figures = {500, 300, 100, 0};
    scenarios[1].branches = {TBranch{3, 0, 255}, TBranch{4, 0, 255}, TBranch{255, 0, 255}, TBranch{255, 0, 255}};
    scenarios[3].figures = {800, 400, 200, 0};
    // Flag 41 is not in e.flags, so EFile leaves its byte zero.
    scenarios[3].branches = {TBranch{254, 0, 255}, TBranch{4, 0, 255}, TBranch{4, 41, 255}, TBranch{255, 0, 255}};
    scenarios[4].figures = {1000, 700, 0, 0};
    // No road leads on from the last scenario: BV and V win the campaign (254), TV and a loss end
    // it (255).
    scenarios[4].branches = {TBranch{254, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255}, TBranch{255, 0, 255}};

    TInstallation game;
    game.Put("equip97.eqp", EquipFile(equipment));
    game.Put("equip97.txt", TextFile(equipNames));
    game.Put("gui97.txt", TextFile(nations));
    game.Put("SCENARIO/BORDERS.CAM", CampaignFile(scenarios));
    // The fourth title differs from the save's "Lakes of Tarn", so the two sources can be told
    // apart.
    const std::array<std::string, 5> titles = {"First Crossing", "Mill Road", "Harvest Storm", "The Lakes of Tarn",
                                               "Last Bastion"};
    for (std::size_t s = 0; s < files.size(); ++s) {
        // Drops three characters and keeps the dot: TARN.SCN gives "TARN." and then TARN.txt.
        const std::string base = files[s].substr(0, files[s].size() - 3);
        game.PutText("SCENARIO/" + base + "txt", titles[s] + "\r\nA made-up battle of the demo campaign.\r\n");
    }
    game.Put("SAVE/DEMO01.SAV", EFile(e));
    return game;
}

}  // namespace tarvik::writer
