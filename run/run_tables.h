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
    // option, 150 kB of the report's 152 kB. Each grows when a report needs more.
    TReportLines roster{160 * 1024};
    TReportLines report{160 * 1024};
    TOrderScratch orderScratch;
    std::string csv;  // the CSV text being saved

    // Provided, so that a TRunTables made with make_unique is not zeroed whole first:
    // each run clears what it reads.
    TRunTables() {}
    TRunTables(const TRunTables&) = delete;
    TRunTables& operator=(const TRunTables&) = delete;
};

}  // namespace tarvik
