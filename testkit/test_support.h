// Small helpers shared by the tests: loading fixtures written by the game writer into
// the process-wide tables, running whole reports over an in-memory installation, and the
// cause a failure gives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamefiles/paths.h"
#include "run/game_read.h"
#include "testkit/game_writer.h"
#include "testkit/memory_files.h"
#include "testkit/test_files.h"

namespace tarvik::testing {

inline constexpr const char* kGameRoot = "/game";
inline constexpr const char* kEFilePath = "/game/SAVE/GAME01.SAV";

// The path a run gives to a file of the game folder, such as "SCENARIO/CAMPAIGN.CAM":
// the e-file's folder and "..", joined with the system's folder separator.
inline std::string InGameFolder(std::string tail)
{
    for (char& c : tail)
        if (c == '/')
            c = FolderSeparator();
    return GameFolderOf(kEFilePath) + tail;
}

inline TBytes Span(const writer::TFileBytes& bytes)
{
    return TBytes(bytes.data(), bytes.size());
}

inline TBytes Span(const std::string& text)
{
    return TBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

inline void LoadEFile(TEFileImage& efile, const writer::TEFile& save)
{
    const writer::TFileBytes bytes = writer::EFile(save);
    efile.Clear();
    efile.path = "GAME01.SAV";
    efile.bytesRead = std::min(bytes.size(), efile.image.size());
    std::copy_n(bytes.begin(), efile.bytesRead, efile.image.begin());
    ParseEFileImage(efile);
}

inline void LoadEquipment(TEquipmentDatabase& database, const writer::TSmallGame& game)
{
    database.Clear();
    database.equipNames.Parse(Span(writer::TextFile(game.equipNames)));
    database.nationNames.Parse(Span(writer::TextFile(game.nationNames)));
    LoadEquipmentRecords(database.table, Span(writer::EquipFile(game.equipment)), "equip97.eqp");
}

// The report of `game` with `options`, or the cause of its failure after "FAILED: ".
inline std::string ReportOf(const writer::TSmallGame& game, const TReportOptions& options = {})
{
    writer::TMemoryFileSource files(game.Install(), kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    try {
        if (!BuildReport(*tables, files, kEFilePath, options))
            return "NO CORE UNITS";
        return std::string(tables->report.Text());
    } catch (const TRunError& error) {
        return "FAILED: " + error.Cause();
    }
}

// The cause of the TRunError that `action` throws, or "no failure".
inline std::string CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TRunError& error) {
        return error.Cause();
    }
    return "no failure";
}

inline TUnitRecord Unit(std::uint16_t equipId)
{
    TUnitRecord unit;
    unit.equipId = equipId;
    unit.strength = 10;
    return unit;
}

}  // namespace tarvik::testing
