// The campaign's history: the figures of many saves in one table, a block per campaign
// file and its saves in the order of play, each save read exactly as its own report
// reads it. The text is UTF-8 and the CSV file UTF-8 with a byte-order mark, their names
// shown as AppendHistoryName (run/display_text.h) shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/save_rule.h"
#include "platform/files.h"
#include "report/history_chart.h"

namespace tarvik {

inline constexpr std::string_view kHistoryColumns =
    "Save ; Scenario ; Turn ; Prestige ; Army value ; Core units ; Killed ; Lost ; Results";
inline constexpr std::string_view kHistoryCsvHeader =
    "Campaign,Save,Scenario,Name,Turn,Prestige,Army value,Core units,Killed,Lost,BV,V,TV,L";

// One naming of the save list, in the order of naming.
struct TSaveListEntry {
    enum class TKind {
        Save,               // a save to read
        FolderUnreadable,   // a folder that cannot be listed; `reason` says why
        FolderWithoutSave,  // a folder that holds no file ending in .sav
    };
    TKind kind = TKind::Save;
    std::string name;    // as shown: the PATH, or a folder PATH joined with a file's name
    std::string reason;  // FolderUnreadable: the system's reason
};

struct TSaveList {
    std::vector<TSaveListEntry> entries;
    // Every save named that could be examined, links followed.
    platform::TFileIdentities saves;
    // The installation of every PATH, whether or not it exists, can be listed or holds
    // saves: the folder a save's report reads the game from (the save's folder, or the
    // named folder, followed by "/../", which the file system resolves, so that a linked
    // folder leads to its target's parent).
    std::vector<std::string> gameFolders;
};

// The saves that `paths` name. A folder gives its entries whose names end in ".sav" in
// any case and that are not folders (links followed), in the byte order of their names;
// any other path is a save. A save reached a second time is dropped, the first naming
// standing: the same file (device and inode, or on Windows volume and file index, links
// followed), or for a name that leads to no file, the same absolute path once "." and
// ".." are taken out by their spelling (no link resolved). A folder that cannot be
// listed or holds no save is listed each time it is named. Time and memory grow in step
// with the saves.
TSaveList MakeSaveList(const std::vector<std::string>& paths);

struct TRunTables;
struct TRosterFigures;

// One save's figures, or why it could not be read.
struct TSaveFigures {
    bool read = false;
    std::string cause;  // not read: what `tarvik-report EFILE` gives below its message
    std::array<char, 21> campaignFile{};
    std::uint8_t campaignFileLength = 0;
    std::array<char, 200> scenarioName{};
    std::uint8_t scenarioNameLength = 0;
    std::uint16_t scenario = 0;
    std::uint16_t currentTurn = 0;
    std::uint16_t prestige = 0;
    std::int32_t armyValue = 0;
    std::uint32_t coreUnits = 0;
    std::int32_t killed = 0;
    std::int32_t lost = 0;
    std::array<std::uint16_t, 4> resultCounts{};

    std::string_view CampaignFile() const { return {campaignFile.data(), campaignFileLength}; }
    std::string_view ScenarioName() const { return {scenarioName.data(), scenarioNameLength}; }
};

// A save's figures from the report just built in `tables` (`listed`: whether it listed a
// core unit; `roster`: what its roster added up to).
void TakeFigures(TSaveFigures& figures, const TRunTables& tables, const TRosterFigures& roster, bool listed);

struct THistory {
    TSaveList list;
    std::vector<TSaveFigures> figures;  // one per entry of the list (read only for saves)
    // What the reports met of the game (their game folders and the files they read) and
    // every save named: the CSV file may write over none of it.
    TGameFilesRead filesRead;
};

// Told on the calling thread after each save it has read: the saves read so far, of all
// the saves to read.
using THistoryProgress = std::function<void(std::size_t read, std::size_t total)>;

// Reads every save of `list` as `tarvik-report EFILE` reads it, on `workers` threads (0:
// one per processor). The equipment files, the campaign files and the scenario texts are
// read once per game folder; each save's report is built with the five options off.
// `progress`, when given, hears of the reading as it goes.
THistory ReadHistory(TSaveList list, unsigned workers = 0, const THistoryProgress& progress = {});

struct THistoryCounts {
    std::size_t rows = 0;
    std::size_t campaigns = 0;
    std::size_t notRead = 0;
};

THistoryCounts CountsOf(const THistory& history);

// The text: every line ended by CR LF.
std::string HistoryText(const THistory& history);
// The CSV file's bytes.
std::string HistoryCsv(const THistory& history);

// Saves the CSV file at `path`, refused as the report's CSV file is and also over any
// save named. Throws TRunError naming the file and why.
void SaveHistoryCsv(const std::string& path, const THistory& history);

// The chart's figures: the first block's saves in the order of play (none when no save
// was read).
THistoryChartData FirstBlockChart(const THistory& history);

// The entries of the chart's saves, in its order.
std::vector<std::size_t> FirstBlockEntries(const THistory& history);

// The chart as an SVG file, laid out with DejaVu Sans's widths as the map's SVG is.
std::string HistoryChartSvg(const THistory& history);

// The history window's title: "Campaign History - 12 saves" (`rows`, the saves read;
// "1 save" for one).
std::string HistoryTitleFor(std::size_t rows);

}  // namespace tarvik
