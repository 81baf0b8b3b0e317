// The e-file (the saved game): its fixed part at fixed offsets, then a variable part of
// two name sections, the unit records and the campaign state, walked with a cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamefiles/bytes.h"
#include "gamefiles/file_source.h"

namespace tarvik {

namespace efile_layout {
inline constexpr std::size_t kImageSize = 100000;       // only the first 100000 bytes are read
inline constexpr std::size_t kTurnLimits = 306;         // 3 x u8: BV, V, TV
inline constexpr std::size_t kSide = 330;               // u8
inline constexpr std::size_t kTurnPrestigeBase = 329;   // u16 of turn t at 329 + 2t
inline constexpr int kLastTurn = 185;                   // the last turn inside its region
inline constexpr std::size_t kTurnPrestigeRegionEnd = 702;
inline constexpr std::size_t kHexMap = 702;
inline constexpr std::size_t kHexCellSize = 6;
inline constexpr std::size_t kHexCells = 1800;
inline constexpr std::size_t kCurrentTurn = 11648;      // u16
inline constexpr std::size_t kPrestige = 11660;         // u16
inline constexpr std::size_t kPrestigePercent = 11668;  // i32
inline constexpr std::size_t kAbilityRecords = 11728;
inline constexpr std::size_t kAbilityRecordSize = 12;
inline constexpr std::size_t kAbilityNumberInRecord = 10;  // u8
inline constexpr std::size_t kAbilityRecordCount = 60;     // numbered 1..60
inline constexpr std::size_t kLostTotals = 12540;       // 8 x i32
inline constexpr std::size_t kKilledTotals = 12572;     // 8 x i32
inline constexpr std::size_t kResultCounts = 12604;     // 4 x u16: BV, V, TV, L
inline constexpr std::size_t kVariablePart = 23304;

static_assert(kTurnPrestigeBase + 2 * kLastTurn + 2 <= kTurnPrestigeRegionEnd);
static_assert(kHexMap + kHexCells * kHexCellSize == 11502);
static_assert(kAbilityRecords + kAbilityRecordCount * kAbilityRecordSize == 12448);
static_assert(kResultCounts + 8 <= 12612);
}  // namespace efile_layout

namespace name_entry {
inline constexpr std::size_t kLength = 2;  // u8
inline constexpr std::size_t kChars = 4;   // then L characters, no terminator
inline constexpr std::size_t kMaxEntries = 10001;
inline constexpr std::size_t kMaxLength = 20;
}  // namespace name_entry

namespace unit_record {
inline constexpr std::size_t kSize = 65;
inline constexpr TField flags0{0, 1};
inline constexpr TField flags1{1, 1};
inline constexpr TField nameSlot{8, 2};
inline constexpr TField equipId{18, 2};
inline constexpr TField transportId{20, 2};
inline constexpr TField experience{26, 2};
inline constexpr TField abilityRecord{30, 1};
inline constexpr TField strength{32, 1};
inline constexpr TField hideMark{34, 1};
inline constexpr TField overStrength{38, 1};
inline constexpr TField kills{54, 8};
inline constexpr std::size_t kMaxUnits = 1000;
static_assert(kills.End() <= kSize);
}  // namespace unit_record

namespace campaign_state {
inline constexpr std::size_t kSize = 10649;
inline constexpr TField scenario{0, 2};
inline constexpr TField campaignFile{2, 21};
inline constexpr std::size_t kFlagBase = 27;  // flag f at 27 + f
inline constexpr std::size_t kScenarioNames = 649;
inline constexpr std::size_t kScenarioNameSize = 200;
inline constexpr std::size_t kScenarioCount = 50;
static_assert(kScenarioNames + kScenarioCount * kScenarioNameSize == kSize);
}  // namespace campaign_state

// The bits of a unit record's two flag bytes that the report reads.
namespace unit_flags {
inline constexpr std::uint8_t kLeftOff = 0x04;       // flags0
inline constexpr std::uint8_t kNameInTable2 = 0x02;  // flags1
inline constexpr std::uint8_t kNameInTable1 = 0x04;  // flags1, looked at only when kNameInTable2 is clear
inline constexpr std::uint8_t kStarred = 0x10;       // flags1
}  // namespace unit_flags

// Where a unit's own name comes from.
enum class TOwnName : std::uint8_t { EquipmentName, NameTable1, NameTable2 };

struct TUnitRecord {
    // The flag bytes as stored (test games are written from them); DecodeUnitRecord
    // decodes the bits that the report reads into leftOff, ownName and starred.
    std::uint8_t flags0 = 0;
    std::uint8_t flags1 = 0;
    std::uint16_t nameSlot = 0;
    std::uint16_t equipId = 0;
    std::uint16_t transportId = 0;
    std::uint16_t experience = 0;
    std::uint8_t abilityRecord = 0;
    std::uint8_t strength = 0;
    std::uint8_t hideMark = 0;
    std::uint8_t overStrength = 0;
    std::array<std::uint8_t, 8> kills{};

    bool leftOff = false;  // never listed
    TOwnName ownName = TOwnName::EquipmentName;
    bool starred = false;
};

TUnitRecord DecodeUnitRecord(TBytes record);

// One name section's names, as views into the e-file image.
struct TNameTable {
    struct TSlot {
        std::uint32_t offset;
        std::uint8_t length;
    };
    std::uint16_t count = 0;
    std::array<TSlot, name_entry::kMaxEntries> slots{};
};

// The bits of a hex map cell that the hex prestige reads.
struct THexMapCell {
    std::uint8_t cellKind = 0;    // 0 to 7; 0 and 1 take no part in the sums
    std::uint8_t cellWeight = 0;  // 0 to 15; above 1 doubles the cell's worth
    bool vhOfSide0 = false;       // a VH mark of side 0
    bool vhOfSide1 = false;       // a VH mark of side 1
};

namespace hex_cell {
inline constexpr std::uint8_t kKindShift = 5;     // byte 0, bits 5 to 7
inline constexpr std::uint8_t kWeightMask = 0x0F;  // byte 1
inline constexpr std::uint8_t kVhSide0 = 0x0E;    // byte 2
inline constexpr std::uint8_t kVhSide1 = 0x70;    // byte 2
}  // namespace hex_cell

THexMapCell DecodeHexMapCell(TBytes cell);

struct TEFileImage {
    std::string path;
    std::array<std::uint8_t, efile_layout::kImageSize> image{};
    std::size_t bytesRead = 0;

    std::array<std::uint8_t, 3> turnLimits{};
    std::uint8_t side = 0;
    std::uint16_t currentTurn = 0;
    std::uint16_t prestige = 0;
    std::int32_t prestigePercent = 0;
    std::array<std::int32_t, 8> lostTotals{};
    std::array<std::int32_t, 8> killedTotals{};
    std::array<std::uint16_t, 4> resultCounts{};
    // Prestige of turn t at index t, for t from 1 to 185; index 0 is never read.
    std::array<std::uint16_t, efile_layout::kLastTurn + 1> turnPrestige{};
    std::array<THexMapCell, efile_layout::kHexCells> hexCells{};
    // abilityNumber of ability record n (1..60) at index n - 1.
    std::array<std::uint8_t, efile_layout::kAbilityRecordCount> abilityNumbers{};

    TNameTable nameTable1;
    TNameTable nameTable2;
    std::uint16_t unitCount = 0;
    std::array<TUnitRecord, unit_record::kMaxUnits> units{};
    std::size_t campaignStateOffset = 0;

    TBytes Image() const { return TBytes(image); }
    // The text of slot `slot`; empty at or past the section's entry count.
    std::string_view Name(const TNameTable& table, std::uint16_t slot) const;

    TBytes CampaignState() const { return Image().subspan(campaignStateOffset, campaign_state::kSize); }
    std::uint16_t Scenario() const { return u16le(CampaignState(), campaign_state::scenario.offset); }
    std::string_view CampaignFile() const
    {
        return TextField(CampaignState(), campaign_state::campaignFile.offset, campaign_state::campaignFile.size);
    }
    // A flag whose byte lies past the block reads as clear.
    bool FlagSet(std::uint16_t flag) const;
    // The name of scenario s (0..49); the caller has checked s.
    std::string_view ScenarioName(std::uint16_t s) const;
    std::size_t ScenarioOffsetInFile() const { return campaignStateOffset + campaign_state::scenario.offset; }

    void Clear();
};

// Reads the e-file at `path` into `efile`.
void ReadEFile(TEFileImage& efile, TFileSource& files, const std::string& path);

// Throws a TRunError that says so when the e-file ends before its campaign file name
// (shorter than a saved game's fixed part, or cut short after it): bytes past the end
// read as zero, so the name is then empty and the run cannot go on. Called where that
// name is first needed, so that such a file fails where it always did, with its cause.
void FailIfEndedBeforeCampaignFileName(const TEFileImage& efile);

// Parses the e-file image already held in efile.image (efile.bytesRead of it from the
// file, zero after); `efile.path` names it in errors.
void ParseEFileImage(TEFileImage& efile);

}  // namespace tarvik
