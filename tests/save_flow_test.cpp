// A save named in a chooser: the target checked before any question, the question before
// an existing file is replaced, and No going back to the chooser.
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "run/history.h"
#include "run/save_file.h"
#include "testkit/game_writer.h"
#include "testkit/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TScratchFolder;

// A window that answers as the test says: each chooser with the next name (none for a
// cancel), each question with the next answer; it notes what it was asked.
class TFakeSaveWindow final : public TSaveFlowFrontEnd {
public:
    std::deque<std::optional<std::string>> chosen;
    std::deque<bool> answers;
    int choosers = 0;
    std::vector<std::string> questions;

    // Counts the call before looking at the queue, so a cancelled chooser counts too. An empty
    // queue means cancel, which lets a flow that keeps coming back to the chooser come to an end.
    std::optional<std::string> ChooseTarget() override
    {
        ++choosers;
        if (chosen.empty())
            return std::nullopt;
        std::optional<std::string> path = chosen.front();
        chosen.pop_front();
        return path;
    }
    // The question is noted even when no answer is queued, so an unexpected one shows up in the
    // comparison. The fallback is No, the answer that leaves the existing file alone.
    bool AskToReplace(std::string_view question) override
    {
        questions.emplace_back(question);
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

// One path through the flow: what the user does, whether old.csv belongs to the game, and the
// state expected afterwards in the result, the window and the folder.
struct TFlowCase {
    const char* name;
    std::vector<const char*> chosen;  // names in the folder; "" for a cancel
    std::deque<bool> answers;
    bool oldIsAGameFile;
    TSaveEnd end;
    int choosers;
    std::vector<std::string> questions;
    std::string oldAfter;  // old.csv afterwards
    std::string newAfter;  // new.csv afterwards; "" for none
    const char* cause;     // a part of the cause
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const TFlowCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveFlowTest : public ::testing::TestWithParam<TFlowCase> {};

TEST_P(SaveFlowTest, ChecksTheTargetFirstAndAsksBeforeItReplacesAFile)
{
    const TFlowCase& c = GetParam();
    const TScratchFolder scratch("save-flow");
    // Builds a full path in the scratch folder with the platform's own separators, which also
    // covers the case name that has a slash in it.
    const auto at = [&](const std::string& name) { return (scratch.Path() / name).make_preferred().string(); };
    // old.csv has to exist before its identity is asked for below, and each case starts with it
    // holding "old".
    SaveFileAtomically(at("old.csv"), "old");
    TGameFilesRead gameFiles;
    // The game file is registered by the identity of the file on disk, not by its name.
    if (c.oldIsAGameFile)
        gameFiles.AddFile(platform::InspectSaveTarget(at("old.csv")).identity);
    TFakeSaveWindow window;
    for (const char* name : c.chosen)
        window.chosen.push_back(*name == '\0' ? std::nullopt : std::optional<std::string>(at(name)));
    window.answers = c.answers;

    // The flow decides whether and where to write; the callback does the writing. It uses the
    // content "new", so the checks below can tell a replaced file from an untouched one.
    const TSaveResult result =
        RunSaveFlow(window, gameFiles, [&](const std::string& path) { SaveFileAtomically(path, "new", gameFiles); });

    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(window.choosers, c.choosers);
    EXPECT_EQ(window.questions, c.questions);
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "old.csv"), c.oldAfter);
    // Existence is checked apart from the content, because comparing the content alone would not
    // tell a missing file from an empty one.
    EXPECT_EQ(fs::exists(scratch.Path() / "new.csv"), !c.newAfter.empty());
    EXPECT_EQ(ReadWholeFile(scratch.Path() / "new.csv"), c.newAfter);
    EXPECT_NE(result.cause.find(c.cause), std::string::npos) << result.cause;
}

// The chooser hands over a full path, but the question has only the file name, so the expected
// text does not depend on where the scratch folder lies.
const std::string kReplaceOld = "old.csv already exists. Replace it?";

// The chooser count traces the loop: after old.csv and No, a second chooser opens, and its cancel
// gives Cancelled with a count of 2. In the game file case a Yes is queued but no question is
// expected, so the refusal must come first. The last case passes the target check and fails in the
// write, which must come back as NotSaved with a cause. GoogleTest accepts only letters, digits
// and underscores in the generated names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    EachAnswer, SaveFlowTest,
    ::testing::Values(
        TFlowCase{
            "ANewFileIsWrittenWithoutAQuestion", {"new.csv"}, {}, false, TSaveEnd::Saved, 1, {}, "old", "new", ""},
        TFlowCase{"AnExistingFileIsReplacedAfterYes",
                  {"old.csv"},
                  {true},
                  false,
                  TSaveEnd::Saved,
                  1,
                  {kReplaceOld},
                  "new",
                  "",
                  ""},
        TFlowCase{"NoGoesBackToTheChooserWhoseCancelKeepsTheFile",
                  {"old.csv", ""},
                  {false},
                  false,
                  TSaveEnd::Cancelled,
                  2,
                  {kReplaceOld},
                  "old",
                  "",
                  ""},
        TFlowCase{"NoThenAnotherNameWritesThatOne",
                  {"old.csv", "new.csv"},
                  {false},
                  false,
                  TSaveEnd::Saved,
                  2,
                  {kReplaceOld},
                  "old",
                  "new",
                  ""},
        TFlowCase{"AGameFileIsRefusedBeforeAnyQuestion",
                  {"old.csv"},
                  {true},
                  true,
                  TSaveEnd::NotSaved,
                  1,
                  {},
                  "old",
                  "",
                  "is one of the game's files"},
        TFlowCase{"ACancelledChooserWritesNothing", {""}, {}, false, TSaveEnd::Cancelled, 1, {}, "old", "", ""},
        TFlowCase{"AFileThatCannotBeWrittenIsReportedWithItsCause",
                  {"no-such-folder/new.csv"},
                  {},
                  false,
                  TSaveEnd::NotSaved,
                  1,
                  {},
                  "old",
                  "",
                  "cannot be created"}),
    [](const ::testing::TestParamInfo<TFlowCase>& info) { return std::string(info.param.name); });

TEST(ReplaceQuestionTest, NamesTheFileWithoutItsFolder)
{
    EXPECT_EQ(ReplaceQuestion("army.csv"), "army.csv already exists. Replace it?");
    EXPECT_EQ(ReplaceQuestion("/home/me/SAVE/DEMO01.SAV"), "DEMO01.SAV already exists. Replace it?");
#ifdef _WIN32
    // Checked on Windows only, because elsewhere a backslash is an ordinary character in a file
    // name and not a separator.
    EXPECT_EQ(ReplaceQuestion("C:\\Games\\SAVE\\DEMO01.SAV"), "DEMO01.SAV already exists. Replace it?");
#endif
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Between the check and the write the chosen name may come to lead elsewhere: the write
// then asks the whole rule again, and a name that still leads to the file it was checked
// as is saved.
TEST(SaveFlowWrite, AsksTheWholeRuleAgainWhenTheTargetIsNoLongerTheFileItWas)
{
    const TScratchFolder scratch("save-flow");
    const auto at = [&](const std::string& name) { return (scratch.Path() / name).make_preferred().string(); };
    SaveFileAtomically(at("game.txt"), "game");
    TGameFilesRead gameFiles;
    gameFiles.AddFile(platform::InspectSaveTarget(at("game.txt")).identity);
    const struct {
        const char* what;
        std::function<void()> between;  // what happens after the check
        TSaveEnd end;
        std::string newAfter;
    } cases[] = {
        {"nothing", [] {}, TSaveEnd::Saved, "new"},
        {"the name became another name of a game file",
         [&] { fs::create_hard_link(scratch.Path() / "game.txt", scratch.Path() / "new.csv"); }, TSaveEnd::NotSaved,
         "game"},
    };
    for (const auto& c : cases) {
        fs::remove(scratch.Path() / "new.csv");
        TFakeSaveWindow window;
        window.chosen.push_back(at("new.csv"));
        const TSaveResult result = RunSaveFlow(window, gameFiles, [&](const std::string& path) {
            c.between();
            SaveFileAtomically(path, "new", gameFiles);
        });
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(ReadWholeFile(scratch.Path() / "new.csv"), c.newAfter) << c.what;
        EXPECT_EQ(ReadWholeFile(scratch.Path() / "game.txt"), "game") << c.what;
    }
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// A window's Save Table or Save Picture saves through the flow with the history's files:
// the installation of every PATH is kept whole even when none of its saves could be
// read, and no name of a save is taken.
TEST(SaveFlowOfAHistory, KeepsEachNamedInstallationWholeWhateverBecameOfItsSaves)
{
    const TScratchFolder scratch("save-flow");
    const fs::path game = scratch.Path() / "game";
    writer::TSmallGame::Make().Install().WriteTo(game);
    fs::remove(game / "equip97.eqp");
    const auto at = [](const fs::path& path) { return fs::path(path).make_preferred().string(); };
    const THistory history = ReadHistory(MakeSaveList({at(game / "SAVE"), at(game / "SAVE" / "GONE.SAV")}));
    ASSERT_EQ(CountsOf(history).rows, 0u);
    const struct {
        fs::path target;
        const char* cause;
    } cases[] = {
        {game / "SCENARIO" / "CAMPAIGN.CAM", "is one of the game's files"},
        {game / "EQUIP97.EQP", "is one of the game's files"},
        {game / "SAVE" / "GAME01.SAV", "is one of the game's files"},
        {scratch.Path() / "table.Sav", "is named as a saved game"},
        {scratch.Path() / "table.csv", ""},
    };
    for (const auto& c : cases) {
        TFakeSaveWindow window;
        window.chosen.push_back(at(c.target));
        window.answers.push_back(true);
        const TSaveResult result = RunSaveFlow(window, history.filesRead, [&](const std::string& path) {
            SaveFileAtomically(path, HistoryCsv(history), history.filesRead);
        });
        EXPECT_EQ(result.end, *c.cause == '\0' ? TSaveEnd::Saved : TSaveEnd::NotSaved) << c.target;
        EXPECT_NE(result.cause.find(c.cause), std::string::npos) << result.cause;
    }
    EXPECT_FALSE(fs::exists(game / "EQUIP97.EQP"));
    EXPECT_FALSE(fs::exists(scratch.Path() / "table.Sav"));
}

}  // namespace
}  // namespace tarvik
