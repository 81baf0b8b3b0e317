// What changed from one save to another: pairs of saves written by the test kit, their
// figures, units by class and equipment, the named units followed, and broken saves.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "run/changes.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;
using writer::TEFile;
using writer::TSmallGame;

// Checks the text and the failure causes of CompareSaves on saves held in memory. Game gives the
// common starting point; a test copies its e-file, edits the old or new copy and passes both to
// Compare, which installs them under these two paths and runs the comparison. UnitLinesOf then
// cuts off the figures where a test is only about units. The names shown in the title are given
// apart from the paths, so one file can stand on both sides under two names.
constexpr const char* kOldPath = "/game/SAVE/OLD.SAV";
constexpr const char* kNewPath = "/game/SAVE/NEW.SAV";

// The small game with a third tank and an odd class whose header is empty; its units
// are the roster's Lancer Mk2 "Grey Wolf" (starred, with a transport), Field Gun 75 and
// Rifle Squad.
TSmallGame Game()
{
    // In the e-file the order is Rifle Squad, Lancer Mk2, Field Gun 75, so units[1] is Grey Wolf
    // and the last unit is the gun. The tests' edits by index rely on this.
    TSmallGame game = TSmallGame::Make();
    game.equipNames.push_back("Lancer Mk3");
    game.equipNames.push_back(
        "\x8A"
        "koda\x80\x81");
    // The new entries are equipment 5 and 6, matching the places of the two names just added; the
    // cases use these numbers as equipId.
    game.equipment.push_back({5, 2, 25, 0x20000000});
    game.equipment.push_back({6, 30, 5, 0x20000000});
    game.efile.names1 = {"Grey Wolf", "Iron Duke", "Twin"};
    return game;
}

// The slot is an index into the name table that tableBit selects: with Game's names, slot 1 of the
// first table is Iron Duke. The assignment replaces all of flags1, so a starred unit needs that
// bit passed in as well.
TUnitRecord Named(std::uint16_t equipId, std::uint16_t slot, std::uint8_t tableBit = unit_flags::kNameInTable1)
{
    TUnitRecord unit = Unit(equipId);
    unit.flags1 = tableBit;
    unit.nameSlot = slot;
    return unit;
}

// Both saves share the one game's equipment, so a difference can come only from the e-files. The
// paths can be changed, but the title still says OLD.SAV and NEW.SAV.
TChangesRun Compare(const TSmallGame& game, const TEFile& from, const TEFile& to, const char* oldPath = kOldPath,
                    const char* newPath = kNewPath)
{
    writer::TInstallation installation = game.Install();
    installation.Put("SAVE/OLD.SAV", writer::EFile(from));
    installation.Put("SAVE/NEW.SAV", writer::EFile(to));
    writer::TMemoryFileSource files(installation, kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    return CompareSaves(*tables, files, {"OLD.SAV", oldPath, "NEW.SAV", newPath});
}

// The lines after the figures' (the first empty line).
std::vector<std::string> UnitLinesOf(const TChangesRun& run)
{
    const std::vector<std::string> lines = LinesOf(run.text);
    const auto empty = std::find(lines.begin(), lines.end(), "");
    // Without an empty line a marker comes back, so the failed expectation shows what was wrong.
    // Only the first empty line is cut; the one before "Named units:" stays in the result.
    return empty == lines.end() ? std::vector<std::string>{"NO EMPTY LINE"} : std::vector(empty + 1, lines.end());
}

struct TPairCase {
    const char* what;
    std::function<void(TEFile& from, TEFile& to)> change;
    std::vector<std::string> lines;
};

TEST(Changes, TellsEachPairOfSavesUnitsByClassAndTheirNamedUnits)
{
    // Lines follow the roster's order, not the order of units in the e-file: in the fourth case
    // the Rifle Squad is added before the Field Gun, yet Artillery comes first.
    const std::vector<TPairCase> cases = {
        {"the same roster", [](TEFile&, TEFile&) {}, {"Units: no change"}},
        {"a unit gone", [](TEFile&, TEFile& to) { to.units.pop_back(); }, {"Artillery: -1 Field Gun 75"}},
        {"a unit bought under a name of its own",
         [](TEFile&, TEFile& to) { to.units.push_back(Named(1, 1)); },
         {"Infantry: +1 Rifle Squad", "", "Named units:", "Iron Duke: new, Rifle Squad"}},
        {"two units bought under one name",
         [](TEFile&, TEFile& to) {
             // Both new units carry the name Twin, so the name does not tell which unit is meant
             // and no named line appears; the counts by class still include them.
             to.units.push_back(Named(1, 2));
             to.units.push_back(Named(4, 2, unit_flags::kNameInTable1 | unit_flags::kStarred));
         },
         {"Artillery: +1 Field Gun 75", "Infantry: +1 Rifle Squad"}},
        {"a name twice in the old save and once in the new",
         [](TEFile& from, TEFile& to) {
             // One Twin in the new save is not enough: the name must be unique in both saves to be
             // followed, so only the count of -1 is left.
             from.units.push_back(Named(1, 2));
             from.units.push_back(Named(1, 2));
             to.units.push_back(Named(1, 2));
         },
         {"Infantry: -1 Rifle Squad"}},
        {"a named unit upgraded",
         [](TEFile&, TEFile& to) { to.units[1].equipId = 5; },
         {"Tank: +1 Lancer Mk3, -1 Lancer Mk2", "", "Named units:", "Grey Wolf: Lancer Mk2 -> Lancer Mk3"}},
        {"a named unit grown",
         [](TEFile&, TEFile& to) {
             // The kills add up over the array, 2 + 1 + 2 + 2 = 7. The transport is removed too,
             // and the expected line says nothing of it.
             to.units[1].experience = 80;
             to.units[1].strength = 10;
             to.units[1].kills = {2, 1, 0, 2, 0, 0, 0, 2};
             to.units[1].transportId = 0;
         },
         {"Units: no change", "", "Named units:", "Grey Wolf: experience 0 -> 80; strength 12 -> 10; kills 5 -> 7"}},
        {"a named unit that lost its name, and one from the second table",
         [](TEFile& from, TEFile& to) {
             // This clears the name's table bit, so Grey Wolf counts as gone although the tank is
             // still there and the unit counts do not move.
             to.units[1].flags1 = unit_flags::kStarred;
             from.names2 = {"Old Guard"};
             // With both table bits set the second table decides: slot 0 gives Old Guard, not Grey
             // Wolf.
             from.units[0] = Named(1, 0, unit_flags::kNameInTable2 | unit_flags::kNameInTable1);
         },
         {"Units: no change", "", "Named units:", "Grey Wolf: gone, Lancer Mk2", "Old Guard: gone, Rifle Squad"}},
        {"classes in the order of their first change down the new roster, then the old",
         [](TEFile&, TEFile& to) {
             to.units.erase(to.units.begin() + 2);
             to.units.push_back(Unit(1));
             to.units.push_back(Unit(5));
         },
         {"Tank: +1 Lancer Mk3", "Infantry: +1 Rifle Squad", "Artillery: -1 Field Gun 75"}},
        {"names with Windows-1252 letters and control bytes, in a class with an empty header",
         [](TEFile& from, TEFile& to) {
             // The length of 9 keeps the zero byte from ending the name. Zero, CR and LF are shown
             // as spaces; other control bytes and those Windows-1252 leaves undefined, such as 8D,
             // become U+FFFD.
             from.names1[2] = std::string("T\x01w\x8D\0i\rn\x7F", 9);
             from.units.push_back(Named(6, 2));
             to.names1[1] = "\x9D\xE9t\x0A";
             to.units.push_back(Named(6, 1));
             // This makes a second Grey Wolf in the new save, so that name is no longer followed
             // and has no line. Equipment 6 goes from one unit to two, hence +1.
             to.units.push_back(Named(6, 0));
         },
         {": +1 \xC5\xA0koda\xE2\x82\xAC\xEF\xBF\xBD", "",
          "Named units:", "\xEF\xBF\xBD\xC3\xA9t : new, \xC5\xA0koda\xE2\x82\xAC\xEF\xBF\xBD",
          "T\xEF\xBF\xBDw\xEF\xBF\xBD i n\xEF\xBF\xBD: gone, \xC5\xA0koda\xE2\x82\xAC\xEF\xBF\xBD"}},
        {"a save without core units",
         [](TEFile&, TEFile& to) {
             // Units with this flag are not counted as core units, so the new roster is empty and
             // the classes come in the old roster's order.
             for (TUnitRecord& unit : to.units)
                 unit.flags0 = unit_flags::kLeftOff;
         },
         {"Tank: -1 Lancer Mk2", "Artillery: -1 Field Gun 75", "Infantry: -1 Rifle Squad", "",
          "Named units:", "Grey Wolf: gone, Lancer Mk2"}},
    };
    for (const TPairCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TSmallGame game = Game();
        // Fresh copies for each case, so no edit reaches the next one.
        TEFile from = game.efile;
        TEFile to = game.efile;
        c.change(from, to);
        const TChangesRun run = Compare(game, from, to);
        ASSERT_TRUE(run.ok) << run.cause;
        EXPECT_EQ(UnitLinesOf(run), c.lines);
    }
}

TEST(Changes, AnEmptyEquipmentNameStillTakesItsEntry)
{
    TSmallGame game = Game();
    // The unit still counts under its class, so the line ends in the space after "+1" with no name
    // behind it.
    game.equipNames[0] = "";
    TEFile to = game.efile;
    to.units.push_back(Unit(0));
    EXPECT_EQ(UnitLinesOf(Compare(game, game.efile, to)), std::vector<std::string>{"none: +1 "});
}

TEST(Changes, ASaveAgainstItselfChangesNothing)
{
    const TSmallGame game = Game();
    const TChangesRun run = Compare(game, game.efile, game.efile, kOldPath, kOldPath);
    ASSERT_TRUE(run.ok) << run.cause;
    const std::vector<std::string> expected = {
        "Changes from OLD.SAV to NEW.SAV",
        "Scenario: 0: Opening Moves",
        "Turn: 9 -> 9 (0)",
        "Prestige: 1234 -> 1234 (0)",
        "Army value: 300 -> 300 (0)",
        "Core units: 3 -> 3 (0)",
        "Killed: 10 -> 10 (0)",
        "Lost: 3 -> 3 (0)",
        "Results: BV 1 V 2 TV 0 L 1 -> BV 1 V 2 TV 0 L 1",
        "",
        "Units: no change",
    };
    EXPECT_EQ(LinesOf(run.text), expected);
    // The last 18 characters are the 16 of the text and CR LF, so nothing, not even an empty line,
    // may follow.
    EXPECT_EQ(run.text.substr(run.text.size() - 18), "Units: no change\r\n");
}

TEST(Changes, GivesEveryFigureItsSignComputedIn64Bits)
{
    const TSmallGame game = Game();
    TEFile from = game.efile;
    TEFile to = game.efile;
    to.scenario = 1;
    to.currentTurn = 2;
    // The largest 16-bit value must come out as 65535, not as -1.
    to.prestige = 65535;
    from.prestige = 0;
    // The difference is 2147483647 + 2147483648 = 4294967295, which does not fit in 32 bits. The
    // other entries are zero, so the totals are the limits themselves.
    from.killedTotals = {INT32_MIN, 0, 0, 0, 0, 0, 0, 0};
    to.killedTotals = {INT32_MAX, 0, 0, 0, 0, 0, 0, 0};
    to.lostTotals = {0, 0, 0, 0, 0, 0, 0, 0};
    to.resultCounts = {65535, 0, 7, 1};
    to.units.pop_back();
    const TChangesRun run = Compare(game, from, to);
    ASSERT_TRUE(run.ok) << run.cause;
    const std::vector<std::string> lines = LinesOf(run.text);
    const std::vector<std::string> expected = {
        "Changes from OLD.SAV to NEW.SAV",
        "Scenario: 0: Opening Moves -> 1: River Line",
        "Turn: 9 -> 2 (-7)",
        "Prestige: 0 -> 65535 (+65535)",
        "Army value: 300 -> 120 (-180)",
        "Core units: 3 -> 2 (-1)",
        "Killed: -2147483648 -> 2147483647 (+4294967295)",
        "Lost: 3 -> 0 (-3)",
        "Results: BV 1 V 2 TV 0 L 1 -> BV 65535 V 0 TV 7 L 1",
        "",
    };
    // Stops the test before the next line would reach past the end of a shorter text. The unit
    // lines that follow the figures are not compared.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST(Changes, ShowsTheScenarioOnceWhenBothSavesGiveTheSameText)
{
    const TSmallGame game = Game();
    TEFile from = game.efile;
    TEFile to = game.efile;
    from.scenarioNames[0] =
        "Gr\xFC"
        "n\x90";
    to.scenarioNames[0] = from.scenarioNames[0];
    EXPECT_EQ(LinesOf(Compare(game, from, to).text).at(1), "Scenario: 0: Gr\xC3\xBCn\xEF\xBF\xBD");
    // The scenario number is still 0 on both sides; the differing name alone brings the arrow
    // back.
    to.scenarioNames[0] = "Gr\xFCn";
    EXPECT_EQ(LinesOf(Compare(game, from, to).text).at(1), "Scenario: 0: Gr\xC3\xBCn\xEF\xBF\xBD -> 0: Gr\xC3\xBCn");
}

TEST(Changes, ABrokenSaveOnEitherSideGivesItsReportsCauseOldsFirst)
{
    const TSmallGame game = Game();
    // Takes the expected cause from a report on the same broken file, so the test does not repeat
    // its wording.
    const auto causeOf = [&](const char* path) {
        writer::TInstallation installation = game.Install();
        installation.Put("SAVE/NEW.SAV", writer::TFileBytes(100, 0));
        writer::TMemoryFileSource files(installation, kGameRoot);
        auto tables = std::make_unique<TRunTables>();
        return CauseOf([&] { BuildReport(*tables, files, path, {}); });
    };
    const std::string missing = causeOf("/game/SAVE/MISSING.SAV");
    const std::string shortSave = causeOf(kNewPath);
    // If a report did not fail, its result would be no cause to compare with, so the test ends
    // here.
    ASSERT_NE(missing, "no failure");
    ASSERT_NE(shortSave, "no failure");
    // The last two cases hold the same two broken saves in both orders: the old side decides, not
    // the kind of failure.
    const struct {
        const char* oldPath;
        const char* newPath;
        std::string cause;
    } cases[] = {
        {"/game/SAVE/MISSING.SAV", kOldPath, missing},
        {kOldPath, kNewPath, shortSave},
        {"/game/SAVE/MISSING.SAV", kNewPath, missing},
        {kNewPath, "/game/SAVE/MISSING.SAV", shortSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oldPath) + " to " + c.newPath);
        writer::TInstallation installation = game.Install();
        installation.Put("SAVE/OLD.SAV", writer::EFile(game.efile));
        installation.Put("SAVE/NEW.SAV", writer::TFileBytes(100, 0));
        writer::TMemoryFileSource files(installation, kGameRoot);
        auto tables = std::make_unique<TRunTables>();
        const TChangesRun run = CompareSaves(*tables, files, {"OLD.SAV", c.oldPath, "NEW.SAV", c.newPath});
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.text, "");
        EXPECT_EQ(run.cause, c.cause);
    }
}

TEST(Changes, ShowsTheFileNamesAsTheHistoryDoes)
{
    const TSmallGame game = Game();
    writer::TInstallation installation = game.Install();
    installation.Put("SAVE/OLD.SAV", writer::EFile(game.efile));
    writer::TMemoryFileSource files(installation, kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    // These names are read as UTF-8, unlike those inside a save: C3 BC stays one letter, the stray
    // FF and the control byte 01 become U+FFFD, and CR becomes a space.
    const TChangesRun run = CompareSaves(*tables, files, {"a\rb\xFF.SAV", kOldPath, "Gr\xC3\xBC\x01.SAV", kOldPath});
    ASSERT_TRUE(run.ok) << run.cause;
    EXPECT_EQ(LinesOf(run.text).at(0), "Changes from a b\xEF\xBF\xBD.SAV to Gr\xC3\xBC\xEF\xBF\xBD.SAV");
}

}  // namespace
}  // namespace tarvik
