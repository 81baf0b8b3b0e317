// The campaign map run: the e-file, its campaign file and the scenario texts read as the
// report reads them, and the map built from them, inside one failure scope.
#pragma once

#include <array>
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

// Save Picture: the formats, the filters its choosers offer (in this order) and the
// file a chosen name saves.
enum class TPictureFormat { Png, Svg };

struct TPictureFilter {
    std::string_view label;
    std::string_view extension;
    TPictureFormat format;
};

inline constexpr std::array<TPictureFilter, 2> kPictureFilters = {{
    {"PNG picture (*.png)", "png", TPictureFormat::Png},
    {"SVG picture (*.svg)", "svg", TPictureFormat::Svg},
}};

struct TPictureTarget {
    std::string path;
    TPictureFormat format = TPictureFormat::Png;
};

// A name that ends in ".svg" or ".png" (in any case) is saved in that format; any other
// gets the extension of the filter selected and is saved in its format.
TPictureTarget PictureTarget(const std::string& chosen, TPictureFormat selected);

// Saves a picture of the map at `path` as the report's CSV file is saved, never over
// `game` (a map run's filesRead) or the rest of its installation; throws TRunError with
// the cause.
void SaveMapPicture(const std::string& path, std::string_view bytes, const TGameFilesRead& game);

}  // namespace tarvik
