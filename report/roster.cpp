#include "report/roster.h"

#include <algorithm>
#include <numeric>

#include "report/line_text.h"
#include "report/name_tables.h"

namespace tarvik {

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

}  // namespace

namespace {

// The keys are scanned this many at a time for one below the front key.
constexpr std::size_t kScanBlock = 16;

bool AnyBelow(const std::int32_t* keys, std::int32_t front)
{
    // No early exit: the compiler does the whole block in a few vector instructions.
    bool below = false;
    for (std::size_t k = 0; k < kScanBlock; ++k)
        below |= keys[k] < front;
    return below;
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
    // The front key only falls during a pass, so a run of keys none of which is below it
    // holds no exchange; such runs are passed over kScanBlock keys at a time.
    std::int32_t* keys = scratch.keys.data();
    std::uint16_t* order = scratch.order.data();
    const auto exchangeAt = [&](std::size_t i, std::size_t j, std::int32_t& front) {
        if (front > keys[j]) {
            std::swap(keys[i], keys[j]);
            std::swap(order[i], order[j]);
            front = keys[i];
        }
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::int32_t front = keys[i];
        std::size_t end = n;  // positions end-1, end-2, ... remain, down to i + 1
        for (; end >= i + 1 + kScanBlock; end -= kScanBlock) {
            const std::size_t first = end - kScanBlock;
            if (!AnyBelow(keys + first, front))
                continue;
            for (std::size_t j = end; j-- > first;)
                exchangeAt(i, j, front);
        }
        for (std::size_t j = end; j-- > i + 1;)
            exchangeAt(i, j, front);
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
        line += " ; ";
    }
    AppendName(line, equipName);
    line += ' ';
    if (unit.transportId > 0) {
        line += '(';
        AppendName(line, EquipmentName(equipment, unit.transportId));
        line += ") ";
    }
    line += "; ";
    AppendNumber(line, unit.strength);
    line += " bars ; ";
    AppendNumber(line, unit.experience);
    line += " exp. ; ";
    if (unit.abilityRecord == 0) {
        line += kNoEntry;
    } else {
        // A record number past the 60 records names no ability.
        if (unit.abilityRecord <= efile_layout::kAbilityRecordCount)
            line += AbilityName(efile.AbilityNumber(unit.abilityRecord));
        line += " ; ";
    }
    if (options.showNation) {
        const int nation = NationNumber(equipment.table.NationMask(unit.equipId));
        AppendName(line, equipment.nationNames.LineOrFailWith(nation - 1, [&] {
            return "the name of nation " + std::to_string(nation) + " of equipment " + std::to_string(unit.equipId);
        }));
        line += " ; ";
    }
    if (options.showOverstr) {
        if (unit.overStrength > 10) {
            AppendNumber(line, unit.overStrength);
            line += " str. ; ";
        } else {
            line += kNoEntry;
        }
    }
    if (options.showKilled) {
        const int kills = std::accumulate(unit.kills.begin(), unit.kills.end(), 0);
        if (kills > 0) {
            AppendNumber(line, kills);
            line += " killed ; ";
        } else {
            line += kNoEntry;
        }
    }
    if (unit.flags1 & kStarred) {
        line.insert(0, unit.experience == 0 ? "*** " : "* ");
        line += " ; 0 pp ";
    } else {
        line += " ; ";
        AppendNumber(line, PrestigeValue(unit, equipment.table));
        line += " pp ";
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
