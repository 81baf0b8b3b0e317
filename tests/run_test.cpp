// The report run as a whole: the final layout, the "No core units" and failure ends, the
// export through the front end, and the CSV text.
#include <gtest/gtest.h>

#include "run/csv_export.h"
#include "run/messages.h"
#include "run/report_run.h"
#include "testkit/scripted_front_end.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;

// What one run leaves to check: how it ended, the front end as the run left it, and the paths it
// read, in order.
struct TRun {
    TRunEnd end;
    TScriptedFrontEnd window;
    std::vector<std::string> reads;
};

// The window comes in by value, so a test scripts its own front end, passes it, and then has to
// look at run.window in the result; the caller's object stays as scripted.
TRun RunGame(const writer::TSmallGame& game, TScriptedFrontEnd window = {})
{
    writer::TMemoryFileSource files(game.Install(), kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    // Initialisers in braces are evaluated left to right, so RunReport has finished before the
    // window is copied and the reads are collected. Keep RunReport first: an earlier copy would
    // hold the state from before the run.
    TRun run{RunReport(*tables, files, window), window, files.Reads()};
    run.window = window;
    return run;
}

writer::TSmallGame OneUnitGame()
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // Cuts the roster to its first unit, the Rifle Squad, so the unit section is one heading and
    // one line and the line indexes used in the tests below stay fixed.
    game.efile.units.resize(1);
    return game;
}

// Pins every line of the report, blank ones included. The totals are sums over the line above
// them: killed 1 + 2 + 0 + 3 + 0 + 0 + 4 + 0 = 10, lost 1 + 2 = 3. Other tests pick lines by their
// index in this list, such as 7 for the class heading, 8 for the unit and 10 for the killed line.
TEST(ReportRun, AOneUnitRosterGivesTheFinalLayout)
{
    const TRun run = RunGame(OneUnitGame());
    ASSERT_EQ(run.end, TRunEnd::Reported);
    const std::vector<std::string> expected = {
        "Current scenario: Opening Moves; VH prestige is 80; All hex prestige is 160",
        "Total army value 120 Current prestige is 1234",
        "BV: 700; River Line; cap 1500; turn prestige: 100",
        "V: 500; River Line; cap 1500; turn prestige: 330",
        "TV: 300; Hill Country; cap 900; turn prestige: 600",
        "Ls: Loss; turn prestige: 600",
        "",
        "Infantry",
        "Rifle Squad ; 10 bars ; 120 exp. ;      ;  ; 120 pp ",
        "",
        "Killed:  AD 1  ;  AT 2  ;  ATY 0  ;  INF 3  ;  REC 0  ;  TK 0  ;  FTR 4  ;  TB 0",
        "Total: 10",
        "Lost:  AD 0  ;  AT 1  ;  ATY 0  ;  INF 2  ;  REC 0  ;  TK 0  ;  FTR 0  ;  TB 0",
        "Total: 3",
        "",
        "BV 1",
        "V 2",
        "TV 0",
        "L 1",
        "",
        "* <- original core or experienced prototype",
        "*** <- inexperienced core or new prototype",
        "pp <- prestige points",
    };
    EXPECT_EQ(LinesOf(run.window.text), expected);
    // The clipboard gets exactly the text of the box, so later tests compare the two to show that
    // the box holds the report and not the CSV.
    EXPECT_EQ(run.window.clipboard, run.window.text);
    EXPECT_EQ(run.window.questions, std::vector<std::string>{"Save at Excel format?"});
    EXPECT_TRUE(run.window.messages.empty());
}

// BV and V both lead to River Line, and its text is read once for each of them; TV leads to Hill
// Country. Ls ends in Loss and reads nothing, which leaves three scenario texts for four outcomes.
TEST(ReportRun, ReadsTheGameFilesInTheirOrderAndEachScenarioTextOncePerOutcome)
{
    const TRun run = RunGame(OneUnitGame());
    const std::vector<std::string> expected = {
        InGameFolder("equip97.txt"),           InGameFolder("gui97.txt"),
        InGameFolder("equip97.eqp"),           kEFilePath,
        InGameFolder("SCENARIO/CAMPAIGN.CAM"), InGameFolder("SCENARIO/RIVER.txt"),
        InGameFolder("SCENARIO/RIVER.txt"),    InGameFolder("SCENARIO/HILLS.txt"),
    };
    EXPECT_EQ(run.reads, expected);
}

TEST(ReportRun, OutcomesEndingTheCampaignNeedNoScenarioText)
{
    writer::TSmallGame game = OneUnitGame();
    // The four branches serve BV, V, TV and Ls in that order. A next scenario of 254 prints Win
    // and 255 prints Loss. The second number of a branch names a flag: 7 is not among the flags
    // set below, so TV falls to its third number, 254; 9 is set, so Ls takes its first, scenario
    // 2.
    game.scenarios[0].branches = {writer::TBranch{254, 0, 0}, writer::TBranch{255, 0, 0}, writer::TBranch{1, 7, 254},
                                  writer::TBranch{2, 9, 1}};
    game.efile.flags = {{9, 1}};
    // The limits serve BV, V and TV, and Ls shares the last one. Counting from turn 10, limit 200
    // gives 10 x (10 + 11 + ... + 20) = 10 x 165 = 1650, limit 12 gives 10 x (10 + 11 + 12) = 330,
    // and limit 10 gives 100.
    game.efile.turnLimits = {200, 12, 10};
    // Scenario 1's text is taken away to prove that no outcome asks for it: a wrongly chosen
    // branch for TV or Ls would lead there and fail the run.
    game.scenarioTexts.erase("RIVER.txt");
    const std::vector<std::string> lines = LinesOf(ReportOf(game));
    EXPECT_EQ(lines[2], "BV: Win; turn prestige: 1650");  // turns 10..20 hold 10 x t; past 185 nothing
    EXPECT_EQ(lines[3], "V: Loss; turn prestige: 330");
    EXPECT_EQ(lines[4], "TV: Win; turn prestige: 100");
    EXPECT_EQ(lines[5], "Ls: 0; Hill Country; cap 900; turn prestige: 100");
}

TEST(ReportRun, ListingNoCoreUnitEndsWithThatMessageAndNoExport)
{
    writer::TSmallGame game = OneUnitGame();
    // Marks the only unit as hidden. The roster is then not empty, yet nothing in it can be
    // listed, which must end like a roster without core units.
    game.efile.units[0].hideMark = 1;
    const TRun run = RunGame(game);
    EXPECT_EQ(run.end, TRunEnd::NoCoreUnits);
    EXPECT_EQ(run.window.text, "No core units");
    // The scripted clipboard still holds its starting text, so this end copies nothing, though the
    // box does show the message.
    EXPECT_EQ(run.window.clipboard, "previous clipboard");
    EXPECT_TRUE(run.window.questions.empty());
    ASSERT_EQ(run.window.messages.size(), 1u);
    EXPECT_EQ(std::get<0>(run.window.messages[0]), TMessageKind::Information);
    EXPECT_EQ(std::get<1>(run.window.messages[0]), "No core units");
}

TEST(ReportRun, FailuresEmptyTheTextAndNameTheCause)
{
    // One way to break a good game: change edits the game before it is installed, removed takes a
    // file away afterwards, and cause is the full detail text expected.
    struct TCase {
        std::string name;
        std::function<void(writer::TSmallGame&)> change;
        std::string cause;
        std::string removed;  // a file taken out of the installation
    };
    // The first case shows that a missing campaign file outranks the "No core units" end. In the
    // case of a text without a line, the explicit length 5 keeps the leading zero byte; built from
    // the bare literal, the string would be empty.
    const std::vector<TCase> cases = {
        {"no campaign file, even with no core unit", [](writer::TSmallGame& g) { g.efile.units.clear(); },
         InGameFolder("SCENARIO/CAMPAIGN.CAM") + ": cannot be opened: No such file or directory",
         "SCENARIO/CAMPAIGN.CAM"},
        {"a missing scenario text for the last outcome",
         [](writer::TSmallGame& g) {
             // Sends the fourth outcome, Ls, to scenario 2, whose text is HILLS.txt; left as made,
             // it ends in Loss and needs no text.
             g.scenarios[0].branches[3] = writer::TBranch{2, 0, 0};
             g.scenarioTexts.erase("HILLS.txt");
         },
         InGameFolder("SCENARIO/HILLS.txt") + ": cannot be opened: No such file or directory"},
        {"a scenario text without a line",
         [](writer::TSmallGame& g) { g.scenarioTexts["HILLS.txt"] = std::string("\0Hill", 5); },
         InGameFolder("SCENARIO/HILLS.txt") +
             ": has no line 0 for the title of scenario 2 (it has 0 lines, numbered from 0)"},
        {"a campaign file name with a folder in it",
         [](writer::TSmallGame& g) { g.efile.campaignFile = "../equip97.txt"; },
         "/game/SAVE/GAME01.SAV: the campaign file name \"../equip97.txt\" holds a folder separator or a drive; it "
         "must be a plain file name (campaign state)"},
        {"a scenario file name that is a device", [](writer::TSmallGame& g) { g.scenarios[1].fileName = "CON.SCN"; },
         InGameFolder("SCENARIO/CAMPAIGN.CAM") +
             ": the file name \"CON.SCN\" of scenario 1 is the name of a device; it "
             "must be a plain file name (offset 688)"},
        {"a next scenario past fifty",
         [](writer::TSmallGame& g) {
             // Scenarios are numbered from 0, so 49 is the last of fifty and 50 is the first
             // number that must be refused.
             g.scenarios[0].branches[1] = writer::TBranch{50, 0, 0};
         },
         InGameFolder("SCENARIO/CAMPAIGN.CAM") +
             ": the next scenario is scenario 50, past the 50 scenarios a campaign may "
             "hold"},
        {"a current scenario past fifty", [](writer::TSmallGame& g) { g.efile.scenario = 51; },
         "/game/SAVE/GAME01.SAV: the current scenario 51 is past the 50 scenarios of a campaign (offset 23388)"},
        {"a current scenario past the campaign file's records", [](writer::TSmallGame& g) { g.efile.scenario = 3; },
         InGameFolder("SCENARIO/CAMPAIGN.CAM") +
             ": the current scenario is scenario 3, whose record ends past the 1952 "
             "bytes the file holds (offset 1952)"},
    };
    for (const TCase& c : cases) {
        writer::TSmallGame game = OneUnitGame();
        // The change must come before Install, which turns the game into files; the removal works
        // on those files and so must come after it.
        c.change(game);
        writer::TInstallation installation = game.Install();
        installation.files.erase(c.removed);
        writer::TMemoryFileSource files(installation, kGameRoot);
        auto tables = std::make_unique<TRunTables>();
        // Starts from an end other than Failed, so the check below can pass only on what RunReport
        // returns. The run writes straight into run.window here, with no copy.
        TRun run{TRunEnd::Cancelled, {}, {}};
        run.end = RunReport(*tables, files, run.window);
        EXPECT_EQ(run.end, TRunEnd::Failed) << c.name;
        // A failure clears the box, while the clipboard keeps what it held before the run.
        EXPECT_EQ(run.window.text, "") << c.name;
        EXPECT_EQ(run.window.clipboard, "previous clipboard") << c.name;
        // Asserted rather than expected, because the lines below index the first message and would
        // read past an empty list.
        ASSERT_EQ(run.window.messages.size(), 1u) << c.name;
        EXPECT_EQ(std::get<0>(run.window.messages[0]), TMessageKind::Error);
        EXPECT_EQ(std::get<1>(run.window.messages[0]), "Error! Check your e-file!");
        EXPECT_EQ(std::get<2>(run.window.messages[0]), c.cause) << c.name;
    }
}

TEST(ReportRun, AnEFileShorterThanASavedGameFailsSayingSo)
{
    // An exported CSV file picked in place of the save: 1502 bytes of report lines.
    std::string csv;
    // A row is 43 bytes, so the loop stops after 35 rows at 1505 bytes, and the resize drops the
    // last 3 to reach exactly 1502.
    while (csv.size() < 1502)
        csv += "Tank,Lancer Mk2,10 bars,120 exp.,,,240 pp\r\n";
    csv.resize(1502);
    writer::TInstallation installation = OneUnitGame().Install();
    // Only the save is replaced. The equipment files are read before it, so they must stay in
    // place for the run to get as far as the length check.
    installation.files["SAVE/GAME01.SAV"] = writer::TFileBytes(csv.begin(), csv.end());
    writer::TMemoryFileSource files(installation, kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    TScriptedFrontEnd window;
    EXPECT_EQ(RunReport(*tables, files, window), TRunEnd::Failed);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(std::get<2>(window.messages[0]),
              "/game/SAVE/GAME01.SAV: the e-file holds only 1502 bytes, fewer than a saved game's fixed part");
}

TEST(ReportRun, EachMissingGameFileFailsNamingIt)
{
    for (const std::string file : {"equip97.txt", "gui97.txt", "equip97.eqp", "SAVE/GAME01.SAV",
                                   "SCENARIO/CAMPAIGN.CAM", "SCENARIO/RIVER.txt"}) {
        writer::TInstallation installation = OneUnitGame().Install();
        installation.files.erase(file);
        writer::TMemoryFileSource files(installation, kGameRoot);
        auto tables = std::make_unique<TRunTables>();
        TScriptedFrontEnd window;
        EXPECT_EQ(RunReport(*tables, files, window), TRunEnd::Failed) << file;
        ASSERT_EQ(window.messages.size(), 1u);
        // Compares the file name without its folder. For a name with no slash, find gives npos,
        // and npos + 1 wraps to 0, so substr keeps the whole name.
        EXPECT_NE(std::get<2>(window.messages[0]).find(file.substr(file.find('/') + 1) + ": cannot be opened"),
                  std::string::npos)
            << std::get<2>(window.messages[0]);
    }
}

TEST(ReportRun, CancellingTheOpenDialogChangesNothing)
{
    TScriptedFrontEnd window;
    // An empty efile stands for a cancelled open dialog. The run must stop there, before any file
    // is read or the box is touched.
    window.efile.reset();
    const TRun run = RunGame(OneUnitGame(), window);
    EXPECT_EQ(run.end, TRunEnd::Cancelled);
    EXPECT_EQ(run.window.text, "previous text");
    EXPECT_TRUE(run.window.shown.empty());
    EXPECT_TRUE(run.window.messages.empty());
    EXPECT_TRUE(run.reads.empty());
}

// Both reports are built in the same tables. If the first game's equipment record survived, the
// second report would again show the Infantry heading and 120 pp; with the tables cleared it shows
// "none" and 0 pp. The unit's name still prints, since names come from a separate list.
TEST(ReportRun, EveryRunStartsFromZeroedTables)
{
    writer::TSmallGame first = writer::TSmallGame::Make();
    writer::TSmallGame second = OneUnitGame();
    second.equipment.erase(second.equipment.begin());  // Rifle Squad's record is gone
    writer::TMemoryFileSource files1(first.Install(), kGameRoot);
    writer::TMemoryFileSource files2(second.Install(), kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    ASSERT_TRUE(BuildReport(*tables, files1, kEFilePath, {}));
    ASSERT_TRUE(BuildReport(*tables, files2, kEFilePath, {}));
    const std::vector<std::string> lines = LinesOf(tables->report.Text());
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[7], "none");
    EXPECT_EQ(lines[8], "Rifle Squad ; 10 bars ; 120 exp. ;      ;  ; 0 pp ");
}

TEST(Export, AnsweringNoLeavesTheReportAndWritesNoFile)
{
    TScriptedFrontEnd window;
    // A file is ready to be chosen, so the empty list of saves can only come from the answer No.
    window.csvFile = "/out/report.csv";
    const TRun run = RunGame(OneUnitGame(), window);
    EXPECT_EQ(run.end, TRunEnd::Reported);
    EXPECT_TRUE(run.window.saves.empty());
    EXPECT_EQ(run.window.text, run.window.clipboard);
}

TEST(Export, AnsweringYesSavesTheCsvAndShowsTheReportAgain)
{
    writer::TSmallGame game = OneUnitGame();
    // A comma and quotes in the name force the CSV to quote this field, while the report prints
    // the name as it is.
    game.equipNames[1] = "Rifle, \"Old\" Squad";
    TScriptedFrontEnd window;
    window.answerYes = true;
    window.csvFile = "/out/report.csv";
    const TRun run = RunGame(game, window);
    EXPECT_EQ(run.end, TRunEnd::Reported);
    ASSERT_EQ(run.window.saves.size(), 1u);
    EXPECT_EQ(run.window.saves[0].first, "/out/report.csv");
    const std::vector<std::string> records = LinesOf(run.window.saves[0].second);
    // Each report line becomes one record, so the indexes match the report's. The space before the
    // separator belongs to the field and ends up inside the quotes.
    EXPECT_EQ(records[8], "\"Rifle, \"\"Old\"\" Squad \", 10 bars , 120 exp. ,      ,  , 120 pp ");
    EXPECT_EQ(records[10], "Killed:  AD 1  ,  AT 2  ,  ATY 0  ,  INF 3  ,  REC 0  ,  TK 0  ,  FTR 4  ,  TB 0");
    EXPECT_EQ(records[9], "");
    // The box showed the CSV text while the chooser was open, and the report after.
    ASSERT_EQ(run.window.shown.size(), 3u);
    EXPECT_EQ(run.window.shown[1], run.window.saves[0].second);
    EXPECT_EQ(run.window.text, run.window.clipboard);
    EXPECT_NE(run.window.text.find("Rifle, \"Old\" Squad ; 10 bars"), std::string::npos);
}

TEST(Export, CancellingTheSaveChooserWritesNothing)
{
    TScriptedFrontEnd window;
    window.answerYes = true;
    // With Yes answered but no csvFile set, the chooser returns no file. That still counts as
    // Reported, unlike a save that fails.
    const TRun run = RunGame(OneUnitGame(), window);
    EXPECT_EQ(run.end, TRunEnd::Reported);
    EXPECT_TRUE(run.window.saves.empty());
    EXPECT_EQ(run.window.text, run.window.clipboard);
}

TEST(Export, AFailedSaveKeepsTheReportAndSaysWhichFile)
{
    TScriptedFrontEnd window;
    window.answerYes = true;
    window.csvFile = "/out/report.csv";
    window.failSave = true;
    const TRun run = RunGame(OneUnitGame(), window);
    EXPECT_EQ(run.end, TRunEnd::CsvNotSaved);
    EXPECT_EQ(run.window.text, run.window.clipboard);
    // All 23 lines of the full layout are back in the box, so the failed save leaves neither the
    // CSV nor an empty text there.
    EXPECT_EQ(LinesOf(run.window.text).size(), 23u);
    ASSERT_EQ(run.window.messages.size(), 1u);
    EXPECT_EQ(std::get<1>(run.window.messages[0]), "Could not save the CSV file.");
    EXPECT_EQ(std::get<2>(run.window.messages[0]), "/out/report.csv: cannot be created: Read-only file system");
}

// A field is quoted only if it holds a comma or a quote, and inner quotes are doubled: the
// two-quote field "" becomes six quotes, two outer and four inner. Only \r\n ends a record; a lone
// \r is ordinary text and needs no quoting. Spaces and bytes above 127 pass unchanged, and no line
// end is added to a last line without one.
TEST(Csv, TurnsSeparatorsIntoCommasAndQuotesOnlyFieldsThatNeedIt)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Killed:  AD 1  ;  AT 2  ;  ATY 0  ;  INF 3  ;  REC 0  ;  TK 0  ;  FTR 4  ;  TB 0\r\n",
         "Killed:  AD 1  ,  AT 2  ,  ATY 0  ,  INF 3  ,  REC 0  ,  TK 0  ,  FTR 4  ,  TB 0\r\n"},
        {"\r\nTank\r\n\r\n", "\r\nTank\r\n\r\n"},
        {"a, b ; c\r\n", "\"a, b \", c\r\n"},
        {"say \"hi\";x\r\n", "\"say \"\"hi\"\"\",x\r\n"},
        {"\xE4;\r\n", "\xE4,\r\n"},
        {"", ""},
        {"BV: 9; Chapter 1, the hills; cap 5\r\n", "BV: 9,\" Chapter 1, the hills\", cap 5\r\n"},
        {"lone\rcr;y\r\n", "lone\rcr,y\r\n"},
        {"a,b\r\nc;d", "\"a,b\"\r\nc,d"},
        {";;\r\n", ",,\r\n"},
        {"end\r", "end\r"},
        {"x;\"q\"\r\n\"\";a,\r\r\n,", "x,\"\"\"q\"\"\"\r\n\"\"\"\"\"\",\"a,\r\"\r\n\",\""},
        {"a;b,c;d\r\ne;f", "a,\"b,c\",d\r\ne,f"},
    };
    std::string csv;
    for (const auto& [report, expected] : cases) {
        // Filled beforehand in each round to show that BuildCsv replaces the content of its output
        // instead of appending to it, even for an empty report.
        csv = "left over";
        BuildCsv(report, csv);
        EXPECT_EQ(csv, expected) << report;
    }
    BuildCsv(cases[0].first, csv);
    // The input line is 82 bytes too: without quoting, each separator is swapped for one comma and
    // the length stays the same.
    EXPECT_EQ(csv.size(), 82u);
}

// The second argument, what was being built, appears only in the out-of-memory text. A TRunError
// puts its file first and its place last in brackets, another standard exception gives its own
// message, and a thrown value such as the int 7 gets a fixed phrase.
TEST(Messages, EachFailureGivesTheCauseThatTheRunShows)
{
    const struct {
        const char* name;
        // An exception_ptr can hold any thrown type, so one table covers both the exceptions and
        // the plain int.
        std::exception_ptr failure;
        std::string_view building;
        std::string cause;
    } cases[] = {
        {"a fault of a file", std::make_exception_ptr(TRunError("A.SAV", "offset 7", "is short")), "the report",
         "A.SAV: is short (offset 7)"},
        {"want of memory for the report", std::make_exception_ptr(std::bad_alloc()), "the report",
         "not enough memory for the report"},
        {"want of memory for the map", std::make_exception_ptr(std::bad_alloc()), "the campaign map",
         "not enough memory for the campaign map"},
        {"another exception", std::make_exception_ptr(std::runtime_error("no room")), "the report", "no room"},
        {"something that is no exception", std::make_exception_ptr(7), "the report", "an unexpected failure"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CauseOf(c.failure, c.building), c.cause) << c.name;
}

}  // namespace
}  // namespace tarvik
