#include "report/roster.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "report/line_text.h"
#include "report/name_tables.h"

namespace tarvik {

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kNoEntry = "     ; ";

bool IsCoreUnit(const TUnitRecord& unit)
{
    return !unit.leftOff && unit.hideMark == 0;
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

TUnitOrder OrderUnits(const TEFileImage& efile, const TEquipTable& table, TOrderScratch& scratch)
{
    const std::size_t n = efile.unitCount;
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

// Room for everything of a unit line but its texts: the fixed pieces and five numbers.
constexpr std::size_t kUnitLineFixedRoom = 256;

// The texts a unit line shows, looked up (and failed on) before any byte is written.
struct TUnitLineTexts {
    std::string_view ownName;        // with the name option
    std::string_view equipName;
    std::string_view transportName;  // when there is a transport
    std::string_view ability;        // when the record names one
    std::string_view nation;         // with the nation option

    std::size_t Room() const
    {
        return ownName.size() + equipName.size() + transportName.size() + ability.size() + nation.size() +
               kUnitLineFixedRoom;
    }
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

// Writes at a cursor into room sized for the line beforehand.
struct TLineWriter {
    char* at;

    void Put(std::string_view text) { at = std::copy(text.begin(), text.end(), at); }
    void PutName(std::string_view name) { at = WriteName(at, name); }
    template <typename Integer>
    void PutNumber(Integer value)
    {
        at = std::to_chars(at, at + 24, value).ptr;
    }
};

// Writes the unit's line at `out`, which has texts.Room() bytes; returns its end.
char* WriteUnitLine(char* out, const TUnitLineTexts& texts, const TUnitRecord& unit, const TReportOptions& options,
                    const TEquipTable& table)
{
    TLineWriter line{out};
    const bool starred = unit.starred;
    if (starred)
        line.Put(unit.experience == 0 ? "*** "sv : "* "sv);
    if (options.showName) {
        line.PutName(texts.ownName);
        line.Put(" ; "sv);
    }
    line.PutName(texts.equipName);
    line.Put(" "sv);
    if (unit.transportId > 0) {
        line.Put("("sv);
        line.PutName(texts.transportName);
        line.Put(") "sv);
    }
    line.Put("; "sv);
    line.PutNumber(unit.strength);
    line.Put(" bars ; "sv);
    line.PutNumber(unit.experience);
    line.Put(" exp. ; "sv);
    if (unit.abilityRecord == 0) {
        line.Put(kNoEntry);
    } else {
        line.Put(texts.ability);
        line.Put(" ; "sv);
    }
    if (options.showNation) {
        line.PutName(texts.nation);
        line.Put(" ; "sv);
    }
    if (options.showOverstr) {
        if (unit.overStrength > 10) {
            line.PutNumber(unit.overStrength);
            line.Put(" str. ; "sv);
        } else {
            line.Put(kNoEntry);
        }
    }
    if (options.showKilled) {
        const int kills = std::accumulate(unit.kills.begin(), unit.kills.end(), 0);
        if (kills > 0) {
            line.PutNumber(kills);
            line.Put(" killed ; "sv);
        } else {
            line.Put(kNoEntry);
        }
    }
    if (starred) {
        line.Put(" ; 0 pp "sv);
    } else {
        line.Put(" ; "sv);
        line.PutNumber(PrestigeValue(unit, table));
        line.Put(" pp "sv);
    }
    return line.at;
}

}  // namespace

TRosterFigures CheckRoster(const TReportOptions& options, const TEFileImage& efile, TUnitOrder order,
                           const TEquipmentDatabase& equipment)
{
    TRosterFigures figures;
    std::uint32_t armyValue = 0;  // signed 32-bit figure, wrapping
    for (const std::uint16_t index : order) {
        const TUnitRecord& unit = efile.units[index];
        if (!IsCoreUnit(unit))
            continue;
        LookUpUnitLineTexts(unit, options, efile, equipment);
        ++figures.coreUnits;
        if (!unit.starred)
            armyValue += static_cast<std::uint32_t>(PrestigeValue(unit, equipment.table));
    }
    figures.armyValue = static_cast<std::int32_t>(armyValue);
    return figures;
}

void AddRosterLines(TReportLines& report, const TReportOptions& options, const TEFileImage& efile, TUnitOrder order,
                    const TEquipmentDatabase& equipment, std::string& scratchLine)
{
    int lastClass = -1;
    std::string& line = scratchLine;
    for (const std::uint16_t index : order) {
        const TUnitRecord& unit = efile.units[index];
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
        const TUnitLineTexts texts = LookUpUnitLineTexts(unit, options, efile, equipment);
        report.AppendWritten(texts.Room(),
                             [&](char* out) { return WriteUnitLine(out, texts, unit, options, equipment.table); });
    }
}

}  // namespace tarvik
