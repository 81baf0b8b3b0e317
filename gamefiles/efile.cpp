/*
 * Reads an e-file into a fixed image and decodes it in one pass. ReadEFile clears the old state,
 * loads the bytes and has ParseEFileImage decode the fixed part, then walk the variable part: two
 * name sections, the unit records and the campaign state. That order is binding, since each
 * section starts where the one before it ends. Names, flags and scenario names are not copied out
 * but looked up in the image on request, through the offsets the parse leaves behind.
 */
#include "gamefiles/efile.h"

#include <algorithm>

#include "gamefiles/run_error.h"

namespace tarvik {

namespace L = efile_layout;

TUnitRecord DecodeUnitRecord(TBytes record)
{
    TUnitRecord unit;
    unit_record::kFields.Decode(unit, record);
    unit.leftOff = (unit.flags0 & unit_flags::kLeftOff) != 0;
    // The second table's bit is tested first, so it wins when both bits are set; with neither set
    // the unit goes by its equipment name.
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
    decoded.cellKind = static_cast<std::uint8_t>(H::kindByte.Read(cell) >> H::kKindShift);
    decoded.cellWeight = static_cast<std::uint8_t>(H::weightByte.Read(cell) & H::kWeightMask);
    // Both sides' marks come from the same field and are tested apart, so one cell can carry both.
    decoded.vhOfSide0 = (H::vhMarks.Read(cell) & H::kVhSide0) != 0;
    decoded.vhOfSide1 = (H::vhMarks.Read(cell) & H::kVhSide1) != 0;
    return decoded;
}

std::string_view TEFileImage::Name(const TNameTable& table, std::uint16_t slot) const
{
    // Slots at or past the count may still hold entries of an earlier file, so they must not be
    // read; with a count of 3, slot 3 gives an empty name.
    if (slot >= table.count)
        return {};
    const TNameTable::TSlot& s = table.slots[slot];
    return AsText(Image().subspan(s.offset, s.length));
}

bool TEFileImage::FlagSet(std::uint16_t flag) const
{
    // Each flag is a whole byte, set when it is not 0. A number that leads past the campaign state
    // counts as clear and is not an error.
    const std::size_t at = campaign_state::kFlagsOffset + flag;
    return at < campaign_state::kSize && CampaignState()[at] != 0;
}

std::string_view TEFileImage::ScenarioName(std::uint16_t s) const
{
    const TRecords& names = campaign_state::scenarioNames;
    // The read is checked only against the end of the campaign state, so the caller must keep s
    // below names.count.
    return TextField(CampaignState(), names.At(s), names.size);
}

void TEFileImage::Clear()
{
    // Each run starts from zero, so a report depends only on its own files.
    path.clear();
    image.fill(0);
    bytesRead = 0;
    // Resetting the counts is enough to retire the old names and units, as long as readers stay
    // below them.
    nameTable1.count = 0;
    nameTable2.count = 0;
    unitCount = 0;
    campaignStateOffset = 0;
}

namespace {

void ReadNameSection(TByteCursor& cursor, TNameTable& table, const char* which, const std::string& path)
{
    // Kept from before the read, so that an error points at the count itself and not past it.
    const std::size_t countAt = cursor.Position();
    const std::uint16_t count = cursor.U16le("the entry count of the name section");
    if (count > name_entry::kMaxEntries)
        throw TRunError(path, AtOffset(countAt),
                        std::string("the ") + which + " name section has " + std::to_string(count) +
                            " entries, more than " + std::to_string(name_entry::kMaxEntries));
    table.count = count;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t entryAt = cursor.Position();
        cursor.Skip(name_entry::kUnreadBeforeLength.size, "a name entry");
        const std::uint8_t length = cursor.U8("a name entry");
        // The length must be known to be in range before the slot is stored, as Name later relies
        // on it without a check of its own.
        if (length > name_entry::kMaxLength)
            throw TRunError(path, AtOffset(entryAt),
                            std::string("name ") + std::to_string(k) + " of the " + which + " name section is " +
                                std::to_string(length) + " characters long, more than " +
                                std::to_string(name_entry::kMaxLength));
        cursor.Skip(name_entry::kUnreadAfterLength.size, "a name entry");
        const std::size_t charsAt = cursor.Position();
        cursor.Skip(length, "a name entry");
        // Only the position is stored. Characters at 5000 with length 6 give the slot {5000, 6},
        // and the next entry starts at 5006.
        table.slots[k] = {static_cast<std::uint32_t>(charsAt), length};
    }
}

}  // namespace

void ParseEFileImage(TEFileImage& efile)
{
    const TBytes image = efile.Image();
    L::kFields.Decode(efile, image);
    for (std::size_t c = 0; c < L::hexMap.count; ++c)
        efile.hexCells[c] = DecodeHexMapCell(L::hexMap.Of(image, c));
    for (std::size_t n = 0; n < L::abilityRecords.count; ++n)
        efile.abilityNumbers[n] = ability_record::abilityNumber.Read(image, L::abilityRecords.At(n));

    // The variable part must end, campaign state included, inside the 100000-byte image.
    TByteCursor cursor(image, L::kVariablePartOffset, efile.path, "the 100000 bytes that an e-file may use");
    ReadNameSection(cursor, efile.nameTable1, "first", efile.path);
    ReadNameSection(cursor, efile.nameTable2, "second", efile.path);
    const std::size_t countAt = cursor.Position();
    const std::uint16_t unitCount = cursor.U16le("the unit count");
    // Tested before any record is decoded, because efile.units has a fixed size.
    if (unitCount > unit_record::kMaxUnits)
        throw TRunError(efile.path, AtOffset(countAt),
                        "the unit count " + std::to_string(unitCount) + " is above " +
                            std::to_string(unit_record::kMaxUnits));
    // One check covers all the units and the campaign state after them, so the Take calls below
    // cannot run out and the state is known to fit.
    cursor.Need(std::size_t{unitCount} * unit_record::kSize + campaign_state::kSize,
                "the " + std::to_string(unitCount) + " unit records and the campaign state");
    efile.unitCount = unitCount;
    for (std::size_t i = 0; i < unitCount; ++i)
        efile.units[i] = DecodeUnitRecord(cursor.Take(unit_record::kSize, "a unit record"));
    // The campaign state has no offset of its own in the file: it starts right after the last
    // unit, or right after the count when there are no units.
    efile.campaignStateOffset = cursor.Position();
}

void FailIfEndedBeforeCampaignFileName(const TEFileImage& efile)
{
    // This needs the offset that ParseEFileImage sets, so it must run after the parse. If the name
    // starts at 5000, a file of 5000 bytes fails and one of 5001 passes.
    const std::size_t nameAt = efile.campaignStateOffset + campaign_state::campaignFile.offset;
    if (efile.bytesRead > nameAt)
        return;
    // A file picked by mistake (such as an exported CSV file) is most often this short.
    if (efile.bytesRead == 0)
        throw TRunError(efile.path, "", "the e-file is empty");
    const std::string holds =
        "the e-file holds only " + std::to_string(efile.bytesRead) + (efile.bytesRead == 1 ? " byte" : " bytes");
    // For a file this short the campaign state's offset was worked out from zero fill, not from
    // file data, so the error gives no offset.
    if (efile.bytesRead < L::kVariablePartOffset)
        throw TRunError(efile.path, "", holds + ", fewer than a saved game's fixed part");
    throw TRunError(efile.path, AtOffset(nameAt), holds + " and ends before its campaign file name");
}

void ReadEFile(TEFileImage& efile, TFileSource& files, const std::string& path)
{
    // Clear empties efile.path, so the path is set after it, and `path` must not refer to that
    // same string. It has to be set before the parse, whose errors name it.
    efile.Clear();
    efile.path = path;
    efile.bytesRead = files.Read(path, efile.image);
    ParseEFileImage(efile);
}

}  // namespace tarvik
