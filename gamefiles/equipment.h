// The equipment database: equip97.eqp (fixed 73-byte records placed by id), equip97.txt
// (equipment names by id) and gui97.txt (nation names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamefiles/bytes.h"
#include "gamefiles/file_source.h"
#include "gamefiles/text_list.h"

namespace tarvik {

namespace equip_record {
inline constexpr std::size_t kSize = 73;
inline constexpr TField id{0, 2};
inline constexpr TField unitClass{2, 1};
inline constexpr TField cost{21, 1};
inline constexpr TField nationMask{30, 4};  // big-endian
static_assert(nationMask.End() <= kSize);
}  // namespace equip_record

namespace equip_file {
inline constexpr std::size_t kCount = 0;    // u16 record count
inline constexpr std::size_t kRecords = 2;  // record k at 2 + 73k
inline constexpr std::size_t kMaxRecords = 10001;
inline constexpr std::size_t kMaxBytes = kRecords + kMaxRecords * equip_record::kSize;
}  // namespace equip_file

inline constexpr std::size_t kEquipSlots = 10001;  // ids 0..10000
inline constexpr std::uint16_t kMaxEquipId = 10000;

// TEquipTable: equip97.eqp's bytes as the file holds them, and for each id where its
// record lies in them. An id that no record of the current file names, or one past
// 10000, reads as all zero bytes. The records stay where the file's bytes were read, so
// loading a file costs one index entry per record, and clearing the table touches the
// index only.
class TEquipTable {
public:
    TEquipTable() : file_(new std::uint8_t[equip_file::kMaxBytes]) {}
    TEquipTable(const TEquipTable&) = delete;
    TEquipTable& operator=(const TEquipTable&) = delete;

    void Clear() { recordAt_.fill(0); }

    TBytes Record(std::uint16_t id) const
    {
        if (id > kMaxEquipId || recordAt_[id] == 0)
            return TBytes(kZeroRecord);
        return TBytes(file_.get() + recordAt_[id], equip_record::kSize);
    }
    std::uint8_t UnitClass(std::uint16_t id) const { return Record(id)[equip_record::unitClass.offset]; }
    std::uint8_t Cost(std::uint16_t id) const { return Record(id)[equip_record::cost.offset]; }
    std::uint32_t NationMask(std::uint16_t id) const { return u32be(Record(id), equip_record::nationMask.offset); }

    // Room for the largest equip97.eqp; a file read into it is indexed where it lies.
    std::span<std::uint8_t> FileRoom() { return {file_.get(), equip_file::kMaxBytes}; }

    // Keeps the first `length` bytes of `file` (already checked to hold whole records)
    // as the table's bytes, copying them unless they were read into FileRoom().
    void KeepFile(TBytes file, std::size_t length);
    // The record of `id` starts at `offset` in the kept bytes.
    void Place(std::uint16_t id, std::size_t offset) { recordAt_[id] = static_cast<std::uint32_t>(offset); }

private:
    static constexpr std::array<std::uint8_t, equip_record::kSize> kZeroRecord{};
    std::unique_ptr<std::uint8_t[]> file_;  // not zeroed: only the bytes of placed records are read
    // Where each id's record starts in file_; 0, where no record can start, for none.
    std::array<std::uint32_t, kEquipSlots> recordAt_{};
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

// Loads equip97.txt, gui97.txt and equip97.eqp from `gameFolder`, in that order.
void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder);

// Places the records of an equip97.eqp image; `path` names it in errors. The table keeps
// the image's records, so `file` need not outlive the call.
void LoadEquipmentRecords(TEquipTable& table, TBytes file, const std::string& path);

}  // namespace tarvik
