/*
 * Turns two saves into a text of their differences: the figures, the unit counts by class, then
 * the units followed by their own names. ReadSave fills one TChangesSave through run tables that
 * both reads share, so TakeUnits copies the names out before the next read begins. Compare reads
 * OLD, then NEW, and stops at the first that fails; ChangesText then works on the two copies
 * alone, without the tables or any file. CompareSaves and RunChanges differ in who supplies the
 * full paths and in the causes that may already stand before reading.
 */
#include "run/changes.h"

#include <exception>
#include <numeric>
#include <unordered_map>

#include "gamefiles/paths.h"
#include "platform/files.h"
#include "report/line_text.h"
#include "report/name_tables.h"
#include "report/roster.h"
#include "run/display_text.h"
#include "run/game_read.h"
#include "run/messages.h"

namespace tarvik {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A name from the game's files as the history shows it.
void AppendGameName(std::string& out, std::string_view bytes)
{
    AppendHistoryName(out, bytes, TNameSource::Game);
}

void AppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += kLineEnd;
}

// "+3", "-2" or "0".
void AppendDifference(std::string& out, std::int64_t difference)
{
    // A negative number brings its own minus from AppendNumber, so only the plus has to be added,
    // and zero stays bare.
    if (difference > 0)
        out += '+';
    AppendNumber(out, difference);
}

// The history's Scenario column: "3: River Line".
std::string ScenarioOf(const TSaveFigures& figures)
{
    std::string shown;
    AppendNumber(shown, figures.scenario);
    shown += ": ";
    AppendGameName(shown, figures.ScenarioName());
    return shown;
}

void AppendResults(std::string& line, const TSaveFigures& figures)
{
    static constexpr std::string_view kTags[] = {"BV ", " V ", " TV ", " L "};
    // The tags go by place, so resultCounts may not grow beyond the four of them. Counts of 1, 0,
    // 2 and 3 give "BV 1 V 0 TV 2 L 3".
    for (std::size_t i = 0; i < figures.resultCounts.size(); ++i) {
        line += kTags[i];
        AppendNumber(line, figures.resultCounts[i]);
    }
}

void AppendFigureLines(std::string& text, const TSaveFigures& from, const TSaveFigures& to)
{
    std::string line;
    const std::string fromScenario = ScenarioOf(from);
    const std::string toScenario = ScenarioOf(to);
    line = "Scenario: ";
    line += fromScenario;
    // The shown strings are compared, so a change of number or of name brings the arrow, and an
    // unchanged scenario stands once.
    if (toScenario != fromScenario) {
        line += " -> ";
        line += toScenario;
    }
    AppendLine(text, line);
    // Both values are held as signed 64-bit numbers so that their difference can fall below zero:
    // prestige 500 and then 320 gives "Prestige: 500 -> 320 (-180)".
    const struct {
        std::string_view label;
        std::int64_t from;
        std::int64_t to;
    } figures[] = {
        {"Turn", from.currentTurn, to.currentTurn},   {"Prestige", from.prestige, to.prestige},
        {"Army value", from.armyValue, to.armyValue}, {"Core units", from.coreUnits, to.coreUnits},
        {"Killed", from.killed, to.killed},           {"Lost", from.lost, to.lost},
    };
    for (const auto& figure : figures) {
        line = figure.label;
        line += ": ";
        AppendNumber(line, figure.from);
        line += " -> ";
        AppendNumber(line, figure.to);
        line += " (";
        AppendDifference(line, figure.to - figure.from);
        line += ')';
        AppendLine(text, line);
    }
    line = "Results: ";
    AppendResults(line, from);
    line += " -> ";
    AppendResults(line, to);
    AppendLine(text, line);
}

// The units counted by (class header, equipment name), in the order of first appearance
// down NEW's roster, then down OLD's.
void AppendUnitLines(std::string& text, const TChangesSave& from, const TChangesSave& to)
{
    struct TPair {
        std::string_view header;
        std::string_view equipment;
        std::int64_t count = 0;  // NEW's less OLD's
    };
    // The equipment views point into the bytes of the two saves, which must stay unchanged while
    // the pairs are in use.
    std::vector<TPair> pairs;
    std::unordered_map<std::string, std::size_t> pairOf;
    std::string key;
    const auto count = [&](const TChangesSave& save, std::int64_t step) {
        for (const TChangesUnit& unit : save.units) {
            const std::string_view equipment = save.Equipment(unit);
            // A header holds no NUL: the key splits where it was joined.
            key.assign(unit.classHeader);
            key += '\0';
            key += equipment;
            // pairs.size() is the place the new pair is about to take; for a key already there,
            // try_emplace keeps the old place. Places are stored rather than pointers because
            // pairs may move its elements as it grows.
            const auto [at, added] = pairOf.try_emplace(key, pairs.size());
            if (added)
                pairs.push_back({unit.classHeader, equipment});
            pairs[at->second].count += step;
        }
    };
    // Three units of a pair in NEW and one in OLD count 3 - 1 = +2; a pair found only in OLD ends
    // below zero.
    count(to, 1);
    count(from, -1);

    // Each class's line in the order of its first pair with a change.
    std::vector<std::string> lines;
    std::unordered_map<std::string_view, std::size_t> lineOf;
    for (const TPair& pair : pairs) {
        // Equal numbers in both saves cancel out, so a class whose pairs all cancel gets no line.
        if (pair.count == 0)
            continue;
        const auto [at, added] = lineOf.try_emplace(pair.header, lines.size());
        if (added) {
            lines.emplace_back(pair.header);
            lines.back() += ": ";
        } else {
            lines[at->second] += ", ";
        }
        // A later pair of the same class joins the line its class already has, even when pairs of
        // other classes came between, as in "+2 A, -1 B" after the header.
        std::string& line = lines[at->second];
        AppendDifference(line, pair.count);
        line += ' ';
        AppendGameName(line, pair.equipment);
    }
    if (lines.empty())
        AppendLine(text, "Units: no change");
    for (const std::string& line : lines)
        AppendLine(text, line);
}

// Each own name among a save's core units: how often it stands and its first unit.
struct TNameUse {
    std::size_t count = 0;
    std::size_t first = 0;
};
using TNameUses = std::unordered_map<std::string_view, TNameUse>;

// The keys are views into save.bytes, so the save must outlive the map and its bytes must not
// change meanwhile.
TNameUses NameUsesOf(const TChangesSave& save)
{
    TNameUses uses;
    for (std::size_t u = 0; u < save.units.size(); ++u) {
        if (save.units[u].ownNameLength == 0)
            continue;
        TNameUse& use = uses[save.OwnName(save.units[u])];
        // A new entry starts at count 0, so only the first unit of a name sets `first`; later ones
        // just raise the count.
        if (use.count++ == 0)
            use.first = u;
    }
    return uses;
}

// A name that is not there gives a count of 0, and `first` means nothing then: callers check the
// count before they use it.
TNameUse UseOf(const TNameUses& uses, std::string_view name)
{
    const auto at = uses.find(name);
    return at == uses.end() ? TNameUse{} : at->second;
}

// The caller passes one `first` through a row of calls. It stays true until something is written,
// which places the "; " between changes and tells the caller afterwards whether there was any.
// Strength 10 to 8 and kills 2 to 5, with equal experience, give "strength 10 -> 8; kills 2 -> 5".
void AppendChange(std::string& line, bool& first, std::string_view label, std::int64_t from, std::int64_t to)
{
    if (from == to)
        return;
    if (!first)
        line += "; ";
    first = false;
    line += label;
    AppendNumber(line, from);
    line += " -> ";
    AppendNumber(line, to);
}

// The units that bear a name of their own once in a save, followed from one save to
// the other.
void AppendNamedLines(std::string& text, const TChangesSave& from, const TChangesSave& to)
{
    const TNameUses fromNames = NameUsesOf(from);
    const TNameUses toNames = NameUsesOf(to);
    std::vector<std::string> lines;
    std::string line;
    const auto startLine = [&](std::string_view name) {
        line.clear();
        AppendGameName(line, name);
        line += ": ";
    };
    for (const TChangesUnit& unit : to.units) {
        if (unit.ownNameLength == 0)
            continue;
        const std::string_view name = to.OwnName(unit);
        // A name that stands once is at its first appearance here.
        if (UseOf(toNames, name).count != 1)
            continue;
        const TNameUse before = UseOf(fromNames, name);
        startLine(name);
        if (before.count == 0) {
            line += "new, ";
            AppendGameName(line, to.Equipment(unit));
            lines.push_back(line);
            continue;
        }
        // Several units bore the name in OLD, so none can be picked as this one's earlier self,
        // and the unit gets no line.
        if (before.count != 1)
            continue;
        const TChangesUnit& old = from.units[before.first];
        bool first = true;
        if (from.Equipment(old) != to.Equipment(unit)) {
            AppendGameName(line, from.Equipment(old));
            line += " -> ";
            AppendGameName(line, to.Equipment(unit));
            first = false;
        }
        AppendChange(line, first, "experience ", old.experience, unit.experience);
        AppendChange(line, first, "strength ", old.strength, unit.strength);
        AppendChange(line, first, "kills ", old.kills, unit.kills);
        // startLine has already put the name in the line; it is kept only when a change follows
        // the name.
        if (!first)
            lines.push_back(line);
    }
    for (const TChangesUnit& unit : from.units) {
        if (unit.ownNameLength == 0)
            continue;
        const std::string_view name = from.OwnName(unit);
        // A name borne by two units in NEW is not gone, although the loop above left it out as
        // well; it gets no line at all.
        if (UseOf(fromNames, name).count != 1 || UseOf(toNames, name).count != 0)
            continue;
        startLine(name);
        line += "gone, ";
        AppendGameName(line, from.Equipment(unit));
        lines.push_back(line);
    }
    if (lines.empty())
        return;
    AppendLine(text, "");
    AppendLine(text, "Named units:");
    for (const std::string& named : lines)
        AppendLine(text, named);
}

// Gives an offset and not a view, because bytes may be reallocated by the next text added; offsets
// also hold when the save is copied or moved.
std::uint32_t PlaceOf(std::string& bytes, std::string_view text)
{
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes += text;
    return at;
}

// The core units of the report just built in `tables`, in its order.
void TakeUnits(TChangesSave& save, const TRunTables& tables)
{
    const TEFileImage& efile = tables.efile;
    const TEquipmentDatabase& equipment = tables.equipment;
    // The order is the one the report build left in orderScratch, so this must run after that
    // build and before the tables are used for another save.
    const TUnitOrder order(tables.orderScratch.order.data(), efile.unitCount);
    for (const std::uint16_t index : order) {
        const TUnitRecord& record = efile.units[index];
        if (!IsCoreUnit(record))
            continue;
        TChangesUnit unit;
        unit.classHeader = ClassName(ClassPosition(equipment.table.UnitClass(record.equipId)));
        const std::string_view equipName = EquipmentName(equipment, record.equipId);
        unit.equipmentAt = PlaceOf(save.bytes, equipName);
        unit.equipmentLength = static_cast<std::uint32_t>(equipName.size());
        // With any other kind of own name this stays empty, and the length of 0 keeps the unit out
        // of the named lines; it is still counted by class and equipment.
        std::string_view ownName;
        if (record.ownName == TOwnName::NameTable2)
            ownName = efile.Name(efile.nameTable2, record.nameSlot);
        else if (record.ownName == TOwnName::NameTable1)
            ownName = efile.Name(efile.nameTable1, record.nameSlot);
        unit.ownNameAt = PlaceOf(save.bytes, ownName);
        unit.ownNameLength = static_cast<std::uint32_t>(ownName.size());
        unit.experience = record.experience;
        unit.strength = record.strength;
        // Starting from 0u makes the sum run in unsigned int, whatever the type of the single
        // counts.
        unit.kills = std::accumulate(record.kills.begin(), record.kills.end(), 0u);
        save.units.push_back(unit);
    }
}

// Reads one save as BuildReport does, on the database already in `tables` when it was
// loaded from the save's own game folder (`loadedFolder`, updated).
TChangesSave ReadSave(TRunTables& tables, TFileSource& files, const std::string& path, std::string& loadedFolder)
{
    TChangesSave save;
    try {
        files.ForgetFilesRead();
        // Stands before the database is loaded, so a failure thrown here is reported ahead of one
        // from the game's files.
        files.CheckOpens(path);
        const std::string gameFolder = GameFolderOf(path);
        if (gameFolder != loadedFolder) {
            // Emptied before loading so that a throw halfway leaves no folder named whose database
            // is only partly in the tables.
            loadedFolder.clear();
            LoadGameDatabase(tables, files, gameFolder);
            loadedFolder = gameFolder;
        }
        TRosterFigures roster;
        const bool listed = BuildReportOnDatabase(tables, files, path, {}, &roster);
        // The figures are taken even when `listed` is false; the save then has no units.
        TakeFigures(save.figures, tables, roster, listed);
        if (listed)
            TakeUnits(save, tables);
    } catch (const std::exception&) {
        // Drops whatever was filled before the throw, so a failed save holds its cause and nothing
        // half read.
        save = TChangesSave{};
        save.figures.cause = CauseOf(std::current_exception());
    }
    return save;
}

}  // namespace

// Both saves must have been read: their figures are used here without a look at `read`.
std::string ChangesText(std::string_view oldName, const TChangesSave& oldSave, std::string_view newName,
                        const TChangesSave& newSave)
{
    std::string text;
    std::string line = "Changes from ";
    AppendHistoryName(line, oldName, TNameSource::FileSystem);
    line += " to ";
    AppendHistoryName(line, newName, TNameSource::FileSystem);
    AppendLine(text, line);
    AppendFigureLines(text, oldSave.figures, newSave.figures);
    AppendLine(text, "");
    AppendUnitLines(text, oldSave, newSave);
    AppendNamedLines(text, oldSave, newSave);
    return text;
}

namespace {

// Both saves, each failed already with its cause when it is not empty.
TChangesRun Compare(TRunTables& tables, TFileSource& files, const TChangesPair& pair, const std::string& oldCause,
                    const std::string& newCause)
{
    TChangesRun run;
    std::string loadedFolder;
    // A default TChangesSave stands for a save whose path already failed; its unset `read` leads
    // into the branch below, where the given cause is used.
    const TChangesSave oldSave =
        oldCause.empty() ? ReadSave(tables, files, pair.oldPath, loadedFolder) : TChangesSave{};
    if (!oldSave.figures.read) {
        run.cause = oldCause.empty() ? oldSave.figures.cause : oldCause;
        return run;
    }
    // newCause is first looked at here, so OLD's cause is the one shown when both names failed.
    const TChangesSave newSave =
        newCause.empty() ? ReadSave(tables, files, pair.newPath, loadedFolder) : TChangesSave{};
    if (!newSave.figures.read) {
        run.cause = newCause.empty() ? newSave.figures.cause : newCause;
        return run;
    }
    run.text = ChangesText(pair.oldName, oldSave, pair.newName, newSave);
    run.ok = true;
    return run;
}

}  // namespace

TChangesRun CompareSaves(TRunTables& tables, TFileSource& files, const TChangesPair& pair)
{
    return Compare(tables, files, pair, {}, {});
}

TChangesRun RunChanges(TRunTables& tables, TFileSource& files, const std::string& oldName, const std::string& newName)
{
    // The two paths are left empty in the braces and filled below, once the reasons have somewhere
    // to go.
    TChangesPair pair{oldName, {}, newName, {}};
    std::string oldWhyNot;
    std::string newWhyNot;
    pair.oldPath = platform::AbsolutePath(oldName, &oldWhyNot);
    pair.newPath = platform::AbsolutePath(newName, &newWhyNot);
    // An empty reason means the path was made, and it passes on as an empty cause, which Compare
    // takes as leave to read the save.
    return Compare(tables, files, pair, oldWhyNot.empty() ? std::string() : CurrentFolderUnreadable(oldName, oldWhyNot),
                   newWhyNot.empty() ? std::string() : CurrentFolderUnreadable(newName, newWhyNot));
}

}  // namespace tarvik
