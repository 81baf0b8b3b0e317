// What changed from one save to another: each save read as its own report reads it, its
// history figures and its core units side by side, as a text ready for a forum post
// (UTF-8, every line ended by CR LF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/file_source.h"
#include "run/history.h"
#include "run/run_tables.h"

namespace tarvik {

// One core unit as the comparison sees it; its texts are places in its save's bytes.
struct TChangesUnit {
    std::string_view classHeader;  // the report's class header, without [u]
    std::uint32_t equipmentAt = 0;
    std::uint32_t equipmentLength = 0;
    std::uint32_t ownNameAt = 0;
    std::uint32_t ownNameLength = 0;  // 0: no own name from a name table
    std::uint16_t experience = 0;
    std::uint8_t strength = 0;
    std::uint32_t kills = 0;  // the eight kill counts added up
};

// One save read for a comparison: its figures (or why it could not be read) and its
// core units in the report's order.
struct TChangesSave {
    TSaveFigures figures;
    std::vector<TChangesUnit> units;
    std::string bytes;  // the game's bytes of the units' texts

    std::string_view Equipment(const TChangesUnit& unit) const
    {
        return std::string_view(bytes).substr(unit.equipmentAt, unit.equipmentLength);
    }
    std::string_view OwnName(const TChangesUnit& unit) const
    {
        return std::string_view(bytes).substr(unit.ownNameAt, unit.ownNameLength);
    }
};

// The comparison of two saves read, `oldName` and `newName` shown as file names.
std::string ChangesText(std::string_view oldName, const TChangesSave& oldSave, std::string_view newName,
                        const TChangesSave& newSave);

struct TChangesRun {
    bool ok = false;
    std::string text;   // ok: ChangesText
    std::string cause;  // not ok: the cause of the first save that failed, OLD's first
};

// What one comparison is given: each save's name as shown and its full path.
struct TChangesPair {
    std::string oldName;
    std::string oldPath;
    std::string newName;
    std::string newPath;
};

// Reads both saves as `tarvik-report EFILE` reads each (OLD first; NEW is not read when
// OLD fails), their game's files read once when both lie in one game folder, and
// compares them.
TChangesRun CompareSaves(TRunTables& tables, TFileSource& files, const TChangesPair& pair);

// The same on two saves named as given, a relative name taken from the current folder
// (a folder that cannot be read is the save's cause).
TChangesRun RunChanges(TRunTables& tables, TFileSource& files, const std::string& oldName, const std::string& newName);

}  // namespace tarvik
