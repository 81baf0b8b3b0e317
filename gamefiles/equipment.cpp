#include "gamefiles/equipment.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gamefiles/run_error.h"

namespace tarvik {

void TEquipTable::KeepFile(TBytes file, std::size_t length)
{
    CheckInside(file, 0, length);
    CheckInside(TBytes(file_.get(), equip_file::kMaxBytes), 0, length);
    if (file.data() != file_.get())
        std::memmove(file_.get(), file.data(), length);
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
    if (file.size() < equip_file::kRecords)
        throw TRunError(path, "", "holds " + std::to_string(file.size()) +
                                      " bytes, too short for its record count");
    const std::size_t count = u16le(file, equip_file::kCount);
    if (count > equip_file::kMaxRecords)
        throw TRunError(path, AtOffset(equip_file::kCount),
                        "record count " + std::to_string(count) + " is above " +
                            std::to_string(equip_file::kMaxRecords));
    const std::size_t needed = equip_file::kRecords + count * equip_record::kSize;
    if (file.size() < needed)
        throw TRunError(path, "", "holds " + std::to_string(file.size()) + " bytes, but its " +
                                      std::to_string(count) + " records need " + std::to_string(needed));
    table.KeepFile(file, needed);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t start = equip_file::kRecords + k * equip_record::kSize;
        const std::uint16_t id = u16le(file, start + equip_record::id.offset);
        if (id > kMaxEquipId)
            throw TRunError(path, AtOffset(start),
                            "record " + std::to_string(k) + " has the id " + std::to_string(id) +
                                ", above " + std::to_string(kMaxEquipId));
        table.Place(id, start);
    }
}

void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder)
{
    database.equipNames.Load(files, files.Locate(gameFolder, "equip97.txt"));
    database.nationNames.Load(files, files.Locate(gameFolder, "gui97.txt"));
    const std::string eqpPath = files.Locate(gameFolder, "equip97.eqp");
    const std::span<std::uint8_t> room = database.table.FileRoom();
    const std::size_t got = files.Read(eqpPath, room);
    LoadEquipmentRecords(database.table, TBytes(room).first(got), eqpPath);
}

}  // namespace tarvik
