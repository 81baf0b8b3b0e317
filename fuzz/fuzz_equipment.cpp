// LoadEquipmentRecords on any bytes as equip97.eqp: it fails exactly when the file is
// too short, announces too many records or holds an id past 10000; otherwise every id
// holds the last record that names it and every other id stays zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "gamefiles/equipment.h"
#include "gamefiles/run_error.h"

using namespace tarvik;

namespace {

// A small second reading of the file format foretells whether loading succeeds and which record
// each id ends up with. The loader then runs on the same bytes, and its verdict has to agree in
// both directions. After a successful load, the table's answers are compared with the raw bytes of
// the expected records. The table is a global, so it is cleared before each load.
TEquipTable table;

enum class TVerdict { Loads, Fails };

TVerdict ExpectedVerdict(const std::uint8_t* data, std::size_t size, std::map<std::uint16_t, std::size_t>& lastRecord)
{
    if (size < 2)
        return TVerdict::Fails;
    const std::size_t count = data[0] | (data[1] << 8);
    // One record needs 75 bytes in all; bytes after the last announced record are allowed.
    if (count > 10001 || size < 2 + 73 * count)
        return TVerdict::Fails;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* record = data + 2 + 73 * k;
        const std::uint16_t id = static_cast<std::uint16_t>(record[0] | (record[1] << 8));
        if (id > 10000)
            return TVerdict::Fails;
        // A later record with the same id replaces the earlier one, so the last one counts.
        lastRecord[id] = k;
    }
    return TVerdict::Loads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::map<std::uint16_t, std::size_t> lastRecord;
    const TVerdict expected = ExpectedVerdict(data, size, lastRecord);

    table.Clear();
    TVerdict got = TVerdict::Loads;
    std::string cause;
    try {
        LoadEquipmentRecords(table, TBytes(data, size), "/game/equip97.eqp");
    } catch (const TRunError& error) {
        got = TVerdict::Fails;
        cause = error.Cause();
    }
    FUZZ_CHECK(got == expected);

    if (got == TVerdict::Fails)
        return 0;

    // The ids the file names, their neighbours and both ends of the table.
    std::map<std::uint32_t, bool> ids = {{0, true}, {10000, true}, {10001, true}};
    for (const auto& [id, k] : lastRecord) {
        ids[id] = true;
        // The neighbour of id 10000 is 10001, past the last valid id, where the lookups have to
        // answer zero.
        ids[id + 1u] = true;
        if (id > 0)
            ids[id - 1u] = true;
    }
    for (const auto& [id, unused] : ids) {
        const auto found = lastRecord.find(static_cast<std::uint16_t>(id));
        if (found == lastRecord.end()) {
            FUZZ_CHECK(table.UnitClass(static_cast<std::uint16_t>(id)) == 0);
            FUZZ_CHECK(table.Cost(static_cast<std::uint16_t>(id)) == 0);
            FUZZ_CHECK(table.NationMask(static_cast<std::uint16_t>(id)) == 0);
            continue;
        }
        const std::uint8_t* source = data + 2 + 73 * found->second;
        FUZZ_CHECK(table.UnitClass(static_cast<std::uint16_t>(id)) == source[2]);
        FUZZ_CHECK(table.Cost(static_cast<std::uint16_t>(id)) == source[21]);
        // The mask is stored with its high byte first, unlike the count and the ids.
        const std::uint32_t mask = (std::uint32_t{source[30]} << 24) | (std::uint32_t{source[31]} << 16) |
                                   (std::uint32_t{source[32]} << 8) | source[33];
        FUZZ_CHECK(table.NationMask(static_cast<std::uint16_t>(id)) == mask);
        const int nation = NationNumber(mask);
        FUZZ_CHECK(nation >= 0 && nation <= 31);
        // Nations are numbered from the top bit down, and the highest set bit decides: 0x40000000
        // gives 1 and 0x00000001 gives 31. An empty mask, one with the top bit set and the special
        // value 0x4FFFFFFF all give 0.
        if (mask == 0 || mask == 0x4FFFFFFFu || (mask & 0x80000000u) != 0)
            FUZZ_CHECK(nation == 0);
        else
            FUZZ_CHECK((mask >> (31 - nation)) == 1);
    }
    return 0;
}
