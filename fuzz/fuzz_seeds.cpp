#include "fuzz/fuzz_seeds.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "testkit/demo_game.h"
#include "testkit/game_writer.h"
#include "testkit/largest_game.h"

namespace tarvik::fuzz {

using namespace tarvik::writer;

namespace {

struct TGame {
    std::string name;
    TInstallation installation;
    // Key of the e-file in the installation's files. It is looked up with at(), so a name that was
    // not installed throws.
    std::string efileName;
    // Must match what the e-file was written with, because FuzzSeeds finds the campaign state by
    // counting back from the file's end.
    std::size_t trailingBytes = 16;  // the zero bytes that the writer leaves after the campaign state
};

std::vector<TGame> Games()
{
    std::vector<TGame> games;
    const auto add = [&](const std::string& name, const TSmallGame& game) {
        games.push_back({name, game.Install(), "SAVE/GAME01.SAV"});
    };

    const TSmallGame small = TSmallGame::Make();
    add("small", small);

    // Each variant starts from a fresh copy of `small`, so its changes don't reach the others.
    TSmallGame names = small;  // every name table, starred units, the last ability record
    names.efile.names2 = {"Red Fox", "Night Owls", "A twenty-char name.."};
    names.efile.units[0].flags1 = 0x02;
    names.efile.units[0].nameSlot = 2;
    names.efile.units[2].flags1 = 0x04;
    names.efile.units[2].abilityRecord = 60;
    // Record 60 goes with index 59, as the records are counted from 1.
    names.efile.abilityNumbers[59] = 12;
    names.efile.units[1].experience = 0;
    add("names", names);

    TSmallGame flags = small;  // branches through campaign flags, one set and one clear
    flags.scenarios[0].branches = {TBranch{1, 7, 2}, TBranch{2, 8, 1}, TBranch{254, 0, 255}, TBranch{255, 0, 255}};
    flags.efile.flags[7] = 1;
    add("flags", flags);

    TSmallGame hidden = small;  // no core unit at all
    for (TUnitRecord& unit : hidden.efile.units)
        unit.hideMark = 1;
    add("no-core-units", hidden);

    TSmallGame lineEnds = small;  // lone LF and lone CR line ends, a comma and a quote in names
    lineEnds.equipNames[1] = "Rifle, \"Old\" Squad";
    // Installed first, then the two lists are put again with their own line ends; the other way
    // round Install would not know of them.
    TInstallation lineEndsGame = lineEnds.Install();
    lineEndsGame.Put("equip97.txt", TextFile(lineEnds.equipNames, "\n"));
    lineEndsGame.Put("gui97.txt", TextFile(lineEnds.nationNames, "\r"));
    games.push_back({"line-ends", lineEndsGame, "SAVE/GAME01.SAV"});

    TSmallGame last = small;  // the last of the 50 scenarios, turns up to 185
    last.efile.scenario = 49;
    last.efile.turnLimits = {185, 185, 185};
    last.efile.currentTurn = 0;
    // The largest 16-bit value with a negative percentage: 65535 * -250 / 100 is cut to -163837.
    // With current turn 0 and limits of 185, all the turns from 1 on are summed.
    last.efile.turnPrestige[185] = 65535;
    last.efile.prestigePercent = -250;
    // Index 49 exists only after the resize.
    last.scenarios.resize(50);
    last.scenarios[49].fileName = "ABCDEFGHIJKLMNOPQ.SC";
    last.scenarios[49].branches = {TBranch{0, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255}, TBranch{2, 0, 255}};
    // The text goes by the scenario file's name with the ending changed to txt.
    last.scenarioTexts["ABCDEFGHIJKLMNOPQ.txt"] = "The Last One\r\n";
    add("last-scenario", last);

    TSmallGame crowded = small;  // near the limits: 900 units, 100 names, longer than 100000 bytes
    crowded.efile.names1.clear();
    for (int i = 0; i < 100; ++i)
        crowded.efile.names1.push_back("Battalion number " + std::to_string(100 + i));
    crowded.efile.units.clear();
    for (int i = 0; i < 900; ++i) {
        TUnitRecord unit;
        // The test for 3 comes first: unit 21 gets 0x04, unit 7 gets 0x10 and unit 1 gets 0.
        unit.flags1 = static_cast<std::uint8_t>(i % 3 == 0 ? 0x04 : i % 7 == 0 ? 0x10 : 0);
        unit.nameSlot = static_cast<std::uint16_t>(i % 100);
        unit.equipId = static_cast<std::uint16_t>(1 + i % 4);
        unit.transportId = static_cast<std::uint16_t>(i % 5 == 0 ? 3 : 0);
        unit.experience = static_cast<std::uint16_t>(i);
        unit.abilityRecord = static_cast<std::uint8_t>(i % 61);
        unit.strength = 10;
        // Every eleventh unit from 0 on is hidden, 82 of the 900, so hidden units lie between
        // listed ones.
        unit.hideMark = static_cast<std::uint8_t>(i % 11 == 0);
        unit.overStrength = static_cast<std::uint8_t>(10 + i % 5);
        crowded.efile.units.push_back(unit);
    }
    crowded.efile.trailingBytes = 10000;
    // The trailing length is handed on here because it is not the default 16.
    games.push_back({"crowded", crowded.Install(), "SAVE/GAME01.SAV", crowded.efile.trailingBytes});

    games.push_back({"demo", DemoGame(), "SAVE/DEMO01.SAV"});

    // Every file at the largest size the game allows (equip97.eqp of 10001 records is
    // 730075 bytes), so that the fuzzers start from inputs that long.
    const TLargestGame largest = TLargestGame::Make();
    games.push_back({"largest", largest.Install(), TLargestGame::kEFile, largest.efile.trailingBytes});
    return games;
}

// A history naming: a save read with `figures` (scenario, turn, prestige, army value,
// core units, kills, losses, then the four result counts), or another kind of entry.
std::string HistoryEntry(std::uint8_t kind, bool read, const std::string& name, const std::string& campaignFile,
                         const std::string& scenarioName, const std::vector<std::int64_t>& figures = {})
{
    std::string bytes;
    const std::size_t widths[] = {2, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2};
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        const auto value = static_cast<std::uint64_t>(i < figures.size() ? figures[i] : 0);
        for (std::size_t b = 0; b < widths[i]; ++b)
            bytes += static_cast<char>((value >> (8 * b)) & 0xFF);
    }
    return HistoryEntryInput({kind, read, name, campaignFile, scenarioName, bytes});
}

// Save lists for the history: ordinary ones from the test game's names, and names that
// hold what a shared game or folder might (controls, bytes that are no UTF-8, formulas).
void AddHistorySeeds(std::vector<TSeed>& seeds)
{
    const TSmallGame small = TSmallGame::Make();
    const std::string campaign = small.efile.campaignFile;
    std::vector<std::string> ordinary;
    for (std::size_t s = 0; s < small.scenarios.size(); ++s)
        ordinary.push_back(HistoryEntry(0, true, "/games/SAVE/R" + std::to_string(s) + ".SAV", campaign,
                                        small.efile.scenarioNames[s],
                                        {std::int64_t(s), 3, 1200, 5400, 12, 9, 1, std::int64_t(s), 0, 1, 0}));
    ordinary.push_back(HistoryEntry(0, true, "SAVE/other.sav", "OTHER.CAM", "Elsewhere", {1, 1, 65535, -5, 0, -1}));
    ordinary.push_back(HistoryEntry(0, false, "SAVE/broken.sav", "SAVE/broken.sav: is shorter than an e-file", ""));
    ordinary.push_back(HistoryEntry(1, false, "/games/locked", "Permission denied", ""));
    ordinary.push_back(HistoryEntry(2, false, "/games/EMPTY", "", ""));
    seeds.push_back({"history", "saves", JoinParts(ordinary)});

    const std::vector<std::string> hostile = {
        HistoryEntry(0, true,
                     "x\xC2\x9B"
                     "31m.sav",
                     "\x81\x8D\x8F\x90\x9D.CAM",
                     "CSI \x9B"
                     " and OSC \x9D",
                     {0, 1}),
        HistoryEntry(0, true, "a\xE2\x82x.sav", "=C.CAM", "=HYPERLINK(\"http://example.invalid\";\"x\")", {1, 2}),
        HistoryEntry(0, true, "-1.sav", "+C.CAM", "@SUM(A1),\"quoted\"", {2, 3}),
        HistoryEntry(0, true, std::string("\xED\xA0\x80\xF0\x9F\x98\0.sav", 8), "c.cam", "a\rb\tc\x1B[2J\x7F", {3}),
        HistoryEntry(0, false, "\xFF.sav", "cause \x1B]0;x\x07 \xC2\x9D", ""),
        HistoryEntry(1, false,
                     "bad\x01"
                     "folder",
                     "reason \xC2\x85", ""),
    };
    seeds.push_back({"history", "hostile-names", JoinParts(hostile)});
    seeds.push_back({"history", "one-save", HistoryEntry(0, true, "GAME01.SAV", campaign, "", {})});
    // Saves of the test game written and read in memory, with names of both sorts.
    const std::vector<std::string> generated = {
        HistoryEntry(3, true, "SAVE/G1.SAV", campaign, small.efile.scenarioNames[0], {0, 2, 1500, 0, 0, 4, 1, 1}),
        HistoryEntry(3, true, "SAVE/G2.SAV", "=G.CAM", "\x81=x,\"y\"\r", {0, 5, 900, 0, 0, -3, 2, 0, 1}),
        HistoryEntry(3, true, "SAVE/G3.SAV", "", "", {0, 1}),
    };
    seeds.push_back({"history", "generated-saves", JoinParts(generated)});
}

}  // namespace

std::vector<TSeed> FuzzSeeds()
{
    std::vector<TSeed> seeds;
    const auto Write = [&](const std::string& fuzzer, const std::string& name, std::string bytes) {
        seeds.push_back({fuzzer, name, std::move(bytes)});
    };
    for (const TGame& game : Games()) {
        const TInstallation& files = game.installation;
        const std::string efile = fuzz::ToText(files.files.at(game.efileName));
        Write("efile", game.name, efile);
        Write("efile", game.name + "-short", efile.substr(0, 23304 + 40));
        Write("equipment", game.name, fuzz::ToText(files.files.at("equip97.eqp")));
        Write("text_list", game.name + "-equip97", fuzz::ToText(files.files.at("equip97.txt")));
        Write("text_list", game.name + "-gui97", fuzz::ToText(files.files.at("gui97.txt")));

        // The campaign state: the e-file's last 10649 bytes before the zero bytes that
        // the writer leaves after it.
        std::vector<std::string> campaign = {efile.substr(efile.size() - game.trailingBytes - 10649, 10649)};
        for (const auto& [path, bytes] : files.files) {
            if (path.compare(0, 9, "SCENARIO/") != 0)
                continue;
            campaign.push_back(fuzz::NamedFile(path.substr(9), bytes));
            if (path.size() > 13 && path.compare(path.size() - 3, 3, "txt") == 0)
                Write("text_list", game.name + "-" + path.substr(9), fuzz::ToText(bytes));
        }
        Write("campaign", game.name, fuzz::JoinParts(campaign));

        for (const std::uint8_t options : {0x00, 0x0F, 0x1F, 0x11, 0x06})
            Write("report_run", game.name + "-options-" + std::to_string(options),
                  fuzz::RunInputOf(files, game.efileName, options));
    }
    Write("equipment", "no-records", std::string(2, '\0'));
    Write("equipment", "ids-7-3-7",
          fuzz::ToText(EquipFile({{7, 1, 10, 0x40000000}, {3, 2, 20, 0x00000001}, {7, 8, 30, 0x4FFFFFFF}})));
    Write("text_list", "line-ends", std::string("A\r\n\r\nB\n\rC\rD\n\0E", 15));
    AddHistorySeeds(seeds);
    return seeds;
}

}  // namespace tarvik::fuzz
