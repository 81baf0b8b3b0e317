#include "testkit/largest_game.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace tarvik::writer {

namespace {

// Unit classes in the order of their display positions.
constexpr std::array<std::uint8_t, 23> kClassAtPosition = {0,  2,  4,  8,  3,  9,  1,  10, 11, 5,  6, 7,
                                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr std::size_t kEquipCount = 10001;
constexpr std::size_t kImage = 100000;
constexpr std::size_t kNameLength = 20;

std::string Numbered(const char* format, unsigned number)
{
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Classes rise with the id, so the key (class position, id) rises with the id alone.
std::uint8_t ClassOfId(std::size_t id)
{
    return kClassAtPosition[id * kClassAtPosition.size() / kEquipCount];
}

// The key rank of unit i: even units take the ranks 0..499 one each, odd units the
// ranks 500..624 four each. Interleaving a low and a high run makes the exchange
// procedure swap on most of its comparisons; the groups of four are equal keys whose
// final order only the exact procedure gives.
std::size_t RankOfUnit(std::size_t i)
{
    return i % 2 == 0 ? i / 2 : 500 + (i / 2) / 4;
}

std::uint16_t IdOfRank(std::size_t rank)
{
    return static_cast<std::uint16_t>(1 + 16 * rank);
}

}  // namespace

std::size_t TLargestGame::ExchangesOfOrdering(const std::vector<std::uint32_t>& keysIn)
{
    std::vector<std::uint32_t> keys = keysIn;
    std::size_t exchanges = 0;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = keys.size() - 1; j > i; --j)
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                ++exchanges;
            }
    return exchanges;
}

TLargestGame TLargestGame::Make()
{
    TLargestGame game;

    // Every id 0..10000, written from the highest down so that placing by id matters.
    for (std::size_t k = 0; k < kEquipCount; ++k) {
        const std::size_t id = kEquipCount - 1 - k;
        const unsigned nation = 1 + static_cast<unsigned>(id % 31);
        game.equipment.push_back({static_cast<std::uint16_t>(id), ClassOfId(id),
                                  static_cast<std::uint8_t>(1 + (id * 7) % 200), 0x80000000u >> nation});
    }
    for (std::size_t id = 0; id < kEquipCount; ++id)
        game.equipNames.push_back(Numbered("Vanguard Type %05u", static_cast<unsigned>(id)));
    for (unsigned n = 1; n <= 31; ++n)
        game.nationNames.push_back(Numbered("Free March of Tarn %02u", n));

    TEFile& e = game.efile;
    e.turnLimits = {120, 150, 185};
    e.currentTurn = 3;
    for (int t = 1; t <= 185; ++t)
        e.turnPrestige[t] = static_cast<std::uint16_t>(100 + t);
    e.side = 0;
    for (std::size_t c = 0; c < 1800; ++c)
        e.hexCells.push_back({c, static_cast<std::uint8_t>((c % 8) << 5), static_cast<std::uint8_t>(c % 16),
                              static_cast<std::uint8_t>(c % 3 == 0   ? 0x0E
                                                        : c % 3 == 1 ? 0x70
                                                                     : 0x00)});
    e.prestige = 54321;
    e.prestigePercent = 115;
    for (std::size_t n = 0; n < 60; ++n)
        e.abilityNumbers[n] = static_cast<std::uint8_t>((n + 1) % 35);
    e.killedTotals = {31, 402, 77, 1290, 56, 388, 145, 62};
    e.lostTotals = {4, 37, 12, 208, 19, 51, 23, 8};
    e.resultCounts = {12, 9, 5, 3};

    // The image ends at 100000: what the units and the campaign state leave goes to
    // names of 20 characters, shared between the two sections.
    const std::size_t room = kImage - 23304 - 6 - 65 * kUnits - 10649;
    const std::size_t names = room / (4 + kNameLength);
    for (std::size_t k = 0; k < names; ++k) {
        if (k % 2 == 0)
            e.names1.push_back(Numbered("Storm Company %06u", static_cast<unsigned>(k / 2)));
        else
            e.names2.push_back(Numbered("Iron Battalion %05u", static_cast<unsigned>(k / 2)));
    }

    for (std::size_t i = 0; i < kUnits; ++i) {
        TUnitRecord u;
        u.equipId = IdOfRank(RankOfUnit(i));
        u.flags1 = i % 3 == 0 ? 0x02 : i % 3 == 1 ? 0x04 : 0x00;
        if (i % 9 == 0)
            u.flags1 |= 0x10;  // starred
        u.nameSlot = static_cast<std::uint16_t>(i % 3 == 0 ? i % e.names2.size() : i % e.names1.size());
        u.transportId = i % 2 == 1 ? static_cast<std::uint16_t>(10000 - i % 50) : 0;
        u.experience = i % 18 == 0 ? 0 : static_cast<std::uint16_t>((i * 37) % 600);
        u.abilityRecord = static_cast<std::uint8_t>(i % 61);
        u.strength = static_cast<std::uint8_t>(1 + i % 15);
        u.overStrength = static_cast<std::uint8_t>(5 + i % 12);
        for (std::size_t k = 0; k < 8; ++k)
            u.kills[k] = static_cast<std::uint8_t>((i * (k + 3)) % 7);
        e.units.push_back(u);
    }

    e.scenario = 10;
    e.campaignFile = "LARGEST.CAM";
    e.flags[5] = 1;  // flag 6 stays clear
    for (std::size_t s = 0; s < 50; ++s) {
        std::string name = Numbered("Operation %02u: ", static_cast<unsigned>(s));
        while (name.size() < 200)
            name += "the long march over the hills of Tarn ";
        name.resize(200);
        e.scenarioNames[s] = name;
    }
    e.trailingBytes = kImage - CampaignStateOffset(e) - 10649;

    for (std::size_t s = 0; s < 50; ++s) {
        TScenario scenario;
        scenario.cap = static_cast<std::uint16_t>(1000 + 37 * s);
        scenario.fileName = Numbered("TARN_CAMPAIGN_%02u.SCN", static_cast<unsigned>(s));
        scenario.figures = {static_cast<std::uint16_t>(900 + s), static_cast<std::uint16_t>(600 + s),
                            static_cast<std::uint16_t>(300 + s), static_cast<std::uint16_t>(s)};
        const auto next = [s](std::size_t step) { return static_cast<std::uint16_t>((s + step) % 50); };
        // BV unconditional; V through the set flag 5; TV through the clear flag 6; Ls
        // unconditional: every outcome leads to a scenario.
        scenario.branches = {TBranch{next(1), 0, 255}, TBranch{next(2), 5, 254}, TBranch{255, 6, next(3)},
                             TBranch{next(4), 0, 255}};
        game.scenarios.push_back(scenario);
        game.scenarioFiles.push_back(Numbered("TARN_CAMPAIGN_%02u.txt", static_cast<unsigned>(s)));
        game.scenarioTitles.push_back(Numbered("The Tarn Campaign, Chapter %02u", static_cast<unsigned>(s)));
    }

    if (CampaignStateOffset(e) + 10649 + e.trailingBytes != kImage)
        throw std::logic_error("the largest e-file does not end at 100000 bytes");
    return game;
}

TInstallation TLargestGame::Install() const
{
    TInstallation installation;
    installation.Put("equip97.eqp", EquipFile(equipment));
    installation.Put("equip97.txt", TextFile(equipNames));
    installation.Put("gui97.txt", TextFile(nationNames));
    TFileBytes campaign = CampaignFile(scenarios);
    campaign.resize(44 + 50 * 636 + 100, 0);  // the image's capacity, its last 100 bytes included
    installation.Put("SCENARIO/" + efile.campaignFile, std::move(campaign));
    for (std::size_t s = 0; s < scenarios.size(); ++s)
        installation.PutText("SCENARIO/" + scenarioFiles[s],
                             scenarioTitles[s] + "\r\nA made-up battle of the largest campaign.\r\n");
    installation.Put(kEFile, EFile(efile));
    return installation;
}

}  // namespace tarvik::writer
