// The report of the largest installation, the one the benchmarks measure: its key lines
// pin down that every stage did its whole work on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamefiles/paths.h"
#include "run/csv_export.h"
#include "run/game_read.h"
#include "run/run_tables.h"
#include "testkit/largest_game.h"
#include "testkit/memory_files.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

using writer::TLargestGame;
using writer::TMemoryFileSource;

// Builds one large game in memory, runs the report over it once, and checks the finished text in
// several tests. The suite setup goes from game to installed files to report tables to a vector of
// lines, and the tests then read these shared statics without changing them, so their order does
// not matter. Most checks address report lines by zero-based index, so a line added or dropped
// near the top shifts the expectations below it.
class LargestGameReport : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, not before each test, so the
    // large report is built a single time. The steps depend on each other: the installation comes
    // from the game, the file source from the installation, and the lines from the filled tables.
    static void SetUpTestSuite()
    {
        game_ = new TLargestGame(TLargestGame::Make());
        installation_ = new writer::TInstallation(game_->Install());
        TMemoryFileSource files(*installation_, "/game");
        tables_ = new TRunTables;
        // All five options are on. The result is kept rather than asserted here; the listing test
        // asserts it, and elsewhere a short report shows up as mismatches, because Line gives an
        // empty view past the end.
        listed_ = BuildReport(*tables_, files, "/game/" + std::string(TLargestGame::kEFile),
                              TReportOptions{true, true, true, true, true});
        lines_ = new std::vector<std::string>(testing::LinesOf(tables_->report.Text()));
    }
    // Deletes in the reverse order of creation.
    static void TearDownTestSuite()
    {
        delete lines_;
        delete tables_;
        delete installation_;
        delete game_;
    }

    // Line i of the report; empty past its last line.
    static std::string_view Line(std::size_t i) { return i < lines_->size() ? std::string_view((*lines_)[i]) : ""; }

    static TLargestGame* game_;
    static writer::TInstallation* installation_;
    static TRunTables* tables_;
    static std::vector<std::string>* lines_;
    static bool listed_;
};

TLargestGame* LargestGameReport::game_ = nullptr;
writer::TInstallation* LargestGameReport::installation_ = nullptr;
TRunTables* LargestGameReport::tables_ = nullptr;
std::vector<std::string>* LargestGameReport::lines_ = nullptr;
bool LargestGameReport::listed_ = false;

// 20 lines around the roster, a blank line and a header for each of the 23 classes, one
// line per unit.
constexpr std::size_t kLines = 20 + 2 * 23 + 1000;
// Zero-based index of the last unit's line. Fourteen lines follow it, from the blank line before
// the tallies to the end of the legend: 1066 - 1 - 14 = 1051.
constexpr std::size_t kLastUnitLine = kLines - 4 - 4 - 1 - 4 - 1 - 1;

TEST_F(LargestGameReport, FillsTheE_FileUpToItsLastByte)
{
    EXPECT_EQ(installation_->files.at(TLargestGame::kEFile).size(), 100000u);
    // State offset, 10649 bytes and trailing bytes must add up to the whole file, leaving no gap.
    EXPECT_EQ(writer::CampaignStateOffset(game_->efile) + 10649 + game_->efile.trailingBytes, 100000u);
    EXPECT_EQ(game_->efile.names1.size() + game_->efile.names2.size(), 43u);
    for (const std::string& name : game_->efile.names1)
        EXPECT_EQ(name.size(), 20u);
    EXPECT_EQ(installation_->files.at("equip97.eqp").size(), 2u + 73u * 10001u);
    EXPECT_EQ(installation_->files.at("SCENARIO/LARGEST.CAM").size(), 44u + 50u * 636u + 100u);
}

TEST_F(LargestGameReport, OrderingMakesTensOfThousandsOfExchanges)
{
    // The keys are taken in the order the units stand in the file, since the number of exchanges
    // depends on the starting order.
    std::vector<std::uint32_t> keys;
    for (const TUnitRecord& unit : game_->efile.units)
        keys.push_back(unit.equipId);  // the class rises with the id in this game
    EXPECT_EQ(TLargestGame::ExchangesOfOrdering(keys), 78000u);
}

TEST_F(LargestGameReport, ListsEveryUnitUnderTwentyThreeClassHeaders)
{
    ASSERT_TRUE(listed_);
    EXPECT_EQ(lines_->size(), kLines);
    std::size_t unitLines = 0;
    std::size_t headers = 0;
    // Starts at 7, the first class header, and stops before the tallies. Of these 1045 lines, 1000
    // are units, 23 are headers and the other 22 are the blank lines between classes, which
    // neither branch counts.
    for (std::size_t i = 7; i <= kLastUnitLine; ++i) {
        const std::string_view line = Line(i);
        if (line.ends_with(" pp "))
            ++unitLines;
        else if (line.starts_with("[u]"))
            ++headers;
    }
    EXPECT_EQ(unitLines, 1000u);
    EXPECT_EQ(headers, 23u);
}

TEST_F(LargestGameReport, OpensWithTheScenarioArmyAndOutcomeLines)
{
    const std::string scenario(Line(0));
    EXPECT_TRUE(scenario.starts_with("Current scenario: Operation 10: the long march over the hills of Tarn "));
    EXPECT_TRUE(
        scenario.ends_with(" the long march over the hills of T; VH prestige is 82800; All hex prestige is 165600"));
    // The sum follows the line's pieces: 18 for the opening label, 200 for the scenario name, 17
    // and 5 for the VH label and 82800, 22 and 6 for the last label and 165600. The name is cut at
    // 200 characters, which is why it ends in the middle of "Tarn".
    EXPECT_EQ(scenario.size(), 18u + 200u + 17u + 5u + 22u + 6u);
    const std::vector<std::string> next = {
        "Total army value 1724352 Current prestige is 54321",
        "BV: 910; The Tarn Campaign, Chapter 11; cap 1407; turn prestige: 21797",
        "V: 610; The Tarn Campaign, Chapter 12; cap 1444; turn prestige: 29921",
        "TV: 310; The Tarn Campaign, Chapter 13; cap 1481; turn prestige: 40708",
        "Ls: 10; The Tarn Campaign, Chapter 14; cap 1518; turn prestige: 40708",
        "",
        "[u]none[/u]",
    };
    for (std::size_t k = 0; k < next.size(); ++k)
        EXPECT_EQ(Line(1 + k), next[k]) << 1 + k;
}

TEST_F(LargestGameReport, FirstAndLastUnitLinesAreTheLeastAndTheGreatestKey)
{
    EXPECT_EQ(Line(8),
              "*** Iron Battalion 00000 ; Vanguard Type 00001 ; 1 bars ; 0 exp. ;      ; "
              "Free March of Tarn 02 ;      ;      ;  ; 0 pp ");
    EXPECT_EQ(Line(kLastUnitLine),
              "* Iron Battalion 00012 ; Vanguard Type 09985 (Vanguard Type 09951) ; 10 bars ; 363 exp. ; "
              "Skilled Reconnaissance ; Free March of Tarn 04 ;      ; 22 killed ;  ; 0 pp ");
}

TEST_F(LargestGameReport, KeepsTheExchangeOrderAmongTheFourUnitsOfTheGreatestKey)
{
    // Units 993, 995, 997 and 999 share the greatest key; the exchanges leave them in
    // the order 995, 997, 993, 999.
    const struct {
        std::size_t line;
        std::string_view start;
    } cases[] = {
        {kLastUnitLine - 3, "Vanguard Type 09985 ; Vanguard Type 09985 (Vanguard Type 09955) ;"},
        {kLastUnitLine - 2, "Storm Company 000007 ; Vanguard Type 09985 (Vanguard Type 09953) ;"},
        {kLastUnitLine - 1, "Iron Battalion 00006 ; Vanguard Type 09985 (Vanguard Type 09957) ;"},
        {kLastUnitLine, "* Iron Battalion 00012 ; Vanguard Type 09985 (Vanguard Type 09951) ;"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Line(c.line).starts_with(c.start)) << c.line << ": " << Line(c.line);
    // The line above the four must not mention this type, which shows that the group begins
    // exactly there.
    EXPECT_EQ(Line(kLastUnitLine - 4).find("Vanguard Type 09985"), std::string_view::npos);
}

TEST_F(LargestGameReport, EndsWithTheTotalsTallyAndLegend)
{
    const std::string_view expected[] = {
        "",
        "Killed:  AD 31  ;  AT 402  ;  ATY 77  ;  INF 1290  ;  REC 56  ;  TK 388  ;  FTR 145  ;  TB 62",
        "Total: 2451",
        "Lost:  AD 4  ;  AT 37  ;  ATY 12  ;  INF 208  ;  REC 19  ;  TK 51  ;  FTR 23  ;  TB 8",
        "Total: 362",
        "",
        "BV 12",
        "V 9",
        "TV 5",
        "L 3",
        "",
        "* <- original core or experienced prototype",
        "*** <- inexperienced core or new prototype",
        "pp <- prestige points",
    };
    for (std::size_t k = 0; k < std::size(expected); ++k)
        EXPECT_EQ(Line(kLastUnitLine + 1 + k), expected[k]) << k;
}

TEST_F(LargestGameReport, CsvHasOneRecordPerLineAndNoSemicolon)
{
    std::string csv;
    BuildCsv(tables_->report.Text(), csv);
    EXPECT_EQ(csv.find(';'), std::string::npos);
    std::size_t records = 0;
    // Counts line endings, stepping over both characters of each. Blank report lines need their
    // own record too, or the count would fall short of 1066.
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++records;
    EXPECT_EQ(records, kLines);
    EXPECT_TRUE(csv.ends_with("pp <- prestige points\r\n"));
}

}  // namespace
}  // namespace tarvik
