// The roster: the unit records put in report order, then the core units listed under
// class headers, one line each, with the army's value totalled.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gamefiles/efile.h"
#include "gamefiles/equipment.h"
#include "report/report_lines.h"
#include "report/report_options.h"

namespace tarvik {

// Scratch room for the ordering, kept with the process-wide tables.
struct TOrderScratch {
    std::array<std::int32_t, unit_record::kMaxUnits> keys{};
    std::array<std::uint16_t, unit_record::kMaxUnits> order{};
    std::array<TUnitRecord, unit_record::kMaxUnits> units{};
};

// Puts units 0..unitCount-1 in report order by (class position, equipment id) with the
// exchange procedure whose order among equal keys the report keeps.
void OrderUnits(TEFileImage& efile, const TEquipTable& table, TOrderScratch& scratch);

// Empties `report`, lists the core units and returns armyValue; `scratchLine` is
// reused for the class headers.
std::int32_t AddRosterLines(TReportLines& report, const TReportOptions& options, const TEFileImage& efile,
                            const TEquipmentDatabase& equipment, std::string& scratchLine);

// 12 x (cost of the equipment + cost of the transport, when there is one).
std::int32_t PrestigeValue(const TUnitRecord& unit, const TEquipTable& table);

}  // namespace tarvik
