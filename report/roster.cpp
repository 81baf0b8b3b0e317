#include "report/roster.h"

#include <algorithm>
#include <numeric>

#include "report/line_text.h"
#include "report/name_tables.h"

namespace tarvik {

using namespace std::string_view_literals;

bool IsCoreUnit(const TUnitRecord& unit)
{
    return !unit.leftOff && unit.hideMark == 0;
}

std::string_view EquipmentName(const TEquipmentDatabase& equipment, std::uint16_t id)
{
    return equipment.equipNames.LineOrFailWith(id, [id] { return "the name of equipment " + std::to_string(id); });
}

namespace {

constexpr std::string_view kNoEntry = "     ; ";

constexpr unsigned kOrderIndexBits = 16;
constexpr std::uint64_t kOrderIndexMask = (std::uint64_t{1} << kOrderIndexBits) - 1;
static_assert(unit_record::kMaxUnits <= (std::size_t{1} << kOrderIndexBits));

std::uint64_t LeastEntry(const std::uint64_t* entries)
{
    return *std::min_element(entries, entries + kOrderBlock);
}

}  // namespace

TUnitOrder OrderUnits(const TEFileImage& efile, const TEquipTable& table, TOrderScratch& scratch)
{
    const std::size_t n = efile.unitCount;
    // Position and id in one key: the class position decides first and equal positions
    // mean the same class, since every class has a position of its own. A position takes
    // 8 bits, so a key stays below 2^24, and the unit's index goes below it.
    std::uint64_t* const entries = scratch.entries.data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t id = efile.units[i].equipId;
        const std::uint64_t key = (std::uint64_t{ClassPosition(table.UnitClass(id))} << 16) | id;
        entries[i] = (key << kOrderIndexBits) | i;
    }
    // The exchange procedure: pass i walks j from the last position down to i + 1 and
    // exchanges whenever the key at j is below the one at i at that moment. An entry's
    // key is below the front's exactly when the entry is below the front entry with its
    // index bits cleared. The front key only falls during a pass, so a block of
    // kOrderBlock entries whose least entry is not below the front's key as the pass
    // reaches it takes no part in an exchange and is passed over. Blocks lie at fixed
    // positions; the entries after the last whole block and those below the first block
    // wholly above i are walked one by one.
    const std::size_t blocks = n / kOrderBlock;
    const std::size_t blocksEnd = blocks * kOrderBlock;
    for (std::size_t b = 0; b < blocks; ++b)
        scratch.leastEntries[b] = LeastEntry(entries + b * kOrderBlock);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The entry at the front stays here during the pass: an exchange puts it at j and
        // takes the one from j.
        std::uint64_t front = entries[i];
        std::uint64_t frontKey = front & ~kOrderIndexMask;
        const auto exchangeAt = [&](std::size_t j) {
            const std::uint64_t entry = entries[j];
            if (entry < frontKey) {
                entries[j] = front;
                front = entry;
                frontKey = entry & ~kOrderIndexMask;
            }
        };
        std::size_t j = n;  // positions j-1, j-2, ... remain, down to i + 1
        while (j > blocksEnd && j > i + 1)
            exchangeAt(--j);
        for (std::size_t b = j / kOrderBlock; b-- > 0 && b * kOrderBlock > i;) {
            j = b * kOrderBlock;
            if (scratch.leastEntries[b] >= frontKey)
                continue;
            // The block's least entry after the walk, taken as it goes.
            std::uint64_t least = ~std::uint64_t{0};
            for (std::size_t k = j + kOrderBlock; k-- > j;) {
                exchangeAt(k);
                least = std::min(least, entries[k]);
            }
            scratch.leastEntries[b] = least;
        }
        while (j > i + 1)
            exchangeAt(--j);
        entries[i] = front;
    }
    for (std::size_t i = 0; i < n; ++i)
        scratch.order[i] = static_cast<std::uint16_t>(entries[i] & kOrderIndexMask);
    return TUnitOrder(scratch.order.data(), n);
}

std::int32_t PrestigeValue(const TUnitRecord& unit, const TEquipTable& table)
{
    std::int32_t cost = table.Cost(unit.equipId);
    if (unit.transportId > 0)
        cost += table.Cost(unit.transportId);
    return 12 * cost;
}

namespace {

// The texts a unit line shows, looked up (and failed on) before any byte is written.
struct TUnitLineTexts {
    std::string_view ownName;  // with the name option
    std::string_view equipName;
    std::string_view transportName;  // when there is a transport
    std::string_view ability;        // when the record names one
    std::string_view nation;         // with the nation option
};

TUnitLineTexts LookUpUnitLineTexts(const TUnitRecord& unit, const TReportOptions& options, const TEFileImage& efile,
                                   const TEquipmentDatabase& equipment)
{
    TUnitLineTexts texts;
    texts.equipName = EquipmentName(equipment, unit.equipId);
    if (options.showName) {
        switch (unit.ownName) {
        case TOwnName::NameTable2:
            texts.ownName = efile.Name(efile.nameTable2, unit.nameSlot);
            break;
        case TOwnName::NameTable1:
            texts.ownName = efile.Name(efile.nameTable1, unit.nameSlot);
            break;
        case TOwnName::EquipmentName:
            texts.ownName = texts.equipName;
            break;
        }
    }
    if (unit.transportId > 0)
        texts.transportName = EquipmentName(equipment, unit.transportId);
    // A record number past the 60 records names no ability.
    if (unit.abilityRecord != 0 && unit.abilityRecord <= efile.abilityNumbers.size())
        texts.ability = AbilityName(efile.abilityNumbers[unit.abilityRecord - 1]);
    if (options.showNation) {
        const int nation = NationNumber(equipment.table.NationMask(unit.equipId));
        texts.nation = equipment.nationNames.LineOrFailWith(nation - 1, [&] {
            return "the name of nation " + std::to_string(nation) + " of equipment " + std::to_string(unit.equipId);
        });
    }
    return texts;
}

// The unit's line, at the end of the roster.
void AppendUnitLine(TReportLines& roster, const TUnitLineTexts& texts, const TUnitRecord& unit,
                    const TReportOptions& options, const TEquipTable& table)
{
    const bool starred = unit.starred;
    if (starred)
        roster.Put(unit.experience == 0 ? "*** "sv : "* "sv);
    if (options.showName) {
        roster.PutName(texts.ownName);
        roster.Put(" ; "sv);
    }
    roster.PutName(texts.equipName);
    roster.Put(" "sv);
    if (unit.transportId > 0) {
        roster.Put("("sv);
        roster.PutName(texts.transportName);
        roster.Put(") "sv);
    }
    roster.Put("; "sv);
    roster.PutNumber(unit.strength);
    roster.Put(" bars ; "sv);
    roster.PutNumber(unit.experience);
    roster.Put(" exp. ; "sv);
    if (unit.abilityRecord == 0) {
        roster.Put(kNoEntry);
    } else {
        roster.Put(texts.ability);
        roster.Put(" ; "sv);
    }
    if (options.showNation) {
        roster.PutName(texts.nation);
        roster.Put(" ; "sv);
    }
    if (options.showOverstr) {
        if (unit.overStrength > 10) {
            roster.PutNumber(unit.overStrength);
            roster.Put(" str. ; "sv);
        } else {
            roster.Put(kNoEntry);
        }
    }
    if (options.showKilled) {
        const int kills = std::accumulate(unit.kills.begin(), unit.kills.end(), 0);
        if (kills > 0) {
            roster.PutNumber(kills);
            roster.Put(" killed ; "sv);
        } else {
            roster.Put(kNoEntry);
        }
    }
    if (starred) {
        roster.Put(" ; 0 pp "sv);
    } else {
        roster.Put(" ; "sv);
        roster.PutNumber(PrestigeValue(unit, table));
        roster.Put(" pp "sv);
    }
    roster.EndLine();
}

}  // namespace

TRosterFigures BuildRoster(TReportLines& roster, const TReportOptions& options, const TEFileImage& efile,
                           TUnitOrder order, const TEquipmentDatabase& equipment)
{
    roster.Clear();
    TRosterFigures figures;
    std::uint32_t armyValue = 0;  // signed 32-bit figure, wrapping
    int lastClass = -1;
    for (const std::uint16_t index : order) {
        const TUnitRecord& unit = efile.units[index];
        if (!IsCoreUnit(unit))
            continue;
        const std::uint8_t unitClass = equipment.table.UnitClass(unit.equipId);
        if (unitClass != lastClass) {
            roster.EndLine();
            if (options.ezboard)
                roster.Put("[u]"sv);
            roster.Put(ClassName(ClassPosition(unitClass)));
            if (options.ezboard)
                roster.Put("[/u]"sv);
            roster.EndLine();
            lastClass = unitClass;
        }
        AppendUnitLine(roster, LookUpUnitLineTexts(unit, options, efile, equipment), unit, options, equipment.table);
        ++figures.coreUnits;
        if (!unit.starred)
            armyValue += static_cast<std::uint32_t>(PrestigeValue(unit, equipment.table));
    }
    figures.armyValue = static_cast<std::int32_t>(armyValue);
    return figures;
}

}  // namespace tarvik
