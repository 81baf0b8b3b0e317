#include "report/roster.h"

#include <algorithm>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "report/line_text.h"
#include "report/name_tables.h"

namespace tarvik {

using namespace std::string_view_literals;

namespace {

constexpr std::uint8_t kLeftOff = 0x04;       // flags0
constexpr std::uint8_t kNameInTable2 = 0x02;  // flags1
constexpr std::uint8_t kNameInTable1 = 0x04;  // flags1
constexpr std::uint8_t kStarred = 0x10;       // flags1
constexpr std::string_view kNoEntry = "     ; ";

bool IsCoreUnit(const TUnitRecord& unit)
{
    return (unit.flags0 & kLeftOff) == 0 && unit.hideMark == 0;
}

std::string_view EquipmentName(const TEquipmentDatabase& equipment, std::uint16_t id)
{
    return equipment.equipNames.LineOrFailWith(id, [id] { return "the name of equipment " + std::to_string(id); });
}

// The keys are scanned this many at a time for those below the front key.
constexpr std::size_t kScanBlock = 16;

// Bit k set: keys[k] is below `front`.
std::uint32_t BelowMask(const std::int32_t* keys, std::int32_t front)
{
#ifdef __SSE2__
    const __m128i bound = _mm_set1_epi32(front);
    std::uint32_t mask = 0;
    for (int q = 0; q < 4; ++q) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 4 * q));
        mask |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four, bound)))) << (4 * q);
    }
    return mask;
#else
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < kScanBlock; ++k)
        mask |= std::uint32_t{keys[k] < front} << k;
    return mask;
#endif
}

}  // namespace

void OrderUnits(TEFileImage& efile, const TEquipTable& table, TOrderScratch& scratch)
{
    const std::size_t n = efile.unitCount;
    if (n < 2)
        return;
    // Position and id in one key: the class position decides first and equal positions
    // mean the same class, since every class has a position of its own. A position takes
    // 8 bits, so a key stays below 2^24.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t id = efile.units[i].equipId;
        scratch.keys[i] = static_cast<std::int32_t>((std::uint32_t{ClassPosition(table.UnitClass(id))} << 16) | id);
        scratch.order[i] = static_cast<std::uint16_t>(i);
    }
    // The exchange procedure on indices: pass i walks j from the last position down to
    // i + 1 and exchanges whenever the key at j is below the one at i at that moment.
    // The front key only falls during a pass, so only keys below the front key as a
    // block of kScanBlock keys is reached can take part in an exchange there; the others
    // are passed over.
    std::int32_t* keys = scratch.keys.data();
    std::uint16_t* order = scratch.order.data();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The record at the front stays in these two during the pass: an exchange puts it
        // at j and takes the one from j.
        std::int32_t front = keys[i];
        std::uint16_t frontOrder = order[i];
        const auto exchangeAt = [&](std::size_t j) {
            const std::int32_t key = keys[j];
            if (key < front) {
                keys[j] = front;
                front = key;
                std::swap(order[j], frontOrder);
            }
        };
        std::size_t end = n;  // positions end-1, end-2, ... remain, down to i + 1
        for (; end >= i + 1 + kScanBlock; end -= kScanBlock) {
            const std::size_t first = end - kScanBlock;
            if (BelowMask(keys + first, front) == 0)
                continue;
            for (std::size_t j = end; j-- > first;)
                exchangeAt(j);
        }
        for (std::size_t j = end; j-- > i + 1;)
            exchangeAt(j);
        keys[i] = front;
        order[i] = frontOrder;
    }
    for (std::size_t i = 0; i < n; ++i)
        scratch.units[i] = efile.units[order[i]];
    std::copy_n(scratch.units.begin(), n, efile.units.begin());
}

std::int32_t PrestigeValue(const TUnitRecord& unit, const TEquipTable& table)
{
    std::int32_t cost = table.Cost(unit.equipId);
    if (unit.transportId > 0)
        cost += table.Cost(unit.transportId);
    return 12 * cost;
}

void BuildUnitLine(std::string& line, const TUnitRecord& unit, const TReportOptions& options,
                   const TEFileImage& efile, const TEquipmentDatabase& equipment)
{
    line.clear();
    const std::string_view equipName = EquipmentName(equipment, unit.equipId);
    if (options.showName) {
        if (unit.flags1 & kNameInTable2)
            AppendName(line, efile.Name(efile.nameTable2, unit.nameSlot));
        else if (unit.flags1 & kNameInTable1)
            AppendName(line, efile.Name(efile.nameTable1, unit.nameSlot));
        else
            AppendName(line, equipName);
        line += " ; "sv;
    }
    AppendName(line, equipName);
    line += ' ';
    if (unit.transportId > 0) {
        line += '(';
        AppendName(line, EquipmentName(equipment, unit.transportId));
        line += ") "sv;
    }
    line += "; "sv;
    AppendNumber(line, unit.strength);
    line += " bars ; "sv;
    AppendNumber(line, unit.experience);
    line += " exp. ; "sv;
    if (unit.abilityRecord == 0) {
        line += kNoEntry;
    } else {
        // A record number past the 60 records names no ability.
        if (unit.abilityRecord <= efile_layout::kAbilityRecordCount)
            line += AbilityName(efile.AbilityNumber(unit.abilityRecord));
        line += " ; "sv;
    }
    if (options.showNation) {
        const int nation = NationNumber(equipment.table.NationMask(unit.equipId));
        AppendName(line, equipment.nationNames.LineOrFailWith(nation - 1, [&] {
            return "the name of nation " + std::to_string(nation) + " of equipment " + std::to_string(unit.equipId);
        }));
        line += " ; "sv;
    }
    if (options.showOverstr) {
        if (unit.overStrength > 10) {
            AppendNumber(line, unit.overStrength);
            line += " str. ; "sv;
        } else {
            line += kNoEntry;
        }
    }
    if (options.showKilled) {
        const int kills = std::accumulate(unit.kills.begin(), unit.kills.end(), 0);
        if (kills > 0) {
            AppendNumber(line, kills);
            line += " killed ; "sv;
        } else {
            line += kNoEntry;
        }
    }
    if (unit.flags1 & kStarred) {
        line.insert(0, unit.experience == 0 ? "*** " : "* ");
        line += " ; 0 pp "sv;
    } else {
        line += " ; "sv;
        AppendNumber(line, PrestigeValue(unit, equipment.table));
        line += " pp "sv;
    }
}

std::int32_t AddRosterLines(TReportLines& report, const TReportOptions& options, const TEFileImage& efile,
                            const TEquipmentDatabase& equipment, std::string& scratchLine)
{
    report.Clear();
    std::uint32_t armyValue = 0;  // signed 32-bit figure, wrapping
    int lastClass = -1;
    std::string& line = scratchLine;
    for (std::size_t i = 0; i < efile.unitCount; ++i) {
        const TUnitRecord& unit = efile.units[i];
        if (!IsCoreUnit(unit))
            continue;
        const std::uint8_t unitClass = equipment.table.UnitClass(unit.equipId);
        if (unitClass != lastClass) {
            line.clear();
            if (options.ezboard)
                line += "[u]";
            line += ClassName(ClassPosition(unitClass));
            if (options.ezboard)
                line += "[/u]";
            report.Append("");
            report.Append(line);
            lastClass = unitClass;
        }
        BuildUnitLine(line, unit, options, efile, equipment);
        report.Append(line);
        if ((unit.flags1 & kStarred) == 0)
            armyValue += static_cast<std::uint32_t>(PrestigeValue(unit, equipment.table));
    }
    return static_cast<std::int32_t>(armyValue);
}

}  // namespace tarvik
