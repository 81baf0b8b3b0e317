/*
 * Turns the equipment files into lookups by id. LoadEquipmentDatabase locates and reads them, then
 * hands the bytes of the record file to LoadEquipmentRecords, which checks the sizes before
 * decoding and passes each record to the table. Loading does not empty the table, so Clear has to
 * come before a reload, or ids absent from the new file keep their old values.
 */
#include "gamefiles/equipment.h"

#include <algorithm>
#include <bit>

#include "gamefiles/run_error.h"

namespace tarvik {

void TEquipTable::Place(const TEquipRecord& record)
{
    classes_[record.id] = record.unitClass;
    costs_[record.id] = record.cost;
    nationMasks_[record.id] = record.nationMask;
}

int NationNumber(std::uint32_t nationMask)
{
    // Both masks need this early exit: counted, 0x4FFFFFFF would give 1, the same as 0x40000000,
    // and 0 would give 32.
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
    file = file.first(std::min(file.size(), equip_file::kMaxBytes));
    if (file.size() < equip_file::records.offset)
        throw TRunError(path, "", "holds " + std::to_string(file.size()) + " bytes, too short for its record count");
    const std::size_t count = equip_file::count.Read(file);
    if (count > equip_file::kMaxRecords)
        throw TRunError(path, AtOffset(equip_file::count.offset),
                        "record count " + std::to_string(count) + " is above " +
                            std::to_string(equip_file::kMaxRecords));
    // Three records, for example, need 2 + 3 * 73 = 221 bytes.
    const std::size_t needed = equip_file::records.At(count);
    if (file.size() < needed)
        throw TRunError(path, "",
                        "holds " + std::to_string(file.size()) + " bytes, but its " + std::to_string(count) +
                            " records need " + std::to_string(needed));
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = equip_file::records.At(k);
        TEquipRecord record;
        equip_record::kFields.Decode(record, file, at);
        // Place indexes its arrays unchecked, so the id is tested first. Records placed before a
        // bad one stay in the table.
        if (record.id > kMaxEquipId)
            throw TRunError(path, AtOffset(at),
                            "record " + std::to_string(k) + " has the id " + std::to_string(record.id) + ", above " +
                                std::to_string(kMaxEquipId));
        // When two records share an id, the later one wins.
        table.Place(record);
    }
}

void LoadEquipmentDatabase(TEquipmentDatabase& database, TFileSource& files, const std::string& gameFolder)
{
    database.equipNames.Load(files, files.Locate(gameFolder, "equip97.txt"));
    database.nationNames.Load(files, files.Locate(gameFolder, "gui97.txt"));
    const std::string eqpPath = files.Locate(gameFolder, "equip97.eqp");
    const std::size_t size = files.Read(eqpPath, database.eqpBytes);
    LoadEquipmentRecords(database.table, TBytes(database.eqpBytes).first(size), eqpPath);
}

}  // namespace tarvik
