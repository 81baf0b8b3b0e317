// The roster: the unit records put in report order, then the core units listed under
// class headers, one line each, with the army's value totalled.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gamefiles/efile.h"
#include "gamefiles/equipment.h"
#include "report/report_lines.h"
#include "report/report_options.h"

namespace tarvik {

// The ordering passes over blocks of this many keys at a time.
inline constexpr std::size_t kOrderBlock = 16;

// Scratch room for the ordering, kept with the process-wide tables.
// An entry is a unit's key above its index (kOrderIndexBits), so that an exchange moves
// one word and entries compare by key when the front entry's index bits are cleared.
struct TOrderScratch {
    std::array<std::uint64_t, unit_record::kMaxUnits> entries{};
    std::array<std::uint16_t, unit_record::kMaxUnits> order{};
    std::array<std::uint64_t, unit_record::kMaxUnits / kOrderBlock> leastEntries{};  // of each whole block
};

// The units in report order: entry k is the index in efile.units of the k-th unit.
using TUnitOrder = std::span<const std::uint16_t>;

// The report order of units 0..unitCount-1 by (class position, equipment id), given by
// the exchange procedure whose order among equal keys the report keeps. The units stay
// as the reader returned them; the order lives in `scratch`.
TUnitOrder OrderUnits(const TEFileImage& efile, const TEquipTable& table, TOrderScratch& scratch);

// What the roster adds up to.
struct TRosterFigures {
    std::size_t coreUnits = 0;
    std::int32_t armyValue = 0;
};

// Empties `roster` and lists the core units in it: for each class an empty line and its
// header, then a line per unit. The roster is built on its own, before the report's
// first line, so that a missing name fails the run before anything else is read and
// the lines above it can show its figures.
TRosterFigures BuildRoster(TReportLines& roster, const TReportOptions& options, const TEFileImage& efile,
                           TUnitOrder order, const TEquipmentDatabase& equipment);

// Whether the roster lists `unit`: a core unit.
bool IsCoreUnit(const TUnitRecord& unit);

// The name of equipment `id`; throws TRunError when the names have none.
std::string_view EquipmentName(const TEquipmentDatabase& equipment, std::uint16_t id);

// 12 x (cost of the equipment + cost of the transport, when there is one).
std::int32_t PrestigeValue(const TUnitRecord& unit, const TEquipTable& table);

}  // namespace tarvik
