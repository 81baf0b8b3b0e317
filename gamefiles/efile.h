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
inline constexpr std::size_t kImageSize = 100000;  // only the first 100000 bytes are read
inline constexpr int kLastTurn = 185;              // the last turn whose prestige lies inside its region
inline constexpr TRecords hexMap{702, 6, 1800};
inline constexpr std::size_t kHexCells = hexMap.count;
inline constexpr TRecords abilityRecords{11728, 12, 60};  // numbered 1..60
inline constexpr std::size_t kAbilityRecordCount = abilityRecords.count;
inline constexpr std::size_t kVariablePartOffset = 23304;

// Where the regions that hold the fixed part's fields end: the next regions start there.
inline constexpr std::size_t kTurnRegionEnd = 702;
inline constexpr std::size_t kHexMapRegionEnd = 11502;
inline constexpr std::size_t kAbilityRegionEnd = 12448;
inline constexpr std::size_t kResultCountsRegionEnd = 12612;
static_assert(kTurnRegionEnd == hexMap.offset && hexMap.End() == kHexMapRegionEnd);
static_assert(abilityRecords.End() == kAbilityRegionEnd && kResultCountsRegionEnd < kVariablePartOffset);
}  // namespace efile_layout

// The bytes of a hex map cell that the hex prestige reads.
namespace hex_cell {
inline constexpr TField<std::uint8_t> kindByte{0};  // cellKind in bits 5 to 7
inline constexpr std::uint8_t kKindShift = 5;
inline constexpr TField<std::uint8_t> weightByte{1};  // cellWeight in bits 0 to 3
inline constexpr std::uint8_t kWeightMask = 0x0F;
inline constexpr TField<std::uint8_t> vhMarks{2};
inline constexpr std::uint8_t kVhSide0 = 0x0E;
inline constexpr std::uint8_t kVhSide1 = 0x70;
static_assert(vhMarks.End() <= efile_layout::hexMap.size);
}  // namespace hex_cell

namespace ability_record {
inline constexpr TField<std::uint8_t> abilityNumber{10};
static_assert(abilityNumber.End() <= efile_layout::abilityRecords.size);
}  // namespace ability_record

// A name entry: a head of four bytes, then as many characters as its length says, with
// no terminator. The head's bytes other than the length are not read.
namespace name_entry {
inline constexpr TPlace kUnreadBeforeLength{0, 2};
inline constexpr TField<std::uint8_t> length{2};
inline constexpr TPlace kUnreadAfterLength{3, 1};
inline constexpr std::size_t kCharsOffset = 4;
inline constexpr std::size_t kMaxEntries = 10001;
inline constexpr std::size_t kMaxLength = 20;
static_assert(kUnreadBeforeLength.End() == length.offset && length.End() == kUnreadAfterLength.offset &&
              kUnreadAfterLength.End() == kCharsOffset);
}  // namespace name_entry

namespace unit_record {
inline constexpr std::size_t kSize = 65;
inline constexpr std::size_t kMaxUnits = 1000;
}  // namespace unit_record

namespace campaign_state {
inline constexpr std::size_t kSize = 10649;
inline constexpr TField<std::uint16_t> scenario{0};
inline constexpr TTextField campaignFile{2, 21};
inline constexpr std::size_t kFlagsOffset = 27;  // flag f at 27 + f
inline constexpr TRecords scenarioNames{649, 200, 50};
inline constexpr std::size_t kScenarioNameSize = scenarioNames.size;
inline constexpr std::size_t kScenarioCount = scenarioNames.count;
static_assert(scenarioNames.End() == kSize);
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

namespace unit_record {
// One field a line.
// clang-format off
inline constexpr TFieldTable kFields{
    Field(&TUnitRecord::flags0, 0),
    Field(&TUnitRecord::flags1, 1),
    Field(&TUnitRecord::nameSlot, 8),
    Field(&TUnitRecord::equipId, 18),
    Field(&TUnitRecord::transportId, 20),
    Field(&TUnitRecord::experience, 26),
    Field(&TUnitRecord::abilityRecord, 30),
    Field(&TUnitRecord::strength, 32),
    Field(&TUnitRecord::hideMark, 34),
    Field(&TUnitRecord::overStrength, 38),
    Field(&TUnitRecord::kills, 54),
};
// clang-format on
static_assert(kFields.InOrder() && kFields.End() <= kSize);
}  // namespace unit_record

TUnitRecord DecodeUnitRecord(TBytes record);

// One name section's names, as views into the e-file image.
struct TNameTable {
    // Four bytes a slot: the two sections' 20002 slots are the largest part of the image's
    // tables, which the run keeps inside the first huge page of tarvik-report's heap.
    struct TSlot {
        std::uint32_t offset : 24;  // inside the 100000-byte image
        std::uint32_t length : 8;
    };
    static_assert(efile_layout::kImageSize < (std::size_t{1} << 24) && name_entry::kMaxLength < 256);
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
    // Prestige of turn t at index t - 1, for t from 1 to 185.
    std::array<std::uint16_t, efile_layout::kLastTurn> turnPrestige{};
    std::array<THexMapCell, efile_layout::kHexCells> hexCells{};
    // abilityNumber of ability record n (1..60) at index n - 1.
    std::array<std::uint8_t, efile_layout::kAbilityRecordCount> abilityNumbers{};

    TNameTable nameTable1;
    TNameTable nameTable2;
    std::uint16_t unitCount = 0;
    std::array<TUnitRecord, unit_record::kMaxUnits> units{};
    std::size_t campaignStateOffset = 0;

    TBytes Image() const { return TBytes(image); }
    // The prestige of turn t, from 1 to 185.
    std::uint16_t TurnPrestige(std::size_t t) const { return turnPrestige[t - 1]; }
    // The text of slot `slot`; empty at or past the section's entry count.
    std::string_view Name(const TNameTable& table, std::uint16_t slot) const;

    TBytes CampaignState() const { return Image().subspan(campaignStateOffset, campaign_state::kSize); }
    std::uint16_t Scenario() const { return campaign_state::scenario.Read(CampaignState()); }
    std::string_view CampaignFile() const { return campaign_state::campaignFile.Read(CampaignState()); }
    // A flag whose byte lies past the block reads as clear.
    bool FlagSet(std::uint16_t flag) const;
    // The name of scenario s (0..49); the caller has checked s.
    std::string_view ScenarioName(std::uint16_t s) const;
    std::size_t ScenarioOffsetInFile() const { return campaignStateOffset + campaign_state::scenario.offset; }

    void Clear();
};

namespace efile_layout {
// The fields of the fixed part, at their offsets in the file.
// One field a line.
// clang-format off
inline constexpr TFieldTable kFields{
    Field(&TEFileImage::turnLimits, 306),  // BV, V, TV
    Field(&TEFileImage::side, 330),
    Field(&TEFileImage::turnPrestige, 331),  // turns 1 to 185
    Field(&TEFileImage::currentTurn, 11648),
    Field(&TEFileImage::prestige, 11660),
    Field(&TEFileImage::prestigePercent, 11668),
    Field(&TEFileImage::lostTotals, 12540),
    Field(&TEFileImage::killedTotals, 12572),
    Field(&TEFileImage::resultCounts, 12604),  // BV, V, TV, L
};
// clang-format on
static_assert(kFields.InOrder());
static_assert(kFields.Of(&TEFileImage::turnPrestige).End() <= kTurnRegionEnd);
static_assert(kFields.Of(&TEFileImage::currentTurn).offset > kHexMapRegionEnd &&
              kFields.Of(&TEFileImage::prestigePercent).End() <= abilityRecords.offset);
static_assert(kFields.Of(&TEFileImage::lostTotals).offset >= kAbilityRegionEnd &&
              kFields.Of(&TEFileImage::lostTotals).End() == kFields.Of(&TEFileImage::killedTotals).offset &&
              kFields.Of(&TEFileImage::killedTotals).End() == kFields.Of(&TEFileImage::resultCounts).offset);
static_assert(kFields.Of(&TEFileImage::resultCounts).End() == kResultCountsRegionEnd);
}  // namespace efile_layout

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
