// The campaign's history: saves on disk read as their own reports read them, the text and
// the CSV file, and tarvik-report --history end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gamefiles/paths.h"
#include "run/display_text.h"
#include "run/game_read.h"
#include "run/history.h"
#include "testkit/campaign_saves.h"
#include "testkit/child_process.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using namespace tarvik::testing;
using writer::TCampaignSave;

// The header line that comes right under each block's "Campaign" line. The text puts a scenario's
// number and name in one column and the four result counts in another, where the CSV has separate
// columns for each of them, so the two formats need their own expected strings.
constexpr std::string_view kColumns =
    "Save ; Scenario ; Turn ; Prestige ; Army value ; Core units ; Killed ; Lost ; Results";

// Builds the description of one save, which Install later writes to disk. With the campaign file
// left out, the save falls under the campaign file its game names: CAMPAIGN.CAM for the small game
// as made. The killed and lost arguments set one total of several, so a row's sums include the
// small game's other totals too.
TCampaignSave Save(std::string path, std::uint16_t scenario = 0, std::uint16_t turn = 1, std::uint16_t prestige = 1000,
                   std::array<std::uint16_t, 4> results = {}, std::int32_t killedAd = 0, std::int32_t lostInf = 0,
                   std::string campaignFile = {}, bool noCoreUnits = false)
{
    TCampaignSave save;
    save.path = std::move(path);
    save.scenario = scenario;
    save.currentTurn = turn;
    save.prestige = prestige;
    save.resultCounts = results;
    save.killedAd = killedAd;
    save.lostInf = lostInf;
    save.campaignFile = std::move(campaignFile);
    save.noCoreUnits = noCoreUnits;
    return save;
}

// Each test gets its own instance of this fixture and so its own scratch folder, in which it may
// install several games side by side under different folder names.
class History : public ::testing::Test {
protected:
    // The folder has to exist before At, Install or Write is called, since all three build on its
    // path; googletest runs SetUp ahead of the test's body.
    void SetUp() override { scratch_ = std::make_unique<TScratchFolder>("history"); }

    // The path of `tail` ("game/SAVE/A.SAV") in the scratch folder, as the system spells it.
    std::string At(const std::string& tail) const
    {
        std::string path = scratch_->Path().string() + FolderSeparator() + tail;
        // Tests compare whole lines that contain paths, so separators must match byte for byte.
        // The loop covers the scratch folder's own part as well as the tail, and changes nothing
        // where the separator is already '/'.
        for (char& c : path)
            if (c == '/')
                c = FolderSeparator();
        return path;
    }

    // Writes a game together with its saves and returns the game's folder without a trailing
    // separator; callers append one before "SAVE". Two games in one test need different folder
    // names.
    std::string Install(const std::vector<TCampaignSave>& saves, const std::string& folder = "game",
                        const writer::TSmallGame& game = writer::TSmallGame::Make())
    {
        writer::CampaignSaves(game, saves).WriteTo(At(folder));
        return At(folder);
    }

    void Write(const std::string& tail, const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller goes on to read it or start a child. Binary mode stops newline
        // translation, and opening truncates, which is how tests replace a written save with a
        // broken one.
        std::ofstream(At(tail), std::ios::binary) << bytes;
    }

    // The report's own figures of a save: its army line and the cause of its failure.
    static std::string ArmyLineOf(const std::string& save)
    {
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource files;
        // Builds the report in this process rather than through the command, so the expected army
        // value comes from the single-save report and not from the history being tested.
        BuildReport(*tables, files, save, {});
        // The army line is the second line of a report. With a shorter report, at() throws and
        // fails the test instead of reading past the end.
        return LinesOf(std::string(tables->report.Text())).at(1);
    }

    // Takes the same steps as the command does for its standard output: paths to a list, list to
    // figures, figures to text. The command tests compare the child's output with this string.
    static std::string TextOf(const std::vector<std::string>& paths, unsigned workers = 0)
    {
        return HistoryText(ReadHistory(MakeSaveList(paths), workers));
    }

    std::unique_ptr<TScratchFolder> scratch_;
};

// Scenarios played is the sum of a save's four result counts, not its scenario number. B has sum 0
// and comes first; C, E and A have sum 1 and are split by turn 2, 2 and 9; C goes before E by name
// alone; D, with 65535 + 65535 = 131070, comes last although its turn is 1.
TEST_F(History, ListsTheSavesOfABlockInTheOrderOfPlayByScenariosPlayedThenTurnThenName)
{
    // The sum of the four result counts does not wrap at 16 bits.
    const std::string game = Install({
        Save("SAVE/A.SAV", 0, 9, 1500, {1, 0, 0, 0}, 10, 2),
        Save("SAVE/B.SAV", 0, 3, 1200, {0, 0, 0, 0}),
        Save("SAVE/C.SAV", 1, 2, 1300, {0, 0, 1, 0}, 4),
        Save("SAVE/D.SAV", 1, 1, 9000, {65535, 65535, 0, 0}),
        Save("SAVE/E.SAV", 1, 2, 1400, {0, 1, 0, 0}, -3, 1),
    });
    const std::string folder = game + FolderSeparator() + "SAVE";
    const std::string army = ArmyLineOf(folder + FolderSeparator() + "A.SAV");
    // Searching backwards from position 0 can match only at the start, so rfind(prefix, 0) == 0
    // asks whether the line begins with the prefix. The check must hold before the next line cuts
    // at a fixed offset.
    ASSERT_EQ(army.rfind("Total army value ", 0), 0u) << army;
    // "Total army value " is 17 characters long, so the number runs from index 17 to the next
    // space. One value serves all five rows, as the saves differ in nothing that concerns their
    // units.
    const std::string value = army.substr(17, army.find(' ', 17) - 17);
    // The small game's kill totals add up to 9 and its losses to 1 once each save has set
    // its first kill total and its fourth loss total.
    const auto row = [&](const std::string& name, const std::string& figures) {
        return folder + FolderSeparator() + name + " ; " + figures;
    };
    // Killed and lost are the small game's 9 and 1 plus what the save adds: A gives 9 + 10 = 19
    // and 1 + 2 = 3. The totals are signed, so E's -3 lowers its sum to 6. The last empty string
    // is the empty line that closes a block.
    const std::vector<std::string> expected = {
        "Campaign history: saves 5, campaigns 1, not read 0",
        "",
        "Campaign CAMPAIGN.CAM",
        std::string(kColumns),
        row("B.SAV", "0: Opening Moves ; 3 ; 1200 ; " + value + " ; 3 ; 9 ; 1 ; BV 0 V 0 TV 0 L 0"),
        row("C.SAV", "1: River Line ; 2 ; 1300 ; " + value + " ; 3 ; 13 ; 1 ; BV 0 V 0 TV 1 L 0"),
        row("E.SAV", "1: River Line ; 2 ; 1400 ; " + value + " ; 3 ; 6 ; 2 ; BV 0 V 1 TV 0 L 0"),
        row("A.SAV", "0: Opening Moves ; 9 ; 1500 ; " + value + " ; 3 ; 19 ; 3 ; BV 1 V 0 TV 0 L 0"),
        row("D.SAV", "1: River Line ; 1 ; 9000 ; " + value + " ; 3 ; 9 ; 1 ; BV 65535 V 65535 TV 0 L 0"),
        "",
    };
    const std::string text = TextOf({folder});
    EXPECT_EQ(LinesOf(text), expected);
    // LinesOf has already taken the line ends away, so the raw text is checked here: one CR LF
    // ends the last row and a second makes the closing empty line.
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST_F(History, GroupsSavesOfAnyInstallationByCampaignFileAndShowsNamesAsUtf8)
{
    writer::TSmallGame odd = writer::TSmallGame::Make();
    // The literal is split because a hex escape takes in every hex digit after it: "\xE4" followed
    // directly by "che" would swallow the "c". The byte E4 is shown as a-umlaut, 01 and 7F each as
    // U+FFFD, and the CR as a space.
    odd.efile.scenarioNames[1] =
        "Fl\xE4"
        "che\x01"
        "a\rb\x7F";
    odd.efile.campaignFile = "real001.cam";
    const std::string first = Install({Save("SAVE/R1.SAV", 1, 5, 1000, {2, 0, 0, 0}, 0, 0, "REAL001.CAM"),
                                       Save("SAVE/Z.SAV", 0, 1, 1000, {}, 0, 0, "ALPHA.CAM"),
                                       Save("SAVE/N.SAV", 0, 1, 1000, {}, 0, 0, "NOCORE.CAM", true)},
                                      "first");
    // This save names no campaign file of its own, so it belongs to the second game's real001.cam
    // and must share a block with R1.SAV, whose campaign file is REAL001.CAM.
    const std::string second = Install({Save("SAVE/x.sav", 1, 4, 1000, {1, 0, 0, 0})}, "second", odd);
    const std::string sep(1, FolderSeparator());
    const std::vector<std::string> lines = LinesOf(TextOf({first + sep + "SAVE", second + sep + "SAVE"}));
    // Two lines of title and space, then four lines for each block with one save (campaign,
    // columns, row, empty line) and five for the block with two: 2 + 4 + 4 + 5 = 15. The fixed
    // indexes below depend on this count.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Campaign history: saves 4, campaigns 3, not read 0");
    // Blocks by their name with a-z upper-cased; the header as the block's first save spells it.
    EXPECT_EQ(lines[2], "Campaign ALPHA.CAM");
    EXPECT_EQ(lines[6], "Campaign NOCORE.CAM");
    // A save that lists no core unit is a row with no army value and no core units.
    EXPECT_EQ(lines[8],
              first + sep + "SAVE" + sep + "N.SAV ; 0: Opening Moves ; 1 ; 1000 ; 0 ; 0 ; 9 ; 1 ; BV 0 V 0 TV 0 L 0");
    // The block has one result in x.sav and two in R1.SAV, so x.sav is its first save and its
    // spelling heads the block, even though the first game's folder was named earlier.
    EXPECT_EQ(lines[10], "Campaign real001.cam");
    EXPECT_EQ(lines[12].rfind(second + sep + "SAVE" + sep +
                                  "x.sav ; 1: Fl\xC3\xA4"
                                  "che\xEF\xBF\xBD"
                                  "a b\xEF\xBF\xBD ; 4 ;",
                              0),
              0u)
        << lines[12];
    EXPECT_EQ(lines[13].rfind(first + sep + "SAVE" + sep + "R1.SAV ; 1: River Line ; 5 ;", 0), 0u) << lines[13];
}

// Names from a shared game or folder reach neither a terminal as a control nor a
// spreadsheet as a formula, in the text and in the CSV alike.
TEST_F(History, ShowsHostileNamesWithNoControlAndTheCsvWithNoFormula)
{
    const std::string fffd = "\xEF\xBF\xBD";
    writer::TSmallGame game = writer::TSmallGame::Make();
    // The name tests two CSV rules at once. A leading '=' gets an apostrophe put before it, and
    // the quotes inside make the whole field quoted with each inner quote doubled. The text output
    // shows the name unchanged.
    game.efile.scenarioNames[0] = "=HYPERLINK(\"http://example.invalid\";\"x\")";
    game.efile.scenarioNames[1] = "C1 \x81\x8D\x8F\x90\x9D end";
    // The file names start with '-' and '@', yet their CSV fields get no apostrophe, because the
    // field holds the full path and so starts with the folder. The campaign file "=C.CAM" does
    // stand at the start of its field and gets one.
    std::vector<TCampaignSave> saves = {Save("SAVE/-1.sav", 0, 1, 1000, {}, 0, 0, "=C.CAM"),
                                        Save("SAVE/@x.sav", 1, 2, 1000, {}, 0, 0, "=C.CAM")};
    struct TRow {
        std::string shownName;
        std::string scenario;     // as the text shows it
        std::string csvScenario;  // as the CSV has it
    };
    std::vector<TRow> rows = {
        {"-1.sav", "0: =HYPERLINK(\"http://example.invalid\";\"x\")",
         "0,\"'=HYPERLINK(\"\"http://example.invalid\"\";\"\"x\"\")\","},
        {"@x.sav", "1: C1 " + fffd + fffd + fffd + fffd + fffd + " end",
         "1,C1 " + fffd + fffd + fffd + fffd + fffd + " end,"},
    };
#ifndef _WIN32
    // File names that are not UTF-8, or hold a C1 control (CSI) written as UTF-8.
    saves.push_back(
        Save("SAVE/x\xC2\x9B"
             "31m.sav",
             0, 3, 1000, {}, 0, 0, "=C.CAM"));
    saves.push_back(Save("SAVE/a\xE2\x82x.sav", 0, 4, 1000, {}, 0, 0, "=C.CAM"));
    // The new row, with its copies of the strings in rows[0], is complete before push_back can
    // reallocate the vector, so reading from the same vector here is valid. These saves have turns
    // 3 and 4 and no results, which keeps them after the first two in play order.
    rows.push_back({"x" + fffd + "31m.sav", rows[0].scenario, rows[0].csvScenario});
    rows.push_back({"a" + fffd + "x.sav", rows[0].scenario, rows[0].csvScenario});
#endif
    const std::string folder = Install(saves, "game", game) + FolderSeparator() + "SAVE" + FolderSeparator();
    const THistory history = ReadHistory(MakeSaveList({folder}));
    const std::vector<std::string> text = LinesOf(HistoryText(history));
    const std::vector<std::string> csv = LinesOf(HistoryCsv(history));
    ASSERT_EQ(text.size(), 5 + rows.size()) << HistoryText(history);
    ASSERT_EQ(csv.size(), 1 + rows.size()) << HistoryCsv(history);
    EXPECT_EQ(text[2], "Campaign =C.CAM");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string save = folder + rows[r].shownName;
        EXPECT_EQ(text[4 + r].rfind(save + " ; " + rows[r].scenario + " ; ", 0), 0u) << text[4 + r];
        EXPECT_EQ(csv[1 + r].rfind("'=C.CAM," + save + "," + rows[r].csvScenario, 0), 0u) << csv[1 + r];
    }
}

// In byte order upper case comes before lower case, so the folder gives C.Sav, a.sav, zz.sav. The
// file b.SAV leads because it was named by itself before the folder, and neither the folder nor
// the later a.sav adds a save a second time.
TEST_F(History, ReadsAFoldersSavesInByteOrderOnceEachWithTheFirstNamingKept)
{
    const std::string game = Install({Save("SAVE/b.SAV"), Save("SAVE/a.sav"), Save("SAVE/C.Sav")});
    const std::string sep(1, FolderSeparator());
    const std::string save = game + sep + "SAVE";
    Write("game/SAVE/notes.txt", "not a save");
    // A directory whose name ends in .sav must not be taken for a save, and a folder without any
    // save must still leave an entry so that it can be reported.
    fs::create_directory(At("game/SAVE/folder.sav"));
    fs::create_directory(At("game/EMPTY"));
#ifndef _WIN32
    // The first link leads to a.sav, which sorts before it and is already listed, so the link is
    // dropped as the same file. The second leads nowhere, matches no listed file, and keeps its
    // own entry.
    fs::create_symlink("a.sav", At("game/SAVE/link.sav"));
    fs::create_symlink("missing", At("game/SAVE/zz.sav"));
#endif
    // The folder named with trailing separators, then again by one of its saves.
    const THistory history =
        ReadHistory(MakeSaveList({save + sep + "b.SAV", save + sep + sep, save + sep + "a.sav", game + sep + "EMPTY"}));
    std::vector<std::string> names;
    for (const TSaveListEntry& entry : history.list.entries)
        names.push_back(entry.name);
    std::vector<std::string> expected = {save + sep + "b.SAV", save + sep + "C.Sav", save + sep + "a.sav"};
#ifndef _WIN32
    expected.push_back(save + sep + "zz.sav");
#endif
    expected.push_back(game + sep + "EMPTY");
    EXPECT_EQ(names, expected);
    const std::vector<std::string> lines = LinesOf(HistoryText(history));
    EXPECT_EQ(lines.back(), "  " + game + sep + "EMPTY: holds no file ending in .sav");
}

// The cause of each save that is not read is the one its own report gives.
TEST_F(History, GivesEachSaveNotReadTheCauseOfItsOwnReport)
{
    const std::string game =
        Install({Save("SAVE/GOOD.SAV"), Save("SAVE/NOCAMP.SAV", 0, 1, 1000, {}, 0, 0, "GONE.CAM")});
    // The campaign file is removed only after the install has written it, which leaves a save
    // whose game is otherwise complete.
    fs::remove(At("game/SCENARIO/GONE.CAM"));
    Write("game/SAVE/SHORT.SAV", std::string(1502, '\0'));
    Write("game/SAVE/EMPTY.SAV", "");
    writer::CampaignSaves(writer::TSmallGame::Make(), {Save("SAVE/LOST.SAV")}).WriteTo(At("other"));
    fs::remove(At("other/equip97.txt"));
    const std::string sep(1, FolderSeparator());
    // The paths are deliberately not sorted: the lines under "Not read:" must follow the order in
    // which the saves were named, with three workers sharing the reading.
    const std::vector<std::string> saves = {game + sep + "SAVE" + sep + "SHORT.SAV",
                                            game + sep + "SAVE" + sep + "NOCAMP.SAV", At("other/SAVE/LOST.SAV"),
                                            game + sep + "SAVE" + sep + "EMPTY.SAV", At("nowhere.sav")};
    const std::vector<std::string> lines = LinesOf(TextOf(saves, 3));
    ASSERT_EQ(lines.size(), 2u + 1u + saves.size());
    EXPECT_EQ(lines[0], "Campaign history: saves 0, campaigns 0, not read 5");
    EXPECT_EQ(lines[2], "Not read:");
    for (std::size_t k = 0; k < saves.size(); ++k) {
        // The single-save report writes two lines to standard error, and the second is the cause.
        // The history must repeat that line word for word after the save's path, so a change of
        // wording has to reach both.
        const TChildResult report = RunChild(HostPath(TARVIK_REPORT), {saves[k]}, scratch_->Path());
        const std::vector<std::string> err = SplitLines(report.err);
        ASSERT_EQ(err.size(), 2u) << saves[k];
        EXPECT_EQ(lines[3 + k], "  " + saves[k] + ": " + err[1]);
    }
}

TEST_F(History, ReadsTheSameOnOneWorkerAsOnMany)
{
    writer::LeagueSaves(40, 12, 50).WriteTo(At("league"));
    writer::CampaignSaves(writer::TSmallGame::Make(), {Save("SAVE/OTHER.SAV", 2, 4)}).WriteTo(At("league2"));
    Write("league/SAVE/L0007.SAV", "broken");
    // L0003.SAV is named again after its folder and must not count twice. The league's 40 saves
    // less the broken L0007 give 39, and OTHER.SAV makes 40 read and 1 not read.
    const std::vector<std::string> paths = {At("league/SAVE"), At("league2/SAVE"), At("league/SAVE/L0003.SAV")};
    const std::string one = TextOf(paths, 1);
    EXPECT_EQ(LinesOf(one)[0], "Campaign history: saves 40, campaigns 1, not read 1");
    // The whole text is compared, so the order of rows and of failures must not depend on which
    // worker finishes first.
    EXPECT_EQ(TextOf(paths, 7), one);
}

// The source decides how bytes are decoded: names from a game are read as Windows-1252, names from
// the file system as UTF-8. The bytes C3 A4 therefore become two characters from a game but stay
// one a-umlaut from the file system.
TEST(HistoryText, ShowsGameNamesAndFileNamesAsUtf8WithControlBytesReplaced)
{
    using enum TNameSource;
    constexpr std::string_view kFffd = "\xEF\xBF\xBD";
    struct TCase {
        TNameSource source;
        std::string bytes;
        std::string shown;
    };
    // Strings with a NUL inside are given an explicit length, since a plain literal would end at
    // the NUL. NUL, CR and LF turn into spaces, other controls into U+FFFD. F0 9F 98 is the
    // cut-off start of a valid character and gives one U+FFFD, while in ED A0 80 (a surrogate) no
    // two bytes can begin a valid character, so it gives three.
    const std::vector<TCase> cases = {
        {Game,
         "Fl\xE4"
         "che \x80\x9A",
         "Fl\xC3\xA4"
         "che \xE2\x82\xAC\xC5\xA1"},
        {Game,
         std::string("a\0b\rc\nd\x01"
                     "e\x1F"
                     "f\x7F",
                     12),
         "a b c d\xEF\xBF\xBD"
         "e\xEF\xBF\xBD"
         "f\xEF\xBF\xBD"},
        {Game, "\xC3\xA4", "\xC3\x83\xC2\xA4"},
        // The bytes Windows-1252 leaves unassigned would be C1 controls.
        {Game, "x\x81\x8D\x8F\x90\x9Dy",
         "x" + std::string(kFffd) + std::string(kFffd) + std::string(kFffd) + std::string(kFffd) + std::string(kFffd) +
             "y"},
        {FileSystem, "\xC3\xA4.sav", "\xC3\xA4.sav"},
        {FileSystem, "\xFF\xC3.sav\t", "\xEF\xBF\xBD\xEF\xBF\xBD.sav\xEF\xBF\xBD"},
        {FileSystem, "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // One U+FFFD for each maximal subpart of an ill-formed sequence.
        {FileSystem, "a\xE2\x82x.sav", "a\xEF\xBF\xBDx.sav"},
        {FileSystem, "\xF0\x9F\x98", "\xEF\xBF\xBD"},
        {FileSystem, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {FileSystem, "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {FileSystem, "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A C1 control written as UTF-8 (U+009B, CSI) and the last one before U+00A0.
        {FileSystem,
         "x\xC2\x9B"
         "31m.sav",
         "x\xEF\xBF\xBD"
         "31m.sav"},
        {FileSystem, "\xC2\x80\xC2\x9F\xC2\xA0", "\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0"},
        {FileSystem, std::string("a\0b\rc\nd", 7), "a b c d"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HistoryName(c.bytes, c.source), c.shown) << c.bytes;
}

// Runs the built tarvik-report as a child process, so that exit status, standard output and
// standard error are tested together. The status is 0 when a save was read, 1 when none was or a
// requested file could not be saved, and 2 for a wrong command line.
class HistoryCommand : public History {
protected:
    TChildResult Run(const std::vector<std::string>& arguments)
    {
        return RunChild(HostPath(TARVIK_REPORT), arguments, scratch_->Path());
    }
};

TEST_F(HistoryCommand, EndsWithTwoForAWrongCommandLine)
{
    const std::string game = Install({Save("SAVE/A.SAV")});
    // The game is valid and readable, so only the arguments can cause the failure: no path, an
    // empty path even beside a good one, an empty target for --svg or --csv, or --campaign
    // combined with --history.
    const std::vector<std::vector<std::string>> cases = {
        {"--history"},
        {"--history", ""},
        {"--history", game, ""},
        {"--history", "--campaign", game},
        {"--history", "--svg", "", game},
        {"--history", "--campaign", "--svg", "map.svg", game},
        {"--history", "--csv", "", game},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const TChildResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.size();
        // Nothing may reach standard output: the command line is judged before any history is
        // printed.
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(HistoryCommand, SavesTheTableAsCsvAndEndsWithZeroWhenASaveWasRead)
{
    const std::string game = Install({Save("SAVE/A.SAV", 1, 3, 1100, {0, 1, 0, 0}), Save("SAVE/B.SAV", 0, 2, 1000)});
    const std::string sep(1, FolderSeparator());
    const std::string folder = game + sep + "SAVE";
    const std::string csv = At("table.csv");
    // With --history, --name leaves the text the same as without it, as the comparison below
    // shows. The "--" stands between the options and the paths.
    const TChildResult result = Run({"--history", "--name", "--csv", csv, "--", folder});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, TextOf({folder}));
    const std::string army = ArmyLineOf(folder + sep + "A.SAV");
    const std::string value = army.substr(17, army.find(' ', 17) - 17);
    // The file starts with the UTF-8 byte order mark, before the header. B comes ahead of A
    // because it has no results and A has one. After the army value each record has core units,
    // killed, lost and the four result counts.
    EXPECT_EQ(ReadWholeFile(csv),
              "\xEF\xBB\xBF"
              "Campaign,Save,Scenario,Name,Turn,Prestige,Army value,Core units,Killed,Lost,BV,V,TV,L\r\n"
              "CAMPAIGN.CAM," +
                  folder + sep + "B.SAV,0,Opening Moves,2,1000," + value +
                  ",3,9,1,0,0,0,0\r\n"
                  "CAMPAIGN.CAM," +
                  folder + sep + "A.SAV,1,River Line,3,1100," + value + ",3,9,1,0,1,0,0\r\n");
}

TEST_F(HistoryCommand, EndsWithOneWhenNoSaveIsReadAndStillWritesTheCsvHeader)
{
    fs::create_directory(At("nothing"));
    const std::string csv = At("table.csv");
    // The folder exists but is empty, so it is itself the one entry not read. The CSV is still
    // written, with its header alone.
    const TChildResult result = Run({"--history", "--csv", csv, At("nothing")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Campaign history: saves 0, campaigns 0, not read 1\r\n\r\nNot read:\r\n  " + At("nothing") +
                              ": holds no file ending in .sav\r\n");
    EXPECT_EQ(ReadWholeFile(csv),
              "\xEF\xBB\xBF"
              "Campaign,Save,Scenario,Name,Turn,Prestige,Army value,Core units,Killed,Lost,BV,V,TV,L\r\n");
}

TEST_F(HistoryCommand, RefusesACsvFileThatIsASaveNamedEvenOneNotRead)
{
    const std::string game = Install({Save("SAVE/A.SAV")});
    Write("game/SAVE/BROKEN.SAV", "broken");
    const std::string broken = At("game/SAVE/BROKEN.SAV");
    // BROKEN.SAV is not named as a path but found through its folder, and it could not be read; it
    // is still protected as a target. The status is 1 although A.SAV was read, and the text is
    // printed all the same.
    const TChildResult result = Run({"--history", "--csv", broken, At("game/SAVE")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.rfind("Campaign history: saves 1, campaigns 1, not read 1\r\n", 0), 0u);
    const std::vector<std::string> err = SplitLines(result.err);
    ASSERT_EQ(err.size(), 2u) << result.err;
    EXPECT_EQ(err[0], "Could not save the CSV file.");
    EXPECT_EQ(err[1], broken + ": is one of the game's files, which are only ever read");
    // The refusal has to come before the target is opened for writing, otherwise the file would
    // already be emptied.
    EXPECT_EQ(ReadWholeFile(broken), "broken");
}

// --svg saves the chart the windows' Save Picture saves, refused as the CSV file is; the
// text and the exit status stay as without it but for a picture not saved.
TEST_F(HistoryCommand, SavesTheChartsPictureAsTheWindowsDoAndRefusesItAsTheCsvFile)
{
    Install({Save("SAVE/A.SAV", 1, 3, 1100, {0, 1, 0, 0}), Save("SAVE/B.SAV", 0, 2, 1000)});
    Write("game/SAVE/BROKEN.SAV", "broken");
    fs::create_directory(At("nothing"));
    Write("kept.svg", "kept");
    struct TCase {
        const char* name;
        std::vector<std::string> paths;
        std::string target;  // in the scratch folder
        int exitCode;
        std::string cause;  // empty: saved
    };
    // Status 1 has two meanings here: in the third case no save was read but the picture is
    // written and standard error stays empty, while in the last two saves were read and the
    // picture was refused.
    const std::vector<TCase> cases = {
        {"a folder of saves", {At("game/SAVE")}, "chart.svg", 0, ""},
        {"over an existing picture", {At("game/SAVE"), At("game/SAVE/A.SAV")}, "kept.svg", 0, ""},
        {"no save read: the chart of no save", {At("nothing")}, "none.svg", 1, ""},
        {"over a save named, even one not read",
         {At("game/SAVE")},
         "game/SAVE/BROKEN.SAV",
         1,
         ": is one of the game's files, which are only ever read"},
        {"onto a folder", {At("game/SAVE")}, "nothing", 1, ": is not a regular file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = At(c.target);
        // Read before the command runs, to compare afterwards. For a folder or a target that does
        // not exist yet it stays empty, and the comparison at the end is skipped.
        const std::string before = fs::is_regular_file(target) ? ReadWholeFile(target) : "";
        std::vector<std::string> arguments = {"--history", "--svg", target};
        arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
        const TChildResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, TextOf(c.paths)) << "the text as without --svg";
        const THistory history = ReadHistory(MakeSaveList(c.paths));
        if (c.cause.empty()) {
            EXPECT_EQ(result.err, "");
            // The expected picture is drawn in this process from the same saves, so the command
            // must write exactly what HistoryChartSvg returns, and in the second case replace the
            // old content completely.
            EXPECT_EQ(ReadWholeFile(target), HistoryChartSvg(history));
            continue;
        }
        const std::vector<std::string> err = SplitLines(result.err);
        ASSERT_EQ(err.size(), 2u) << result.err;
        EXPECT_EQ(err[0], "Could not save the picture.");
        EXPECT_EQ(err[1], target + c.cause);
        if (!before.empty()) {
            EXPECT_EQ(ReadWholeFile(target), before) << "left as it was";
        }
    }
    EXPECT_NE(ReadWholeFile(At("none.svg")).find(">No save was read</text>"), std::string::npos);

    // Both files at once.
    const TChildResult both = Run({"--history", "--csv", At("both.csv"), "--svg", At("both.svg"), At("game/SAVE")});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(ReadWholeFile(At("both.csv")), HistoryCsv(ReadHistory(MakeSaveList({At("game/SAVE")}))));
    EXPECT_EQ(ReadWholeFile(At("both.svg")), HistoryChartSvg(ReadHistory(MakeSaveList({At("game/SAVE")}))));
}

// Each row against the report that `tarvik-report EFILE` prints for its save.
TEST_F(HistoryCommand, GivesEachRowTheFiguresOfItsSavesOwnReport)
{
    writer::LeagueSaves(12, 10, 60).WriteTo(At("league"));
    Install({Save("SAVE/X.SAV", 1, 7, 2222, {1, 1, 1, 1}, -5, 9, "OTHER.CAM")}, "other");
    // One of the league's 12 saves is made unreadable, which leaves 11, and X.SAV brings the rows
    // to 12. The broken save stays in the figures so that the loop also meets an entry that was
    // not read.
    Write("league/SAVE/L0004.SAV", std::string(30000, '\x01'));
    const THistory history = ReadHistory(MakeSaveList({At("league/SAVE"), At("other/SAVE")}));
    ASSERT_EQ(CountsOf(history).rows, 12u);
    for (std::size_t e = 0; e < history.figures.size(); ++e) {
        const TSaveFigures& row = history.figures[e];
        // Figures and list entries share one index: figures[e] belongs to the save named in
        // entries[e].
        const TChildResult report = RunChild(HostPath(TARVIK_REPORT), {history.list.entries[e].name}, scratch_->Path());
        if (!row.read) {
            EXPECT_EQ(report.exitCode, 1);
            continue;
        }
        ASSERT_EQ(report.exitCode, 0) << report.err;
        const std::vector<std::string> lines = LinesOf(report.out);
        // Must come before the subtraction below, as sizes are unsigned and a short report would
        // wrap to a huge index.
        ASSERT_GT(lines.size(), 20u);
        EXPECT_EQ(lines[0].rfind("Current scenario: " + std::string(row.ScenarioName()) + "; VH prestige is ", 0), 0u);
        EXPECT_EQ(lines[1], "Total army value " + std::to_string(row.armyValue) + " Current prestige is " +
                                std::to_string(row.prestige));
        // The roster runs from line 7 to the empty line before the kill line: a header,
        // its units, and for each further class an empty line and its header.
        const std::size_t kills = lines.size() - 13;
        ASSERT_EQ(lines[kills].rfind("Killed:", 0), 0u);
        const std::size_t classes = 1 + std::count(lines.begin() + 7, lines.begin() + kills - 1, "");
        // With c classes the roster has c headers and c - 1 empty lines, which leaves its length
        // less 2c - 1 as units. For two classes with 2 and 1 units it has 6 lines, the kill line
        // is 14, and 14 - 1 - 7 - 4 + 1 = 3.
        EXPECT_EQ(row.coreUnits, kills - 1 - 7 - 2 * classes + 1);
        EXPECT_EQ(lines[kills + 1], "Total: " + std::to_string(row.killed));
        EXPECT_EQ(lines[kills + 3], "Total: " + std::to_string(row.lost));
        EXPECT_EQ(lines[kills + 5], "BV " + std::to_string(row.resultCounts[0]));
        EXPECT_EQ(lines[kills + 8], "L " + std::to_string(row.resultCounts[3]));
    }
}

// Whether `text` holds a control character other than the CR LF of its line ends: a C0
// or DEL byte, or a C1 character (U+0080-U+009F) in UTF-8.
bool HoldsAControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, bytes from 80 up would be negative where char is signed and would
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        // A CR passes only with an LF after it and an LF only with a CR before it, so either one
        // alone counts as a control. Tab counts too.
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (byte == '\n' && i > 0 && text[i - 1] == '\r')
            continue;
        // C1 characters are C2 followed by 80 to 9F, so the no-break space C2 A0 and a-umlaut C3
        // A4 both pass.
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return true;
    }
    return false;
}

// What a shared save or folder may hold reaches the terminal and the spreadsheet of the
// command's history as no control and no formula: each row a save's file name and its
// scenario's name, and what the text and the CSV then hold.
TEST_F(HistoryCommand, ShowsNoControlAndNoLiveFormulaInItsTextOrItsCsv)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct TCase {
        std::string save;      // in SAVE/
        std::string scenario;  // the name of the save's scenario
        std::string inText;    // a piece of the save's line
        std::string inCsv;     // a piece of its record
    };
    // The pieces for the CSV mostly include the commas on both sides and so fix the entire field,
    // with the apostrophe as its first character. The "@cmd" name contains no double quote or
    // comma and is expected without quotes around it.
    std::vector<TCase> cases = {
        {"A.SAV", "Unassigned \x81\x8D\x8F\x90\x9D", "Unassigned " + fffd + fffd + fffd + fffd + fffd,
         ",Unassigned " + fffd + fffd + fffd + fffd + fffd + ","},
        {"B.SAV", "=HYPERLINK(\"http://example.invalid\";\"x\")", "=HYPERLINK(\"http://example.invalid\";\"x\")",
         ",\"'=HYPERLINK(\"\"http://example.invalid\"\";\"\"x\"\")\","},
        {"C.SAV", "@cmd|' /C calc'!A0", "@cmd|' /C calc'!A0", ",'@cmd|' /C calc'!A0,"},
    };
#ifndef _WIN32
    cases.push_back(
        {"x\xC2\x9B"
         "31m.sav",
         "Plain", "x" + fffd + "31m.sav ; ", "x" + fffd + "31m.sav,"});
    cases.push_back({"a\xE2\x82x.sav", "Plain", "a" + fffd + "x.sav ; ", "a" + fffd + "x.sav,"});
#endif
    // A scenario's name belongs to the game and not to the save, so each case installs a game of
    // its own.
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        writer::TSmallGame game = writer::TSmallGame::Make();
        game.efile.scenarioNames[0] = c.scenario;
        const std::string folder = "game" + std::to_string(k);
        Install({Save("SAVE/" + c.save)}, folder, game);
        const std::string csv = At(folder + ".csv");
        const TChildResult result = Run({"--history", "--csv", csv, At(folder + "/SAVE")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string saved = ReadWholeFile(csv);
        EXPECT_FALSE(HoldsAControl(result.out)) << result.out;
        EXPECT_FALSE(HoldsAControl(saved)) << saved;
        // The two checks above would also pass if the name were missing, so its replaced form must
        // be found as well.
        EXPECT_NE(result.out.find(c.inText), std::string::npos) << result.out;
        EXPECT_NE(saved.find(c.inCsv), std::string::npos) << saved;
    }
}

#ifndef _WIN32
TEST_F(HistoryCommand, ListsAFolderThatCannotBeReadUnderNotReadAndReadsTheOthers)
{
    // The program copied where that user may run it: the build's folder may lie in a
    // home that no one else may enter.
    const TCaseRoom room("history-bin", TARVIK_REPORT, true);
    ASSERT_TRUE(room.Ready()) << "no unprivileged user to run the command as";
    const std::string game = Install({Save("SAVE/A.SAV")});
    fs::create_directory(At("locked"));
    // The file has to be written before the permissions change. Listing a folder needs the read
    // right, which the new permissions give to nobody; the execute right still lets a path through
    // it be followed.
    Write("locked/B.SAV", "");
    // A folder its runner cannot list, whoever runs the suite: root's child runs as another
    // user, and a user's child as the owner, who keeps no read right either.
    fs::permissions(At("locked"),
                    fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    const TChildResult result =
        RunChild(room.Program(), {"--history", At("locked"), At("game/SAVE")}, scratch_->Path(), room.AsUser());
    // One save read is enough for status 0; the locked folder only adds a line under "Not read:"
    // and does not stop the next path from being read.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = LinesOf(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Campaign history: saves 1, campaigns 1, not read 1");
    EXPECT_EQ(lines.back(), "  " + At("locked") + ": the folder cannot be read: Permission denied");
}
#endif

}  // namespace
}  // namespace tarvik
