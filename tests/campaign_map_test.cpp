// The campaign map: the visit, its text, the ways to a win, and the failures that name
// a scenario, on small campaigns built in code.
#include <gtest/gtest.h>

#include <memory>

#include "run/campaign_run.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;
using writer::TBranch;
using writer::TScenario;

// Builds small campaigns in memory, runs the campaign map over them and checks its text, its
// best-way marks and the files it reads. A test usually starts from the stock small game or passes
// scenarios to MapGame, changes the game, and only then calls MapOf, SummaryOf or BestWayOf, which
// go through MapRun. MapRun installs the game afresh on each call, so a change to the game shows
// in the next call and runs share no state. Tests that alter the installed files themselves, or
// inspect the file source or tables afterwards, call RunCampaignMap directly.
constexpr TBranch kWin{254, 0, 255};
// The fields are primary destination, flag, alternative. With flag 0 the outcome is unconditional:
// the map prints only the primary destination and no "if flag" text, so the 255 in the third field
// goes unused.
constexpr TBranch kLoss{255, 0, 255};

// The scenario number is not checked here, so tests can pass a destination such as 50 that the map
// must refuse.
constexpr TBranch To(std::uint16_t s)
{
    return {s, 0, 255};
}

// The argument order differs from the field order: the flag comes first here but second in
// TBranch. IfFlag(3, 1, 2) leads to scenario 1 while flag 3 is set and to scenario 2 while it is
// clear.
constexpr TBranch IfFlag(std::uint16_t flag, std::uint16_t primary, std::uint16_t alternative)
{
    return {primary, flag, alternative};
}

// Figures and branches pair up by index in the order BV, V, TV, Ls. The file name stays empty,
// which is what tells MapGame to supply one, and MapGame also sets the cap.
TScenario Scenario(std::array<std::uint16_t, 4> figures, std::array<TBranch, 4> branches)
{
    TScenario scenario;
    scenario.figures = figures;
    scenario.branches = branches;
    return scenario;
}

// The small game with these scenarios: scenario s is "S<s>.SCN", titled "Scene <s>",
// with cap 100 + s, unless the caller set a file name of its own.
writer::TSmallGame MapGame(std::vector<TScenario> scenarios, std::uint16_t current = 0)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    game.efile.scenario = current;
    // Drops the stock game's texts, so the texts added below are the only ones present and erasing
    // one really leaves its scenario without a text.
    game.scenarioTexts.clear();
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        if (scenarios[s].fileName.empty())
            scenarios[s].fileName = "S" + std::to_string(s) + ".SCN";
        scenarios[s].cap = static_cast<std::uint16_t>(100 + s);
        // The text is keyed by the scenario's index even when the caller chose another file name,
        // so such a caller must add a matching text itself. The second line shows that only the
        // first one becomes the title.
        game.scenarioTexts["S" + std::to_string(s) + ".txt"] = "Scene " + std::to_string(s) + "\r\nBriefing.\r\n";
    }
    game.scenarios = std::move(scenarios);
    return game;
}

// The file source and the tables are gone when this returns, so callers may use only what the
// returned run holds: ok, text, cause and map.
TCampaignMapRun MapRun(const writer::TSmallGame& game)
{
    writer::TMemoryFileSource files(game.Install(), kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    return RunCampaignMap(*tables, files, kEFilePath);
}

// The map's text, or the cause of its failure after "FAILED: ".
std::string MapOf(const writer::TSmallGame& game)
{
    const TCampaignMapRun run = MapRun(game);
    return run.ok ? run.text : "FAILED: " + run.cause;
}

// The map's last lines, from "Scenarios ahead:" on.
std::vector<std::string> SummaryOf(const writer::TSmallGame& game)
{
    const std::string text = MapOf(game);
    // A failed run has no such line. The whole "FAILED: " text then comes back as a single
    // element, so a comparison that fails prints the cause.
    const std::size_t at = text.find("Scenarios ahead: ");
    if (at == std::string::npos)
        return {text};
    return LinesOf(text.substr(at));
}

// Compares the whole text, which pins the layout, blank lines and line ends as well as the
// numbers. The current scenario is not counted among those ahead or still to play: 0 leads to 1,
// which can win, so the fewest is 1.
TEST(CampaignMap, WritesEveryVisitedScenarioWithItsOutcomesAndTheWaysToAWin)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // The figures make two ways nearly tie. BV then BV pays 700 + 50 = 750, while BV, V and then
    // BV of scenario 2 pays 700 + 40 + 9 = 749, so the shorter way must win by one.
    game.scenarios[1].figures = {50, 40, 30, 20};
    game.scenarios[1].branches = {kWin, To(2), kLoss, kLoss};
    game.scenarios[2].figures = {9, 8, 7, 6};
    game.scenarios[2].branches = {kWin, kWin, kLoss, kLoss};
    // The title comes from the scenario's text, not from the e-file's scenario names.
    game.scenarioTexts["OPENING.txt"] = "Opening Moves (revised)\r\n";
    EXPECT_EQ(MapOf(game),
              "Campaign map from scenario 0: Opening Moves (revised)\r\n"
              "\r\n"
              "0: Opening Moves (revised); cap 0\r\n"
              "  BV: 700 -> 1 River Line\r\n"
              "  V: 500 -> 1 River Line\r\n"
              "  TV: 300 -> 2 Hill Country\r\n"
              "  Ls: 0 -> Loss\r\n"
              "\r\n"
              "1: River Line; cap 1500\r\n"
              "  BV: 50 -> Win\r\n"
              "  V: 40 -> 2 Hill Country\r\n"
              "  TV: 30 -> Loss\r\n"
              "  Ls: 20 -> Loss\r\n"
              "\r\n"
              "2: Hill Country; cap 900\r\n"
              "  BV: 9 -> Win\r\n"
              "  V: 8 -> Win\r\n"
              "  TV: 7 -> Loss\r\n"
              "  Ls: 6 -> Loss\r\n"
              "\r\n"
              "Scenarios ahead: 2\r\n"
              "Fewest scenarios still to play for a win: 1\r\n"
              "Most outcome prestige on a way to a win: 750\r\n");
}

// The flag's present value changes only the "now" note. Both destinations are visited and count
// for the summary, so the summary is the same in both rounds.
TEST(CampaignMap, WritesBothWaysOfAFlagBranchAndWhichTheFlagTakesNow)
{
    for (const bool set : {true, false}) {
        writer::TSmallGame game = MapGame({
            Scenario({7, 0, 0, 0}, {IfFlag(3, 1, 2), kLoss, IfFlag(600, kWinMarker, 1), kLoss}),
            Scenario({1, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss}),
            Scenario({2, 0, 0, 0}, {kLoss, kLoss, kLoss, kLoss}),
        });
        if (set)
            game.efile.flags[3] = 1;
        // Set in both rounds, so the TV line ends in "(set now)" whatever flag 3 holds.
        game.efile.flags[600] = 1;
        const std::string now = set ? " (set now)" : " (clear now)";
        const std::vector<std::string> lines = LinesOf(MapOf(game));
        ASSERT_GE(lines.size(), 7u) << lines.at(0);
        EXPECT_EQ(lines[3], "  BV: 7 -> if flag 3: 1 Scene 1, else 2 Scene 2" + now);
        EXPECT_EQ(lines[5], "  TV: 0 -> if flag 600: Win, else 1 Scene 1 (set now)");
        // TV can win at once through flag 600, so no further scenario is needed. The most comes
        // from BV to scenario 1 and its win, 7 + 1 = 8; that direct TV win pays 0.
        EXPECT_EQ(SummaryOf(game),
                  (std::vector<std::string>{"Scenarios ahead: 2", "Fewest scenarios still to play for a win: 0",
                                            "Most outcome prestige on a way to a win: 8"}));
    }
}

// 65535 is the largest flag number a 16-bit field can hold. A flag number beyond the stored state
// must neither fail the run nor read outside the state.
TEST(CampaignMap, ReadsAFlagPastTheCampaignStateAsClear)
{
    writer::TSmallGame game = MapGame({
        Scenario({0, 0, 0, 0}, {IfFlag(65535, kWinMarker, kLossMarker), kLoss, kLoss, kLoss}),
    });
    EXPECT_EQ(LinesOf(MapOf(game)).at(3), "  BV: 0 -> if flag 65535: Win, else Loss (clear now)");
}

// From 2 the visit queues 3 and 5, skipping 2 itself as already seen; 3 adds 1, 5 adds 6, and 1
// adds 4. That gives 2, 3, 5, 1, 6, 4, where a depth-first visit would give 2, 3, 1, 4, 5, 6.
TEST(CampaignMap, VisitsBreadthFirstInOutcomeOrderAndLeavesUnreachableScenariosOut)
{
    const writer::TSmallGame game = MapGame(
        {
            Scenario({}, {kLoss, kLoss, kLoss, kLoss}),            // 0: unreachable
            Scenario({}, {To(4), kLoss, kLoss, kLoss}),            // 1
            Scenario({}, {To(3), To(2), To(5), kLoss}),            // 2: the current one
            Scenario({}, {To(2), To(1), kLoss, kLoss}),            // 3
            Scenario({}, {kWin, kLoss, kLoss, kLoss}),             // 4
            Scenario({}, {IfFlag(9, 6, 1), kLoss, kLoss, kLoss}),  // 5
            Scenario({}, {kLoss, kLoss, kLoss, kLoss}),            // 6
        },
        2);
    std::vector<std::string> headers;
    // Outcome lines begin with a space and the opening line has no "; cap ", so only the scenario
    // headers pass, in the order written.
    for (const std::string& line : LinesOf(MapOf(game)))
        if (!line.empty() && line[0] != ' ' && line.find("; cap ") != std::string::npos)
            headers.push_back(line);
    EXPECT_EQ(headers, (std::vector<std::string>{"2: Scene 2; cap 102", "3: Scene 3; cap 103", "5: Scene 5; cap 105",
                                                 "1: Scene 1; cap 101", "6: Scene 6; cap 106", "4: Scene 4; cap 104"}));
    // Six scenarios are visited, less the current one. Scenario 0 is not counted, as no visited
    // scenario leads to it.
    EXPECT_EQ(SummaryOf(game).at(0), "Scenarios ahead: 5");
    // The shortest way runs 2, 3, 1, 4 and then wins, which is three scenarios after the current
    // one.
    EXPECT_EQ(SummaryOf(game).at(1), "Fewest scenarios still to play for a win: 3");
}

// The two numbers are found independently, so the shortest way need not be the one that pays most.
// Both ways of a flag count as open, and a loop removes the limit on prestige only if it lies on a
// way to a win.
TEST(CampaignMap, CountsTheFewestScenariosAndTheMostPrestigeOnTheWaysToAWin)
{
    struct TCase {
        const char* what;
        std::vector<TScenario> scenarios;
        // Compared as a whole list: where no win can be reached, the prestige line must be absent,
        // not just differ.
        std::vector<std::string> summary;
    };
    // Some sums: 100 + 1 = 101 beats the direct win's 5. 1000 + 1000 + 1000 = 3000 beats the
    // shorter 1 + 1. Three figures of 65535 make 196605, which no longer fits in 16 bits, so the
    // total needs a wider type. With two outcomes to the same scenario the larger counts, 20 + 3 =
    // 23. A loop worth nothing still reports no limit, because the loop is what is detected, not a
    // growing sum.
    const std::vector<TCase> cases = {
        {"an outcome of the current scenario wins, and a longer way pays more",
         {Scenario({5, 100, 0, 0}, {kWin, To(1), kLoss, kLoss}), Scenario({1, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 0",
          "Most outcome prestige on a way to a win: 101"}},
        {"no way leads to a win",
         {Scenario({5, 5, 5, 5}, {To(1), kLoss, kLoss, kLoss}), Scenario({9, 9, 9, 9}, {To(0), To(1), kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: none"}},
        {"the only scenario loses every way",
         {Scenario({}, {kLoss, kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 0", "Fewest scenarios still to play for a win: none"}},
        {"the shortest way is not the one that pays most",
         {Scenario({1, 1000, 0, 0}, {To(1), To(2), kLoss, kLoss}), Scenario({1, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss}),
          Scenario({1000, 0, 0, 0}, {To(3), kLoss, kLoss, kLoss}),
          Scenario({1000, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 3", "Fewest scenarios still to play for a win: 1",
          "Most outcome prestige on a way to a win: 3000"}},
        {"a loop through the current scenario on a way to a win",
         {Scenario({1, 1, 0, 0}, {kWin, To(1), kLoss, kLoss}), Scenario({0, 0, 0, 0}, {To(0), kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 0",
          "Most outcome prestige on a way to a win: no limit, the campaign can loop"}},
        {"a scenario that leads to itself, worth nothing, on a way to a win",
         {Scenario({0, 0, 0, 0}, {To(1), kLoss, kLoss, kLoss}), Scenario({0, 0, 0, 0}, {To(1), kWin, kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 1",
          "Most outcome prestige on a way to a win: no limit, the campaign can loop"}},
        {"a loop that no way to a win passes through",
         {Scenario({3, 50, 0, 0}, {kWin, To(1), kLoss, kLoss}), Scenario({9, 9, 9, 9}, {To(2), kLoss, kLoss, kLoss}),
          Scenario({9, 9, 9, 9}, {To(1), kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 2", "Fewest scenarios still to play for a win: 0",
          "Most outcome prestige on a way to a win: 3"}},
        {"a loop that only a flag's other way closes",
         {Scenario({0, 0, 0, 0}, {To(1), kLoss, kLoss, kLoss}),
          Scenario({4, 0, 0, 0}, {IfFlag(2, kWinMarker, 0), kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 1",
          "Most outcome prestige on a way to a win: no limit, the campaign can loop"}},
        {"a win only by the flag's other way, the flag clear",
         {Scenario({0, 0, 0, 0}, {To(1), kLoss, kLoss, kLoss}),
          Scenario({4, 0, 0, 0}, {IfFlag(2, kLossMarker, kWinMarker), kLoss, kLoss, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 1",
          "Most outcome prestige on a way to a win: 4"}},
        {"figures at their largest on the longest way without a loop",
         {Scenario({65535, 0, 0, 0}, {To(1), kLoss, kLoss, kLoss}),
          Scenario({65535, 0, 0, 0}, {To(2), kLoss, kLoss, kLoss}),
          Scenario({65535, 65535, 0, 0}, {kWin, kWin, kLoss, kLoss})},
         {"Scenarios ahead: 2", "Fewest scenarios still to play for a win: 2",
          "Most outcome prestige on a way to a win: 196605"}},
        {"two outcomes to the same scenario, each with its own figure",
         {Scenario({10, 20, 0, 0}, {To(1), To(1), kLoss, kLoss}), Scenario({1, 2, 3, 4}, {kLoss, kLoss, kWin, kLoss})},
         {"Scenarios ahead: 1", "Fewest scenarios still to play for a win: 1",
          "Most outcome prestige on a way to a win: 23"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SummaryOf(MapGame(c.scenarios)), c.summary) << c.what;
}

// The outcomes marked as the best way: "<scenario> <tag>", with " primary" or
// " alternative" for a flag's ways, in the order visited.
std::vector<std::string> BestWayOf(const writer::TSmallGame& game)
{
    // Reads the marks from the run's map structure, not from its text, so these tests do not
    // depend on how the map is written.
    const TCampaignMapRun run = MapRun(game);
    std::vector<std::string> best;
    for (const TMapScenario& scenario : run.map.scenarios)
        for (std::size_t k = 0; k < 4; ++k) {
            const TMapOutcome& outcome = scenario.outcomes[k];
            const std::string name = std::to_string(scenario.number) + " " + kOutcomeTags[k];
            // An outcome without a flag uses the primary mark too, but then gets no suffix, as it
            // has only one way.
            if (outcome.bestPrimary)
                best.push_back(name + (outcome.Branches() ? " primary" : ""));
            if (outcome.bestAlternative)
                best.push_back(name + " alternative");
        }
    return best;
}

// The marks form one single chain from the current scenario to a win. Ties go to the earlier
// outcome, and to the primary way of a flag, which keeps the result the same from run to run.
TEST(CampaignMap, MarksTheWayOfMostPrestigeToAWinTheFirstOutcomeWhereWaysTie)
{
    struct TCase {
        const char* what;
        std::vector<TScenario> scenarios;
        std::vector<std::string> best;
    };
    // In the tie of a flag's ways both pay 3 + 4 = 7 and the primary is marked; raising scenario
    // 2's figure to 9 makes the alternative pay 12 and moves the mark. With no win in reach, or
    // with a loop on a way to one, there is no best way and nothing is marked, not even a direct
    // win.
    const std::vector<TCase> cases = {
        {"the longer way pays more",
         {Scenario({5, 100, 0, 0}, {kWin, To(1), kLoss, kLoss}), Scenario({1, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss})},
         {"0 V", "1 BV"}},
        {"two outcomes pay alike: the first in BV, V, TV, Ls",
         {Scenario({0, 7, 7, 0}, {kLoss, kWin, kWin, kWin})},
         {"0 V"}},
        {"a flag's two ways tie: the primary way, whatever the flag is now",
         {Scenario({3, 0, 0, 0}, {IfFlag(2, 1, 2), kLoss, kLoss, kLoss}),
          Scenario({4, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss}), Scenario({4, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss})},
         {"0 BV primary", "1 BV"}},
        {"a flag's other way pays more",
         {Scenario({3, 0, 0, 0}, {IfFlag(2, 1, 2), kLoss, kLoss, kLoss}),
          Scenario({4, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss}), Scenario({9, 0, 0, 0}, {kWin, kLoss, kLoss, kLoss})},
         {"0 BV alternative", "2 BV"}},
        {"no way leads to a win",
         {Scenario({5, 5, 5, 5}, {To(1), kLoss, kLoss, kLoss}), Scenario({9, 9, 9, 9}, {To(0), To(1), kLoss, kLoss})},
         {}},
        {"a loop on a way to a win",
         {Scenario({1, 1, 0, 0}, {kWin, To(1), kLoss, kLoss}), Scenario({0, 0, 0, 0}, {To(0), kLoss, kLoss, kLoss})},
         {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BestWayOf(MapGame(c.scenarios)), c.best) << c.what;
}

// Each case breaks one thing in a two-scenario campaign that is otherwise readable. The cause must
// name the scenario and, for a bad destination, the outcome that leads to it.
TEST(CampaignMap, FailsNamingTheScenarioThatCannotBeRead)
{
    struct TCase {
        const char* what;
        // Runs on the finished game, after MapGame has filled in names and texts. A changed file
        // name therefore does not rename the text that goes with it.
        std::function<void(writer::TSmallGame&)> change;
        std::string causePart;
    };
    // The cases meet different limits: scenario 50 is past the fixed count, whereas scenario 2 is
    // a valid number whose record the two-scenario campaign file does not hold. The text that
    // starts with a NUL gives its length, 10, explicitly, since a string built from the bare
    // literal would stop at that NUL and be empty. The device name is refused even with an
    // extension, as in "aux.scn".
    const std::vector<TCase> cases = {
        {"a destination of 50 or more", [](writer::TSmallGame& game) { game.scenarios[1].branches[2] = To(50); },
         "the scenario that TV of scenario 1 leads to is scenario 50, past the 50 scenarios"},
        {"a flag's other way, not taken now, past the records",
         [](writer::TSmallGame& game) {
             // With flag 4 set, Ls leads to scenario 1 now, and 300 is only the way not taken. The
             // map still fails, because it follows both.
             game.scenarios[0].branches[3] = IfFlag(4, 1, 300);
             game.efile.flags[4] = 1;
         },
         "the scenario that Ls of scenario 0 leads to is scenario 300, past the 50 scenarios"},
        {"a current scenario of 50 or more", [](writer::TSmallGame& game) { game.efile.scenario = 77; },
         "the current scenario is scenario 77, past the 50 scenarios"},
        {"a record past the end of the campaign file",
         [](writer::TSmallGame& game) { game.scenarios[1].branches[0] = To(2); },
         "the scenario that BV of scenario 1 leads to is scenario 2, whose record ends past the 1316 bytes"},
        {"a missing text", [](writer::TSmallGame& game) { game.scenarioTexts.erase("S1.txt"); },
         "S1.txt: cannot be opened: No such file or directory (the text of scenario 1)"},
        {"the current scenario's own missing text",
         [](writer::TSmallGame& game) { game.scenarioTexts.erase("S0.txt"); },
         "S0.txt: cannot be opened: No such file or directory (the text of scenario 0)"},
        {"an empty text", [](writer::TSmallGame& game) { game.scenarioTexts["S1.txt"] = ""; },
         "S1.txt: has no line 0 for the title of scenario 1"},
        {"a text that begins with a NUL byte",
         [](writer::TSmallGame& game) { game.scenarioTexts["S1.txt"] = std::string("\0Scene 1\r\n", 10); },
         "S1.txt: has no line 0 for the title of scenario 1"},
        {"a file name with a folder in it", [](writer::TSmallGame& game) { game.scenarios[1].fileName = "..\\S1.SCN"; },
         "the file name \"..\\S1.SCN\" of scenario 1 holds a folder separator"},
        {"an empty file name, whose text \"txt\" is missing",
         [](writer::TSmallGame& game) { game.scenarios[1].fileName = std::string(1, '\0'); },
         "txt: cannot be opened: No such file or directory (the text of scenario 1)"},
        {"a file name of a device", [](writer::TSmallGame& game) { game.scenarios[1].fileName = "aux.scn"; },
         "the file name \"aux.scn\" of scenario 1 is the name of a device"},
    };
    for (const TCase& c : cases) {
        writer::TSmallGame game = MapGame({
            Scenario({1, 2, 3, 4}, {To(1), kWin, kLoss, kLoss}),
            Scenario({5, 6, 7, 8}, {kWin, kLoss, kLoss, kLoss}),
        });
        c.change(game);
        const TCampaignMapRun run = MapRun(game);
        EXPECT_FALSE(run.ok) << c.what;
        // A failure leaves no partial map behind, even when earlier scenarios had been read
        // without trouble.
        EXPECT_EQ(run.text, "") << c.what;
        // Only part of the cause is compared, so the text around it, such as a leading path, is
        // free to vary.
        EXPECT_NE(run.cause.find(c.causePart), std::string::npos) << c.what << ": " << run.cause;
    }
}

// Map and report must find the same title for the same scenario, so the two are checked side by
// side on one game.
TEST(CampaignMap, ReadsTheTextOfAnEmptyFileNameAsTheReportDoes)
{
    writer::TSmallGame game = MapGame({
        Scenario({1, 2, 3, 4}, {To(1), kWin, kLoss, kLoss}),
        Scenario({5, 6, 7, 8}, {kWin, kLoss, kLoss, kLoss}),
    });
    // A string of one NUL is not empty to C++, but the name read back from the campaign file is.
    // With nothing before the extension, the text looked for is plain "txt".
    game.scenarios[1].fileName = std::string(1, '\0');
    game.scenarioTexts["txt"] = "Found as the report would\r\n";
    EXPECT_NE(MapOf(game).find("\r\n1: Found as the report would; cap 101\r\n"), std::string::npos) << MapOf(game);
    // The report lists the title under the current scenario's BV outcome, whose figure is 1, while
    // the map gives scenario 1 a header of its own.
    EXPECT_NE(ReportOf(game).find("BV: 1; Found as the report would; cap 101; "), std::string::npos);
}

TEST(CampaignMap, ChecksTheEFileAsTheReportDoes)
{
    // An exported CSV file picked in place of the save ends before the campaign file name.
    writer::TSmallGame game = writer::TSmallGame::Make();
    // The save is replaced in the installed files, because the small game itself would write a
    // well-formed one.
    writer::TInstallation installation = game.Install();
    installation.files["SAVE/GAME01.SAV"] = writer::TFileBytes(1502, ',');
    writer::TMemoryFileSource files(installation, kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    const TCampaignMapRun run = RunCampaignMap(*tables, files, kEFilePath);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.cause,
              "/game/SAVE/GAME01.SAV: the e-file holds only 1502 bytes, fewer than a saved game's fixed part");
}

// The report needs only the destination the flag selects now, while the map must read both. A game
// with a bad destination on the way not taken can therefore have a report but no map.
TEST(CampaignMap, CanFailWhereTheReportSucceeds)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    game.scenarios[0].branches[3] = IfFlag(4, kLossMarker, 49);  // flag clear: the report reads 49 nowhere
    // With the flag set, Ls takes its primary way, a loss, so scenario 49 lies on the alternative
    // that is not in force.
    game.efile.flags[4] = 1;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the report begins with "FAILED".
    EXPECT_EQ(ReportOf(game).rfind("FAILED", 0), std::string::npos);
    EXPECT_NE(MapOf(game).find("FAILED: "), std::string::npos);
}

TEST(CampaignMap, ReadsOnlyTheEFileTheCampaignFileAndTheScenarioTextsOnce)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    writer::TInstallation installation = game.Install();
    // The map must succeed without the equipment and GUI files, so a new dependency on one of them
    // would make this run fail.
    installation.files.erase("equip97.eqp");
    installation.files.erase("equip97.txt");
    installation.files.erase("gui97.txt");
    writer::TMemoryFileSource files(installation, kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    // Puts text in the shared tables beforehand, so the last check can show that a map run neither
    // clears the report buffer nor appends to it.
    tables->report.AppendLine("the report of an earlier run");
    const TCampaignMapRun run = RunCampaignMap(*tables, files, kEFilePath);
    ASSERT_TRUE(run.ok) << run.cause;
    // The exact list pins the order as well as the count: the e-file, the campaign file, then the
    // texts in visit order. RIVER.txt appears once although both BV and V of scenario 0 lead to
    // its scenario.
    EXPECT_EQ(files.Reads(),
              (std::vector<std::string>{kEFilePath, InGameFolder("SCENARIO/CAMPAIGN.CAM"),
                                        InGameFolder("SCENARIO/OPENING.txt"), InGameFolder("SCENARIO/RIVER.txt"),
                                        InGameFolder("SCENARIO/HILLS.txt")}));
    EXPECT_EQ(tables->report.Text(), "the report of an earlier run\r\n");
}

// Titles are passed through byte by byte with no change of encoding, so bytes above 127 must come
// out as they went in.
TEST(CampaignMap, WritesTitlesAsTheirBytesAndEndsEveryLineWithCrLf)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // This text ends its first line with a bare LF. The title must stop there, leave "more" out,
    // and still be followed by CR LF in the map.
    game.scenarioTexts["RIVER.txt"] = "R\xe9servoir \x8a\nmore";
    const std::string text = MapOf(game);
    EXPECT_NE(text.find("  BV: 700 -> 1 R\xe9servoir \x8a\r\n"), std::string::npos) << text;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r');
    // Together with the loop above, this rules out a CR kept from a text's own line end and then
    // written a second time by the map.
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n"));
}

}  // namespace
}  // namespace tarvik
