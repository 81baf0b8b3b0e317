#include "gamefiles/equipment.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "gamefiles/run_error.h"

namespace tarvik {

void TEquipTable::Place(TBytes record)
{
    const std::uint16_t id = equip_record::id.Read(record);
    classes_[id] = equip_record::unitClass.Read(record);
    costs_[id] = equip_record::cost.Read(record);
    nationMasks_[id] = equip_record::nationMask.Read(record);
}

void TEquipFileDecoder::Take(TBytes piece)
{
    using equip_record::kSize;
    std::size_t at = 0;
    for (; taken_ + at < equip_file::kRecords && at < piece.size(); ++at) {
        count_ |= std::size_t{piece[at]} << (8 * (taken_ + at));  // the u16 count, low byte first
        if (taken_ + at + 1 == equip_file::kRecords && count_ > equip_file::kMaxRecords)
            throw TRunError(path_, AtOffset(equip_file::count.offset),
                            "record count " + std::to_string(count_) + " is above " +
                                std::to_string(equip_file::kMaxRecords));
    }
    const bool counted = taken_ + at >= equip_file::kRecords;
    while (counted && at < piece.size() && decoded_ < count_) {
        if (splitFill_ > 0 || piece.size() - at < kSize) {
            const std::size_t part = std::min(kSize - splitFill_, piece.size() - at);
            std::memcpy(split_.data() + splitFill_, piece.data() + at, part);
            splitFill_ += part;
            at += part;
            if (splitFill_ == kSize) {
                Decode(decoded_++, split_);
                splitFill_ = 0;
            }
            continue;
        }
        const std::size_t whole = std::min((piece.size() - at) / kSize, count_ - decoded_);
        for (std::size_t r = 0; r < whole; ++r, at += kSize)
            Decode(decoded_++, piece.subspan(at, kSize));
    }
    taken_ += piece.size();  // bytes after the last record are not read
}

void TEquipFileDecoder::Decode(std::size_t k, TBytes record)
{
    if (badId_)
        return;  // the run fails; what the table holds no longer matters
    const std::uint16_t id = equip_record::id.Read(record);
    if (id > kMaxEquipId) {
        badId_ = true;
        badRecord_ = k;
        badIdValue_ = id;
        return;
    }
    table_.Place(record);
}

void TEquipFileDecoder::Finish() const
{
    if (taken_ < equip_file::kRecords)
        throw TRunError(path_, "", "holds " + std::to_string(taken_) + " bytes, too short for its record count");
    const std::size_t needed = equip_file::kRecords + count_ * equip_record::kSize;
    if (taken_ < needed)
        throw TRunError(path_, "",
                        "holds " + std::to_string(taken_) + " bytes, but its " + std::to_string(count_) +
                            " records need " + std::to_string(needed));
    if (badId_)
        throw TRunError(path_, AtOffset(equip_file::kRecords + badRecord_ * equip_record::kSize),
                        "record " + std::to_string(badRecord_) + " has the id " + std::to_string(badIdValue_) +
                            ", above " + std::to_string(kMaxEquipId));
}

int NationNumber(std::uint32_t nationMask)
{
    if (nationMask == 0x4FFFFFFFu || nationMask == 0)
        return 0;
    return std::countl_zero(nationMask);
}

void TEquipmentDatabase::Clear()
{
    table.Clear();
    equipNames.Clear();
    nationNames.Clear();
}

void LoadEquipmentRecords(TEquipTable& table, TBytes file, const std::string& path)
{
    TEquipFileDecoder decoder(table, path);
    decoder.Take(file.first(std::min(file.size(), equip_file::kMaxBytes)));
    decoder.Finish();
}

void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder)
{
    database.equipNames.Load(files, files.Locate(gameFolder, "equip97.txt"));
    database.nationNames.Load(files, files.Locate(gameFolder, "gui97.txt"));
    const std::string eqpPath = files.Locate(gameFolder, "equip97.eqp");
    TEquipFileDecoder decoder(database.table, eqpPath);
    constexpr std::size_t kReadRoom = 64 * 1024;
    const auto room = std::make_unique_for_overwrite<std::uint8_t[]>(kReadRoom);
    files.ReadPieces(eqpPath, std::span(room.get(), kReadRoom), equip_file::kMaxBytes,
                     [&](TBytes piece) { decoder.Take(piece); });
    decoder.Finish();
}

}  // namespace tarvik
