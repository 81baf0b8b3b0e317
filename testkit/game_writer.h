// A small writer of the game's files, for test fixtures, the demo and benchmark games and
// the fuzzers' seeds. It writes the layouts from their own offsets, not the readers'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/efile.h"

namespace tarvik::writer {

using TFileBytes = std::vector<std::uint8_t>;

// `value` little-endian into bytes[at] and bytes[at + 1], which must exist.
void Put16(TFileBytes& bytes, std::size_t at, std::uint16_t value);

struct TEquip {
    std::uint16_t id = 0;
    std::uint8_t unitClass = 0;
    std::uint8_t cost = 0;
    std::uint32_t nationMask = 0;  // written big-endian, as the game does
};

// equip97.eqp; `count` overrides the record count written at its start.
TFileBytes EquipFile(const std::vector<TEquip>& records, int count = -1);

// A text file of these lines, each followed by `lineEnd`.
TFileBytes TextFile(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

// The 65 bytes of a unit record.
TFileBytes UnitRecordBytes(const TUnitRecord& unit);

struct THexCell {
    std::size_t index = 0;  // 0..1799
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;
    std::uint8_t byte2 = 0;
};

struct TEFile {
    std::array<std::uint8_t, 3> turnLimits{};
    std::uint8_t side = 0;
    std::map<int, std::uint16_t> turnPrestige;  // turn 1..185 -> prestige
    std::vector<THexCell> hexCells;
    std::uint16_t currentTurn = 0;
    std::uint16_t prestige = 0;
    std::int32_t prestigePercent = 100;
    std::array<std::uint8_t, 60> abilityNumbers{};  // record n at [n - 1]
    std::array<std::int32_t, 8> lostTotals{};
    std::array<std::int32_t, 8> killedTotals{};
    std::array<std::uint16_t, 4> resultCounts{};
    std::vector<std::string> names1;
    std::vector<std::string> names2;
    std::vector<TUnitRecord> units;
    std::uint16_t scenario = 0;
    std::string campaignFile = "CAMPAIGN.CAM";  // at most 21 bytes
    std::map<std::size_t, std::uint8_t> flags;  // flag number -> byte
    std::array<std::string, 50> scenarioNames;  // at most 200 bytes each
    std::size_t trailingBytes = 16;             // zero bytes after the campaign state
};

TFileBytes EFile(const TEFile& efile);

// Where the campaign state starts in an e-file written from `efile`.
std::size_t CampaignStateOffset(const TEFile& efile);

struct TBranch {
    std::uint16_t primary = 255;
    std::uint16_t flag = 0;
    std::uint16_t alternative = 255;
};

struct TScenario {
    std::uint16_t cap = 0;
    std::string fileName;  // at most 20 bytes
    std::array<std::uint16_t, 4> figures{};
    std::array<TBranch, 4> branches{};
};

// A campaign file: the 44-byte header, then one 636-byte record per scenario.
TFileBytes CampaignFile(const std::vector<TScenario>& scenarios);

// A game installation: files by their path relative to the game folder, with "/".
struct TInstallation {
    std::map<std::string, TFileBytes> files;

    void Put(const std::string& path, TFileBytes bytes) { files[path] = std::move(bytes); }
    void PutText(const std::string& path, std::string_view text) { files[path] = TFileBytes(text.begin(), text.end()); }
    void WriteTo(const std::filesystem::path& folder) const;
};

// A complete small game: a few units of two classes, a campaign of three scenarios with
// their texts, and the e-file at "SAVE/GAME01.SAV". Tests change what they need.
struct TSmallGame {
    std::vector<TEquip> equipment;
    std::vector<std::string> equipNames;
    std::vector<std::string> nationNames;
    TEFile efile;
    std::vector<TScenario> scenarios;
    std::map<std::string, std::string> scenarioTexts;  // file name -> text

    static TSmallGame Make();
    TInstallation Install(const std::string& efileName = "SAVE/GAME01.SAV") const;
};

}  // namespace tarvik::writer
