#include "gamefiles/efile.h"

#include <algorithm>

#include "gamefiles/run_error.h"

namespace tarvik {

namespace L = efile_layout;

TUnitRecord DecodeUnitRecord(TBytes record)
{
    namespace U = unit_record;
    TUnitRecord unit;
    unit.flags0 = u8at(record, U::flags0.offset);
    unit.flags1 = u8at(record, U::flags1.offset);
    unit.nameSlot = u16le(record, U::nameSlot.offset);
    unit.equipId = u16le(record, U::equipId.offset);
    unit.transportId = u16le(record, U::transportId.offset);
    unit.experience = u16le(record, U::experience.offset);
    unit.abilityRecord = u8at(record, U::abilityRecord.offset);
    unit.strength = u8at(record, U::strength.offset);
    unit.hideMark = u8at(record, U::hideMark.offset);
    unit.overStrength = u8at(record, U::overStrength.offset);
    for (std::size_t i = 0; i < unit.kills.size(); ++i)
        unit.kills[i] = u8at(record, U::kills.offset + i);
    unit.leftOff = (unit.flags0 & unit_flags::kLeftOff) != 0;
    unit.ownName = (unit.flags1 & unit_flags::kNameInTable2) != 0   ? TOwnName::NameTable2
                   : (unit.flags1 & unit_flags::kNameInTable1) != 0 ? TOwnName::NameTable1
                                                                    : TOwnName::EquipmentName;
    unit.starred = (unit.flags1 & unit_flags::kStarred) != 0;
    return unit;
}

THexMapCell DecodeHexMapCell(TBytes cell)
{
    namespace H = hex_cell;
    THexMapCell decoded;
    decoded.cellKind = static_cast<std::uint8_t>(u8at(cell, 0) >> H::kKindShift);
    decoded.cellWeight = static_cast<std::uint8_t>(u8at(cell, 1) & H::kWeightMask);
    decoded.vhOfSide0 = (u8at(cell, 2) & H::kVhSide0) != 0;
    decoded.vhOfSide1 = (u8at(cell, 2) & H::kVhSide1) != 0;
    return decoded;
}

std::string_view TEFileImage::Name(const TNameTable& table, std::uint16_t slot) const
{
    if (slot >= table.count)
        return {};
    const TNameTable::TSlot& s = table.slots[slot];
    return AsText(Image().subspan(s.offset, s.length));
}

bool TEFileImage::FlagSet(std::uint16_t flag) const
{
    const std::size_t at = campaign_state::kFlagBase + flag;
    return at < campaign_state::kSize && CampaignState()[at] != 0;
}

std::string_view TEFileImage::ScenarioName(std::uint16_t s) const
{
    return TextField(CampaignState(), campaign_state::kScenarioNames + campaign_state::kScenarioNameSize * s,
                     campaign_state::kScenarioNameSize);
}

void TEFileImage::Clear()
{
    // Each run starts from zero, so a report depends only on its own files.
    path.clear();
    image.fill(0);
    bytesRead = 0;
    nameTable1.count = 0;
    nameTable2.count = 0;
    unitCount = 0;
    campaignStateOffset = 0;
}

namespace {

void ReadNameSection(TByteCursor& cursor, TNameTable& table, const char* which, const std::string& path)
{
    const std::size_t countAt = cursor.Position();
    const std::uint16_t count = cursor.U16("the entry count of the name section");
    if (count > name_entry::kMaxEntries)
        throw TRunError(path, AtOffset(countAt),
                        std::string("the ") + which + " name section has " + std::to_string(count) +
                            " entries, more than " + std::to_string(name_entry::kMaxEntries));
    table.count = count;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t entryAt = cursor.Position();
        cursor.Skip(name_entry::kLength, "a name entry");
        const std::uint8_t length = cursor.U8("a name entry");
        if (length > name_entry::kMaxLength)
            throw TRunError(path, AtOffset(entryAt),
                            std::string("name ") + std::to_string(k) + " of the " + which +
                                " name section is " + std::to_string(length) + " characters long, more than " +
                                std::to_string(name_entry::kMaxLength));
        cursor.Skip(name_entry::kChars - name_entry::kLength - 1, "a name entry");
        const std::size_t charsAt = cursor.Position();
        cursor.Skip(length, "a name entry");
        table.slots[k] = {static_cast<std::uint32_t>(charsAt), length};
    }
}

}  // namespace

void ParseEFileImage(TEFileImage& efile)
{
    const TBytes image = efile.Image();
    for (std::size_t i = 0; i < 3; ++i)
        efile.turnLimits[i] = u8at(image, L::kTurnLimits + i);
    efile.side = u8at(image, L::kSide);
    efile.currentTurn = u16le(image, L::kCurrentTurn);
    efile.prestige = u16le(image, L::kPrestige);
    efile.prestigePercent = i32le(image, L::kPrestigePercent);
    for (std::size_t i = 0; i < 8; ++i) {
        efile.lostTotals[i] = i32le(image, L::kLostTotals + 4 * i);
        efile.killedTotals[i] = i32le(image, L::kKilledTotals + 4 * i);
    }
    for (std::size_t i = 0; i < 4; ++i)
        efile.resultCounts[i] = u16le(image, L::kResultCounts + 2 * i);
    efile.turnPrestige[0] = 0;
    for (std::size_t t = 1; t < efile.turnPrestige.size(); ++t)
        efile.turnPrestige[t] = u16le(image, L::kTurnPrestigeBase + 2 * t);
    for (std::size_t c = 0; c < L::kHexCells; ++c)
        efile.hexCells[c] = DecodeHexMapCell(image.subspan(L::kHexMap + c * L::kHexCellSize, L::kHexCellSize));
    for (std::size_t n = 0; n < L::kAbilityRecordCount; ++n)
        efile.abilityNumbers[n] = u8at(image, L::kAbilityRecords + L::kAbilityRecordSize * n + L::kAbilityNumberInRecord);

    // The variable part must end, campaign state included, inside the 100000-byte image.
    TByteCursor cursor(image, L::kVariablePart, efile.path, "the 100000 bytes that an e-file may use");
    ReadNameSection(cursor, efile.nameTable1, "first", efile.path);
    ReadNameSection(cursor, efile.nameTable2, "second", efile.path);
    const std::size_t countAt = cursor.Position();
    const std::uint16_t unitCount = cursor.U16("the unit count");
    if (unitCount > unit_record::kMaxUnits)
        throw TRunError(efile.path, AtOffset(countAt),
                        "the unit count " + std::to_string(unitCount) + " is above " +
                            std::to_string(unit_record::kMaxUnits));
    cursor.Need(std::size_t{unitCount} * unit_record::kSize + campaign_state::kSize,
                "the " + std::to_string(unitCount) + " unit records and the campaign state");
    efile.unitCount = unitCount;
    for (std::size_t i = 0; i < unitCount; ++i)
        efile.units[i] = DecodeUnitRecord(cursor.Take(unit_record::kSize, "a unit record"));
    efile.campaignStateOffset = cursor.Position();
}

void FailIfEndedBeforeCampaignFileName(const TEFileImage& efile)
{
    const std::size_t nameAt = efile.campaignStateOffset + campaign_state::campaignFile.offset;
    if (efile.bytesRead > nameAt)
        return;
    // A file picked by mistake (such as an exported CSV file) is most often this short.
    if (efile.bytesRead == 0)
        throw TRunError(efile.path, "", "the e-file is empty");
    const std::string holds = "the e-file holds only " + std::to_string(efile.bytesRead) +
                              (efile.bytesRead == 1 ? " byte" : " bytes");
    if (efile.bytesRead < L::kVariablePart)
        throw TRunError(efile.path, "", holds + ", fewer than a saved game's fixed part");
    throw TRunError(efile.path, AtOffset(nameAt), holds + " and ends before its campaign file name");
}

void ReadEFile(TEFileImage& efile, TFileSource& files, const std::string& path)
{
    efile.Clear();
    efile.path = path;
    efile.bytesRead = files.Read(path, efile.image);
    ParseEFileImage(efile);
}

}  // namespace tarvik
