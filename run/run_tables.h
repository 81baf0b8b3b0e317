// The process-wide tables of fixed capacity, owned by one object that the front end
// creates once; every run reuses them.
#pragma once

#include <string>

#include "gamefiles/campaign.h"
#include "gamefiles/efile.h"
#include "gamefiles/equipment.h"
#include "gamefiles/text_list.h"
#include "report/report_lines.h"
#include "report/roster.h"

namespace tarvik {

struct TRunTables {
    TEquipmentDatabase equipment;
    TEFileImage efile;
    TCampaignImage campaign;
    TTextList scenarioText;
    // The roster, built before the report's first line: on the largest game, with every
    // option, 150 kB of the report's 152 kB.
    TReportLines roster{160 * 1024 - 1};
    TReportLines report;
    TOrderScratch orderScratch;
    std::string csv;   // the CSV text being saved

    TRunTables() = default;
    TRunTables(const TRunTables&) = delete;
    TRunTables& operator=(const TRunTables&) = delete;
};

}  // namespace tarvik
