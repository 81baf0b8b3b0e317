// The equipment database: equip97.eqp (fixed 73-byte records placed by id), equip97.txt
// (equipment names by id) and gui97.txt (nation names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamefiles/bytes.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"

namespace tarvik {

// The fields of an equipment record that the report reads.
struct TEquipRecord {
    std::uint16_t id = 0;
    std::uint8_t unitClass = 0;
    std::uint8_t cost = 0;
    std::uint32_t nationMask = 0;
};

namespace equip_record {
inline constexpr std::size_t kSize = 73;
// One field a line.
// clang-format off
inline constexpr TFieldTable kFields{
    Field(&TEquipRecord::id, 0),
    Field(&TEquipRecord::unitClass, 2),
    Field(&TEquipRecord::cost, 21),
    Field<TByteOrder::Big>(&TEquipRecord::nationMask, 30),
};
// clang-format on
static_assert(kFields.InOrder() && kFields.End() <= kSize);
}  // namespace equip_record

namespace equip_file {
inline constexpr TField<std::uint16_t> count{0};  // the record count
inline constexpr std::size_t kMaxRecords = 10001;
// As many records as the count says, at most kMaxRecords, right after it.
inline constexpr TRecords records{count.End(), equip_record::kSize, kMaxRecords};
inline constexpr std::size_t kMaxBytes = records.End();
}  // namespace equip_file

inline constexpr std::size_t kEquipSlots = 10001;  // ids 0..10000
inline constexpr std::uint16_t kMaxEquipId = 10000;

// TEquipTable: for each id, the fields of its record that the report reads. An id that
// no record of the current file names, or one past 10000, reads as zero.
class TEquipTable {
public:
    void Clear()
    {
        classes_.fill(0);
        costs_.fill(0);
        nationMasks_.fill(0);
    }

    std::uint8_t UnitClass(std::uint16_t id) const { return id > kMaxEquipId ? 0 : classes_[id]; }
    std::uint8_t Cost(std::uint16_t id) const { return id > kMaxEquipId ? 0 : costs_[id]; }
    std::uint32_t NationMask(std::uint16_t id) const { return id > kMaxEquipId ? 0 : nationMasks_[id]; }

    // Takes the fields of a record whose id is at most 10000.
    void Place(const TEquipRecord& record);

private:
    std::array<std::uint8_t, kEquipSlots> classes_{};
    std::array<std::uint8_t, kEquipSlots> costs_{};
    std::array<std::uint32_t, kEquipSlots> nationMasks_{};
};

// The nation number that a nation mask encodes: its count of leading zero bits, with
// 0x4FFFFFFF and 0 giving 0 (no nation).
int NationNumber(std::uint32_t nationMask);

struct TEquipmentDatabase {
    TEquipTable table;
    TTextList equipNames;   // line k: the name of equipment id k
    TTextList nationNames;  // line k: the name of nation k + 1
    // equip97.eqp as read: one byte more than its largest valid size tells a file that
    // runs on past it (those bytes are never decoded, as bytes after the last record).
    // Left unset: only the bytes a read puts there are decoded, and a small file leaves
    // the rest of the room untouched.
    std::array<std::uint8_t, equip_file::kMaxBytes + 1> eqpBytes;

    void Clear();
};

// Loads equip97.txt, gui97.txt and equip97.eqp from `gameFolder`, in that order;
// equip97.eqp is read whole into the database's own buffer and decoded there.
void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder);

// Places the records of a whole equip97.eqp held in memory; `path` names it in errors.
// Throws TRunError when the file is too short for its record count, announces more
// than 10001 records, is shorter than its count says or (that failing) for the first
// record whose id is above 10000. Bytes past the last record are not read.
void LoadEquipmentRecords(TEquipTable& table, TBytes file, const std::string& path);

}  // namespace tarvik
