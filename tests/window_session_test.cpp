// The window session, through a window that answers as the test says: one run at a
// time, a given file in place of the open dialog, when Campaign Map is enabled and which
// save it maps, how an open map window follows each new report, and what Campaign
// History shows of the saves chosen, and the changes between two of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "run/changes.h"
#include "run/window_session.h"
#include "testkit/campaign_saves.h"
#include "testkit/scripted_front_end.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

using namespace tarvik::testing;

// A window as the session sees it: the run's front end, the open dialog's memory, the
// Campaign Map button and a map window that the test can close as a player would.
class TFakeWindow final : public TScriptedFrontEndOf<TWindowFrontEnd> {
public:
    // What the map window last showed. Closing it only clears `open`, so title and text of the
    // last map can still be read afterwards.
    struct TMapShown {
        bool open = false;
        std::string title;
        std::string text;   // the map's text, or the failure's message
        std::string cause;  // the failure's cause; empty for a map
        // Counts the calls of ShowMap that asked for the front, which is how the tests tell a
        // press of the button from a refresh after a report.
        int broughtToFront = 0;
    };

    struct THistoryShown {
        bool open = false;
        std::string title;
        std::string text;
        THistoryChartData chart;
        TChangesChoice changes;
        std::string changesText;
    };

    // Empty stands for a cancelled chooser.
    std::vector<std::string> chosenSaves;  // Campaign History's choice
    int saveChoices = 0;
    std::function<void()> whileChoosing;  // called while the chooser is up
    THistoryShown history;
    // One entry for each call, in order, so a test can check when the bar first appeared as well
    // as how far it went.
    std::vector<std::pair<std::size_t, std::size_t>> progress;  // read, total
    int progressEnded = 0;
    std::string rememberedEFile;
    bool mapEnabled = false;
    TMapShown map;
    // Runs before the scripted answer is given, so the session is still in the middle of its run
    // and calls made from here test its refusal of a second one.
    std::function<void()> whileAsked;  // called while the question is up

    bool AskSaveAsCsv(std::string_view question) override
    {
        if (whileAsked)
            whileAsked();
        return TScriptedFrontEndOf::AskSaveAsCsv(question);
    }
    void RememberEFile(const std::string& path) override { rememberedEFile = path; }
    void EnableMap() override { mapEnabled = true; }
    bool MapOpen() override { return map.open; }
    void ShowMap(std::string_view title, const TCampaignMapRun& shown, TMapPlace place) override
    {
        map.open = true;
        map.title = title;
        map.text = shown.text;
        // Clears what an earlier failure left, so that a map shown after it is not taken for a
        // failed one.
        map.cause.clear();
        if (place == TMapPlace::InFront)
            ++map.broughtToFront;
    }
    void ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause) override
    {
        // A failure with no map window open belongs in a message box instead, so reaching this
        // call then is an error of the session.
        EXPECT_TRUE(map.open) << "only an open map window is told of a failed map";
        map.title = title;
        map.text = text;
        map.cause = cause;
    }
    void CloseMap() override { map.open = false; }
    std::vector<std::string> ChooseSaves() override
    {
        ++saveChoices;
        // Called before the choice is handed back, while the session is still waiting for it.
        if (whileChoosing)
            whileChoosing();
        return chosenSaves;
    }
    void ShowReadingProgress(std::size_t read, std::size_t total) override
    {
        // Holds only for the first history of a window, since `open` is not cleared by a later
        // press. A test that presses twice must therefore keep the reading short of the progress
        // bar.
        EXPECT_FALSE(history.open) << "the bar shows while the saves are read";
        progress.emplace_back(read, total);
    }
    void EndReadingProgress() override
    {
        EXPECT_FALSE(history.open) << "the bar goes before the history shows";
        ++progressEnded;
    }
    void ShowHistory(std::string_view title, const THistoryRun& shown) override
    {
        history.open = true;
        history.title = title;
        history.text = shown.text;
        // Keeps the chart of the first campaign block only; saves of a second campaign appear in
        // the text but not here.
        history.chart = FirstBlockChart(shown.history);
        history.changes = shown.changes;
        history.changesText = shown.changesText;
    }
};

// Saves beside the small game's: another campaign's, one whose map cannot be made (a
// scenario two outcomes away has no text), one without core units, and a missing one.
constexpr const char* kOther = "/game/SAVE/OTHER.SAV";
constexpr const char* kNoMap = "/game/SAVE/NOMAP.SAV";
constexpr const char* kNoCore = "/game/SAVE/EMPTY.SAV";
constexpr const char* kMissing = "/game/SAVE/MISSING.SAV";

// The variants start from copies of the same small game, so a change for one save cannot leak into
// another. Each campaign variant also gets a campaign file under its own name, which keeps the
// original save's map as it was.
writer::TInstallation Installation()
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    writer::TInstallation installation = game.Install();

    writer::TSmallGame other = game;
    other.efile.campaignFile = "OTHER.CAM";
    // Different figures make this campaign's map text differ from the first one's, without which a
    // map of the wrong save would go unnoticed.
    other.scenarios[0].figures = {1, 2, 3, 4};
    installation.Put("SCENARIO/OTHER.CAM", writer::CampaignFile(other.scenarios));
    installation.Put("SAVE/OTHER.SAV", writer::EFile(other.efile));

    writer::TSmallGame noMap = game;
    noMap.efile.campaignFile = "FAR.CAM";
    noMap.scenarios.resize(4);
    noMap.scenarios[3].fileName = "FAR.SCN";
    // Sends an outcome of scenario 1 to scenario 3, whose FAR.txt is not put into the
    // installation. A report on this save still succeeds, and only its map fails.
    noMap.scenarios[1].branches[0] = writer::TBranch{3, 0, 255};
    installation.Put("SCENARIO/FAR.CAM", writer::CampaignFile(noMap.scenarios));
    installation.Put("SAVE/NOMAP.SAV", writer::EFile(noMap.efile));

    writer::TSmallGame noCore = game;
    // With the mark set on every unit, the run finds no core unit to report and ends as
    // NoCoreUnits.
    for (TUnitRecord& unit : noCore.efile.units)
        unit.hideMark = 1;
    installation.Put("SAVE/EMPTY.SAV", writer::EFile(noCore.efile));
    return installation;
}

// One session with its own files, tables and window, made anew for a case so that no state carries
// over. The order of the members matters: `session` is built from the three before it, so it must
// stay last.
struct TSession {
    writer::TMemoryFileSource files{Installation(), kGameRoot};
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    TFakeWindow window;
    TWindowSession session{*tables, files, window};

    // The map of the save at `efile`, straight from the core.
    TCampaignMapRun MapOf(const std::string& efile)
    {
        // Uses tables and a file source of its own, so working out the expected text neither
        // changes the session's tables nor adds to the reads it has recorded.
        auto own = std::make_unique<TRunTables>();
        writer::TMemoryFileSource fresh(Installation(), kGameRoot);
        return RunCampaignMap(*own, fresh, efile);
    }
};

// How a case's run is started: the open dialog's choice ("" for a cancel), or a given
// file.
struct TRunOn {
    const char* chosen;
    bool given;
};

// Takes either way into a run. With `given` set, the path goes straight to RunOnFile; otherwise it
// is first laid into the window as the open dialog's answer, where an empty string becomes no
// answer at all.
TRunEnd Start(TSession& s, const TRunOn& on)
{
    if (on.given)
        return s.session.RunOnFile(on.chosen);
    s.window.efile = *on.chosen == '\0' ? std::nullopt : std::optional<std::string>(on.chosen);
    return s.session.Run();
}

TEST(WindowSession, CampaignMapIsEnabledOnlyByARunThatMadeAReportAndMapsItsSave)
{
    struct TCase {
        const char* name;
        TRunOn on;
        // Answers Yes to the CSV question and then makes the save fail; in the other cases the
        // answer is No.
        bool csvRefused;
        TRunEnd end;
        bool enables;
    };
    // What counts is whether a report was made, not whether the run ended well: CsvNotSaved comes
    // after the report and so enables the map, while Failed, NoCoreUnits and Cancelled do not.
    const TCase cases[] = {
        {"a report", {kEFilePath, false}, false, TRunEnd::Reported, true},
        {"a report from a given file", {kOther, true}, false, TRunEnd::Reported, true},
        {"a report whose CSV file was refused", {kEFilePath, false}, true, TRunEnd::CsvNotSaved, true},
        {"a failed run", {kMissing, false}, false, TRunEnd::Failed, false},
        {"no core units", {kNoCore, false}, false, TRunEnd::NoCoreUnits, false},
        {"a cancelled open dialog", {"", false}, false, TRunEnd::Cancelled, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSession s;
        s.window.answerYes = c.csvRefused;
        s.window.csvFile = "/out/army.csv";
        s.window.failSave = c.csvRefused;
        EXPECT_EQ(Start(s, c.on), c.end);
        EXPECT_EQ(s.window.mapEnabled, c.enables);
        EXPECT_EQ(s.session.MapEFile(), c.enables ? c.on.chosen : "");

        // Pressed in the disabled cases too, where the session itself has to refuse: there is no
        // save to map and no window may open.
        s.session.PressMap();
        EXPECT_EQ(s.window.map.open, c.enables);
        if (c.enables) {
            EXPECT_EQ(s.window.map.title, MapTitleFor(c.on.chosen));
            EXPECT_EQ(s.window.map.text, s.MapOf(c.on.chosen).text);
            EXPECT_EQ(s.window.map.broughtToFront, 1);
        }
    }
}

TEST(WindowSession, AGivenFileStandsForTheOpenDialogsChoiceWhichStartsWithItNextTime)
{
    TSession s;
    // The dialog is given a different save on purpose, so that a run which asked it anyway would
    // show up in the reads below.
    s.window.efile = kEFilePath;
    ASSERT_EQ(s.session.RunOnFile(kOther), TRunEnd::Reported);
    EXPECT_EQ(s.window.efileChoices, 0);
    EXPECT_EQ(s.window.rememberedEFile, kOther);
    // Checked before the second run, which does read this save and would make the absence check
    // fail.
    const std::vector<std::string>& reads = s.files.Reads();
    EXPECT_NE(std::find(reads.begin(), reads.end(), kOther), reads.end());
    EXPECT_EQ(std::find(reads.begin(), reads.end(), kEFilePath), reads.end());

    // A given file counts for one run only: the next plain run asks the dialog again and the map
    // moves to its answer.
    ASSERT_EQ(s.session.Run(), TRunEnd::Reported);
    EXPECT_EQ(s.window.efileChoices, 1);
    EXPECT_EQ(s.session.MapEFile(), kEFilePath);
}

TEST(WindowSession, NothingElseStartsWhileARunIsUnderWay)
{
    TSession s;
    ASSERT_EQ(s.session.Run(), TRunEnd::Reported);
    // Starts from values the checks below do not expect, so the test also fails if the question
    // never came up and nothing was tried inside it.
    struct TInside {
        bool running = false;
        TRunEnd run = TRunEnd::Reported;
        TRunEnd given = TRunEnd::Reported;
        int questions = 0;
    } inside;
    s.window.whileAsked = [&] {
        s.window.whileAsked = {};  // the calls below must not reach the question at all
        inside.running = s.session.Running();
        inside.run = s.session.Run();
        inside.given = s.session.RunOnFile(kOther);
        s.session.PressMap();
        s.window.chosenSaves = {kEFilePath};
        s.session.PressHistory();
        inside.questions = static_cast<int>(s.window.questions.size());
    };
    const std::size_t questionsBefore = s.window.questions.size();
    EXPECT_EQ(s.session.Run(), TRunEnd::Reported);
    EXPECT_TRUE(inside.running);
    // A refused start looks to its caller like a cancelled one. The outer run is unaffected and
    // still ends as Reported.
    EXPECT_EQ(inside.run, TRunEnd::Cancelled);
    EXPECT_EQ(inside.given, TRunEnd::Cancelled);
    // Taken inside the question but before the scripted window deals with it, so the number should
    // still be the one from before the run. A nested run that got as far as asking would raise it.
    EXPECT_EQ(static_cast<std::size_t>(inside.questions), questionsBefore);
    EXPECT_FALSE(s.window.map.open);
    EXPECT_EQ(s.window.saveChoices, 0);
    EXPECT_FALSE(s.window.history.open);
    // The refused file must not become the dialog's starting point either; RunOnFile has to turn
    // it away before telling the window.
    EXPECT_EQ(s.window.rememberedEFile, "");
    EXPECT_FALSE(s.session.Running());
}

TEST(WindowSession, CampaignMapKeepsTheSaveOfTheLastReportAcrossRunsThatMadeNone)
{
    TSession s;
    ASSERT_EQ(s.session.Run(), TRunEnd::Reported);
    // The four ways to end without a report that a player can meet: a missing file from the
    // dialog, no core units, a cancel, and a missing file that was given.
    for (const TRunOn& on :
         {TRunOn{kMissing, false}, TRunOn{kNoCore, false}, TRunOn{"", false}, TRunOn{kMissing, true}})
        Start(s, on);
    s.session.PressMap();
    EXPECT_EQ(s.window.map.title, "Campaign Map - GAME01.SAV");
    EXPECT_EQ(s.window.map.text, s.MapOf(kEFilePath).text);

    s.window.map.open = false;  // the player closes it
    ASSERT_EQ(s.session.RunOnFile(kOther), TRunEnd::Reported);
    EXPECT_FALSE(s.window.map.open) << "a report opens no map window";
    s.session.PressMap();
    EXPECT_EQ(s.window.map.title, "Campaign Map - OTHER.SAV");
    EXPECT_EQ(s.window.map.text, s.MapOf(kOther).text);
    // Guards the comparisons above: if both saves had the same map text, they would prove nothing.
    EXPECT_NE(s.MapOf(kOther).text, s.MapOf(kEFilePath).text);
    // One for each of the two presses; the report in between added none.
    EXPECT_EQ(s.window.map.broughtToFront, 2);
}

TEST(WindowSession, APressWhoseMapCannotBeMadeClosesTheMapWindowAndShowsTheErrorBox)
{
    TSession s;
    ASSERT_EQ(s.session.Run(), TRunEnd::Reported);
    s.session.PressMap();
    ASSERT_TRUE(s.window.map.open);
    // Makes the text of a scenario unreadable after a good map was shown, so the second press
    // fails on a save that worked a moment ago.
    s.files.PutSpecial(InGameFolder("SCENARIO/HILLS.txt"));
    // Leaves only what the coming press shows, so the count of one below is exact.
    s.window.messages.clear();
    s.session.PressMap();
    EXPECT_FALSE(s.window.map.open);
    ASSERT_EQ(s.window.messages.size(), 1u);
    const auto& [kind, text, cause] = s.window.messages[0];
    EXPECT_EQ(kind, TMessageKind::Error);
    EXPECT_EQ(text, "Error! Check your e-file!");
    EXPECT_EQ(cause, InGameFolder("SCENARIO/HILLS.txt") + ": is not a regular file (the text of scenario 2)");
    // The failure costs the player the map window but not the button or the save behind it, so a
    // later press can try again.
    EXPECT_TRUE(s.window.mapEnabled);
    EXPECT_EQ(s.session.MapEFile(), kEFilePath);
}

// The map is opened by a press first and a second run follows. After a report the open window is
// refreshed where it stands; after a run without one it keeps the first save.
TEST(WindowSession, AnOpenMapWindowFollowsEachRunThatMadeAReportAndNoOther)
{
    struct TCase {
        const char* name;
        TRunOn on;
        bool follows;         // to the save of `on`
        std::string failure;  // the message in place of the map; "" for a map
        std::string cause;
    };
    const std::string farTextMissing =
        InGameFolder("SCENARIO/FAR.txt") + ": cannot be opened: No such file or directory (the text of scenario 3)";
    const TCase cases[] = {
        {"a report on another save", {kOther, false}, true, "", ""},
        {"a report from a given file", {kOther, true}, true, "", ""},
        {"a report whose map cannot be made", {kNoMap, false}, true, "Error! Check your e-file!", farTextMissing},
        {"a failed run", {kMissing, false}, false, "", ""},
        {"no core units", {kNoCore, false}, false, "", ""},
        {"a cancelled open dialog", {"", false}, false, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSession s;
        ASSERT_EQ(s.session.Run(), TRunEnd::Reported);
        s.session.PressMap();
        ASSERT_TRUE(s.window.map.open);
        s.window.messages.clear();
        Start(s, c.on);
        // The save the window should show afterwards: the new one after a report, or else the one
        // from the first run.
        const std::string mapped = c.follows ? c.on.chosen : kEFilePath;
        EXPECT_TRUE(s.window.map.open);
        EXPECT_EQ(s.window.map.broughtToFront, 1) << "only a press brings it to the front";
        EXPECT_EQ(s.window.map.title, MapTitleFor(mapped));
        EXPECT_EQ(s.window.map.text, c.failure.empty() ? s.MapOf(mapped).text : c.failure);
        EXPECT_EQ(s.window.map.cause, c.cause);
        EXPECT_EQ(s.session.MapEFile(), mapped);
        // Checked only where a report was made, because a run that fails or finds no core units
        // may have messages of its own.
        if (c.follows) {
            EXPECT_EQ(s.window.messages.size(), 0u) << "the map window itself says what failed";
        }
    }
}

TEST(WindowSession, CampaignHistoryShowsTheHistoryOfTheSavesChosenAndNothingWhenTheChooserIsCancelled)
{
    // The saves are real files on disk: the history is read from there and not from the session's
    // source in memory.
    TScratchFolder scratch("session-history");
    std::vector<writer::TCampaignSave> saves(3);
    saves[0].path = "SAVE/A.SAV";
    saves[1].path = "SAVE/B.SAV";
    saves[1].scenario = 1;
    saves[1].resultCounts = {1, 0, 0, 0};
    saves[2].path = "SAVE/C.SAV";
    saves[2].campaignFile = "ZULU.CAM";
    writer::CampaignSaves(writer::TSmallGame::Make(), saves).WriteTo(scratch.Path() / "game");
    const std::string folder = (scratch.Path() / "game" / "SAVE").string();
    const std::string first = (scratch.Path() / "game" / "SAVE" / "A.SAV").string();
    struct TCase {
        const char* name;
        std::vector<std::string> chosen;
        const char* title;  // nullptr: no history window
        std::vector<std::uint16_t> charted;
    };
    // C.SAV belongs to another campaign, so a folder of three saves charts only scenarios 0 and 1.
    // Naming A.SAV besides its folder still gives three saves, as the list drops the duplicate. A
    // save that cannot be read gives a window with 0 saves and an empty chart, not a message box.
    const TCase cases[] = {
        {"a cancelled chooser", {}, nullptr, {}},
        {"a folder of saves", {folder}, "Campaign History - 3 saves", {0, 1}},
        {"a save named twice", {first, folder}, "Campaign History - 3 saves", {0, 1}},
        {"one save", {first}, "Campaign History - 1 save", {0}},
        {"a save that cannot be read",
         {(scratch.Path() / "game" / "SAVE" / "NONE.SAV").string()},
         "Campaign History - 0 saves",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSession s;
        s.window.chosenSaves = c.chosen;
        bool runningWhileChoosing = false;
        TRunEnd runWhileChoosing = TRunEnd::Reported;
        // Tries a run while the chooser is up, since choosing already counts as running even
        // though nothing has been read yet.
        s.window.whileChoosing = [&] {
            runningWhileChoosing = s.session.Running();
            runWhileChoosing = s.session.Run();
        };
        s.session.PressHistory();
        EXPECT_EQ(s.window.saveChoices, 1);
        EXPECT_TRUE(runningWhileChoosing);
        EXPECT_EQ(runWhileChoosing, TRunEnd::Cancelled);
        EXPECT_FALSE(s.session.Running());
        EXPECT_EQ(s.window.history.open, c.title != nullptr);
        EXPECT_TRUE(s.window.messages.empty());
        if (c.title == nullptr)
            continue;
        // Reads the same choice again outside the session, so the title and text are compared with
        // what the history functions give for it.
        const THistory history = ReadHistory(MakeSaveList(c.chosen));
        EXPECT_EQ(s.window.history.title, c.title);
        EXPECT_EQ(s.window.history.title, HistoryTitleFor(CountsOf(history).rows));
        EXPECT_EQ(s.window.history.text, HistoryText(history));
        EXPECT_NE(s.window.history.text.find(c.chosen.back()), std::string::npos);
        std::vector<std::uint16_t> charted;
        for (const THistoryPoint& point : s.window.history.chart.points)
            charted.push_back(point.scenario);
        EXPECT_EQ(charted, c.charted);
        EXPECT_EQ(s.window.history.chart.campaign, c.charted.empty() ? "" : "CAMPAIGN.CAM");
    }
}

// The clock is replaced by one that moves a fixed step at each reading, which makes the moment the
// bar appears exact and needs no waiting.
TEST(WindowSession, CampaignHistoryShowsItsProgressOnlyOnceReadingHasTakenASecondAndIsNotDone)
{
    TScratchFolder scratch("session-progress");
    std::vector<writer::TCampaignSave> saves(5);
    for (std::size_t i = 0; i < saves.size(); ++i)
        saves[i].path = "SAVE/S" + std::to_string(i) + ".SAV";
    writer::CampaignSaves(writer::TSmallGame::Make(), saves).WriteTo(scratch.Path() / "game");
    struct TCase {
        const char* name;
        std::chrono::milliseconds tick;  // how far the clock moves each time it is read
        std::vector<std::pair<std::size_t, std::size_t>> shown;
    };
    // With steps of 600 ms the clock gives 0 at the start, 600 after the first save and 1200 after
    // the second, so the bar begins at 2 of 5. With 1000 ms it begins at 1 of 5, as a full second
    // is already enough. 5 of 5 is not shown, because reading is done by then.
    const TCase cases[] = {
        {"a reading that never takes a second", std::chrono::milliseconds(0), {}},
        {"a second reached at the second save", std::chrono::milliseconds(600), {{2, 5}, {3, 5}, {4, 5}}},
        {"a second reached at once", std::chrono::milliseconds(1000), {{1, 5}, {2, 5}, {3, 5}, {4, 5}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSession s;
        std::chrono::steady_clock::time_point now{};
        s.session.SetHistoryReading(
            [&] {
                // Returns the time before the step, so the first reading is 0 and the later ones
                // are multiples of the step.
                const auto read = now;
                now += c.tick;
                return read;
            },
            1);
        s.window.chosenSaves = {(scratch.Path() / "game" / "SAVE").string()};
        s.session.PressHistory();
        EXPECT_EQ(s.window.progress, c.shown);
        // The end is announced once, and only if the bar was shown.
        EXPECT_EQ(s.window.progressEnded, c.shown.empty() ? 0 : 1);
        EXPECT_TRUE(s.window.history.open);
        EXPECT_EQ(s.window.history.title, "Campaign History - 5 saves");
    }
}

TEST(WindowSession, CampaignHistoryOffersTheChangesBetweenTheFirstCampaignsSavesInTheOrderOfPlay)
{
    TScratchFolder scratch("session-changes");
    // The names are out of step with the order of play on purpose. A and B are in scenario 0 with
    // B at turn 5, D is in scenario 1, and C belongs to another campaign; the order should be A,
    // B, D.
    std::vector<writer::TCampaignSave> saves(4);
    saves[0].path = "SAVE/D.SAV";
    saves[0].scenario = 1;
    saves[0].resultCounts = {1, 0, 0, 0};
    saves[0].units = 2;
    saves[1].path = "SAVE/A.SAV";
    saves[2].path = "SAVE/C.SAV";
    saves[2].campaignFile = "ZULU.CAM";
    saves[3].path = "SAVE/B.SAV";
    saves[3].currentTurn = 5;
    writer::CampaignSaves(writer::TSmallGame::Make(), saves).WriteTo(scratch.Path() / "game");
    const auto save = [&](const char* name) { return (scratch.Path() / "game" / "SAVE" / name).string(); };
    // Compares two saves straight from disk with tables of its own, as the expected text for the
    // session's answer.
    const auto changes = [](const std::string& from, const std::string& to) {
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource disk;
        return RunChanges(*tables, disk, from, to).text;
    };
    const std::string a = save("A.SAV");
    const std::string b = save("B.SAV");
    const std::string d = save("D.SAV");

    TSession s;
    // D is named first and again through its folder, yet it has to appear once and last.
    s.window.chosenSaves = {d, (scratch.Path() / "game" / "SAVE").string()};
    s.session.PressHistory();
    // Refers to the window's own record, which the next ShowHistory overwrites, so the checks that
    // use it come before the later presses.
    const TChangesChoice& choice = s.window.history.changes;
    EXPECT_EQ(choice.saves, (std::vector<std::string>{a, b, d}));
    // The two latest saves are offered at first, here B at index 1 and D at index 2.
    EXPECT_EQ(choice.from, 1u);
    EXPECT_EQ(choice.to, 2u);
    EXPECT_TRUE(choice.CanCompare());
    EXPECT_EQ(s.window.history.changesText, changes(b, d));
    EXPECT_NE(s.window.history.changesText.find("Core units: 3 -> 2 (-1)"), std::string::npos);
    // The pair may run backwards, from a later save to an earlier one.
    EXPECT_EQ(s.session.ChangesText(2, 0), changes(d, a));
    // A save that fails when read again gives its message and cause.
    std::filesystem::remove(b);
    const std::string failed = s.session.ChangesText(0, 1);
    EXPECT_TRUE(failed.starts_with("Error! Check your e-file!\r\n" + b)) << failed;
    EXPECT_TRUE(failed.ends_with("\r\n"));

    // A chart's pick: To the save, From the one before, the first save both.
    TChangesChoice picked = choice;
    // Save 3 is past the end of the three saves and leaves the pair as it was, at 0 and 1.
    const struct {
        std::size_t save, from, to;
    } picks[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 0, 1}};
    for (const auto& pick : picks) {
        // Put back before each pick, so that one pick's result cannot pass for the next one's.
        picked.from = 0;
        picked.to = 1;
        PickSave(picked, pick.save);
        EXPECT_EQ(picked.from, pick.from) << pick.save;
        EXPECT_EQ(picked.to, pick.to) << pick.save;
    }

    // One readable save keeps the changes part of the window, with a hint in place of a
    // comparison.
    s.window.chosenSaves = {a};
    s.session.PressHistory();
    EXPECT_TRUE(s.window.history.changes.Present());
    EXPECT_FALSE(s.window.history.changes.CanCompare());
    EXPECT_EQ(s.window.history.changesText, kOneSaveToCompare);
    // B was removed above, so no save is left to read and the changes part is absent altogether.
    s.window.chosenSaves = {b};
    s.session.PressHistory();
    EXPECT_FALSE(s.window.history.changes.Present());
    EXPECT_EQ(s.window.history.changesText, "");
}

TEST(ChangesPaneState, ReadsEveryPairChosenAgainThePairOnShowTooAndTakesNoChoiceWithoutTwoSaves)
{
    // Differs from -1, which the cases use for a list with nothing chosen.
    constexpr std::ptrdiff_t kPick = -2;  // in `from`: a pick on the chart of save `to`
    struct TCase {
        const char* what;
        std::size_t saves;
        int chosenBefore;  // how often 0 and 2 were chosen in the lists before
        std::ptrdiff_t from, to;
        bool taken;
        std::size_t choiceFrom, choiceTo;
    };
    // The pair starts at 1 and 2, so a refused choice can be seen from it still being there. Valid
    // indices for three saves are 0 to 2, which makes 3 the first one refused. A pick of save 0
    // has none before it and is taken as 0 and 0; with one save only, even that is refused.
    const TCase cases[] = {
        {"a new pair", 3, 0, 0, 2, true, 0, 2},
        {"the pair on show again", 3, 1, 0, 2, true, 0, 2},
        {"From after To", 3, 2, 2, 0, true, 2, 0},
        {"From not chosen", 3, 0, -1, 1, false, 1, 2},
        {"To past the saves", 3, 0, 0, 3, false, 1, 2},
        {"a pick on the chart", 3, 0, kPick, 1, true, 0, 1},
        {"a pick of the first save", 3, 0, kPick, 0, true, 0, 0},
        {"one save only", 1, 0, 0, 0, false, 0, 0},
        {"a pick with one save only", 1, 0, kPick, 0, false, 0, 0},
    };
    for (const TCase& c : cases) {
        int reads = 0;
        // Carries the count of reads in the text, so a text made anew differs from a kept one even
        // for the same pair: choosing 0 and 2 twice gives "0>2#1" and then "0>2#2".
        const auto text = [&](std::size_t from, std::size_t to) {
            return std::to_string(from) + ">" + std::to_string(to) + "#" + std::to_string(reads);
        };
        TChangesPaneState state([&](std::size_t from, std::size_t to) {
            ++reads;
            return text(from, to);
        });
        TChangesChoice choice;
        for (std::size_t i = 0; i < c.saves; ++i)
            choice.saves.push_back("S" + std::to_string(i));
        choice.names = choice.saves;
        choice.from = c.saves > 1 ? 1 : 0;
        choice.to = c.saves > 1 ? 2 : 0;
        // Showing a choice brings its text along and must not call the reader; the count of reads
        // below would be one too high if it did.
        state.Show(choice, "shown");
        for (int i = 0; i < c.chosenBefore; ++i)
            ASSERT_TRUE(state.ChooseSaves(0, 2)) << c.what;
        const bool taken =
            c.from == kPick ? state.PickSave(static_cast<std::size_t>(c.to)) : state.ChooseSaves(c.from, c.to);
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(state.Choice().from, c.choiceFrom) << c.what;
        EXPECT_EQ(state.Choice().to, c.choiceTo) << c.what;
        // Each choice taken made its text anew; one not taken left the text on show.
        EXPECT_EQ(reads, c.chosenBefore + (c.taken ? 1 : 0)) << c.what;
        EXPECT_EQ(state.Text(), c.taken ? text(c.choiceFrom, c.choiceTo) : (c.chosenBefore > 0 ? text(0, 2) : "shown"))
            << c.what;
    }
}

TEST(WindowSession, TheMapWindowsTitleNamesTheSave)
{
    struct TCase {
        const char* path;
        TPathStyle style;
        const char* title;
    };
    // Under the Windows style the name starts after the last backslash, slash or drive colon;
    // under the Posix style only a slash divides, so A\B:C.SAV is a whole file name. The style is
    // passed in, so both can be tested on either platform.
    const TCase cases[] = {
        {"C:\\Games\\Campaign\\SAVE\\DEMO01.SAV", TPathStyle::Windows, "Campaign Map - DEMO01.SAV"},
        {"C:/Games/SAVE/Game 2.sav", TPathStyle::Windows, "Campaign Map - Game 2.sav"},
        {"C:DEMO01.SAV", TPathStyle::Windows, "Campaign Map - DEMO01.SAV"},
        {"/home/player/SAVE/DEMO01.SAV", TPathStyle::Posix, "Campaign Map - DEMO01.SAV"},
        {"/home/player/SAVE/A\\B:C.SAV", TPathStyle::Posix, "Campaign Map - A\\B:C.SAV"},
        {"DEMO01.SAV", TPathStyle::Posix, "Campaign Map - DEMO01.SAV"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MapTitleFor(c.path, c.style), c.title) << c.path;
}

}  // namespace
}  // namespace tarvik
