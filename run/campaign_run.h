// The campaign map run: the e-file, its campaign file and the scenario texts read as the
// report reads them, and the map built from them, inside one failure scope.
#pragma once

#include <string>
#include <string_view>

#include "gamefiles/file_source.h"
#include "platform/files.h"
#include "report/campaign_map.h"
#include "run/run_tables.h"

namespace tarvik {

struct TCampaignMapRun {
    bool ok = false;
    TCampaignMap map;   // when ok
    std::string text;   // when ok: the map's text, every line ended by CR LF
    std::string cause;  // when not ok: what failed, shown below "Error! Check your e-file!"
    // When ok: what the map was read from, which a saved picture may not replace.
    TGameFilesRead filesRead;
};

// Reads the e-file at `efilePath`, the campaign file it names and the texts of every
// scenario the map visits, into `tables` (the equipment files are not read, and the
// report is left as it is), and builds the map. Throws TRunError, or std::exception for
// any other failure.
TCampaignMap ReadCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efilePath);

// ReadCampaignMap and the map's text inside one failure scope; `files` forgets what it
// read before.
TCampaignMapRun RunCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efilePath);

// The map's picture as an SVG file: laid out with DejaVu Sans's widths, so that every
// program writes the same bytes for the same map.
std::string CampaignMapSvg(const TCampaignMap& map);

}  // namespace tarvik
