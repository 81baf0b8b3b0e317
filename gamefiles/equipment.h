// The equipment database: equip97.eqp (fixed 73-byte records placed by id), equip97.txt
// (equipment names by id) and gui97.txt (nation names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/bytes.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"

namespace tarvik {

namespace equip_record {
inline constexpr std::size_t kSize = 73;
inline constexpr TField<std::uint16_t> id{0};
inline constexpr TField<std::uint8_t> unitClass{2};
inline constexpr TField<std::uint8_t> cost{21};
inline constexpr TField<std::uint32_t, TByteOrder::Big> nationMask{30};
static_assert(nationMask.End() <= kSize);
}  // namespace equip_record

namespace equip_file {
inline constexpr TField<std::uint16_t> count{0};      // the record count
inline constexpr std::size_t kRecords = count.End();  // record k at 2 + 73k
inline constexpr std::size_t kMaxRecords = 10001;
inline constexpr std::size_t kMaxBytes = kRecords + kMaxRecords * equip_record::kSize;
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

    // Takes the fields of a whole record whose id is at most 10000.
    void Place(TBytes record);

private:
    std::array<std::uint8_t, kEquipSlots> classes_{};
    std::array<std::uint8_t, kEquipSlots> costs_{};
    std::array<std::uint32_t, kEquipSlots> nationMasks_{};
};

// Places the records of equip97.eqp in a table as the file's bytes arrive, a piece of
// any size at a time, and checks the file as a whole at the end.
class TEquipFileDecoder {
public:
    TEquipFileDecoder(TEquipTable& table, const std::string& path) : table_(table), path_(path) {}

    // The file's next bytes. Throws TRunError at once for a record count above 10001.
    void Take(TBytes piece);
    // Every byte has been taken: throws TRunError when the file is shorter than its
    // count says, or (that failing) for the first record whose id is above 10000.
    void Finish() const;

private:
    void Decode(std::size_t k, TBytes record);

    TEquipTable& table_;
    std::string path_;
    std::size_t taken_ = 0;
    std::size_t count_ = 0;
    std::size_t decoded_ = 0;                                // records placed or checked so far
    std::array<std::uint8_t, equip_record::kSize> split_{};  // a record that spans two pieces
    std::size_t splitFill_ = 0;
    bool badId_ = false;
    std::size_t badRecord_ = 0;
    std::uint16_t badIdValue_ = 0;
};

// The nation number that a nation mask encodes: its count of leading zero bits, with
// 0x4FFFFFFF and 0 giving 0 (no nation).
int NationNumber(std::uint32_t nationMask);

struct TEquipmentDatabase {
    TEquipTable table;
    TTextList equipNames;   // line k: the name of equipment id k
    TTextList nationNames;  // line k: the name of nation k + 1

    void Clear();
};

// Loads equip97.txt, gui97.txt and equip97.eqp from `gameFolder`, in that order;
// equip97.eqp passes through a room of its own on its way into the table.
void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder);

// Places the records of a whole equip97.eqp held in memory; `path` names it in errors.
void LoadEquipmentRecords(TEquipTable& table, TBytes file, const std::string& path);

}  // namespace tarvik
