// tarvik-report --changes end to end: two saves on disk, the real binary, its exact
// stdout, stderr and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "gamefiles/paths.h"
#include "run/changes.h"
#include "testkit/child_process.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using namespace tarvik::testing;

// Runs the built program on saves in a scratch folder and holds its exit status, stdout and stderr
// against what RunChanges gives in this process. SetUp writes the game afresh for each test, Save
// makes the full path of a save, and Run starts the child. The child and Expected must get a path
// spelled alike, because a failure's cause contains it. The last test needs no files and calls the
// command line parser directly.
class ChangesCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<TScratchFolder>("changes");
        writer::TSmallGame game = writer::TSmallGame::Make();
        // Installed before the edits below, so OLD.SAV keeps the prestige of 1234 and all the
        // units, while NEW.SAV holds the same game after them.
        writer::TInstallation installation = game.Install("SAVE/OLD.SAV");
        game.efile.units.pop_back();
        // Unit 1 is Grey Wolf; its rise from 0 to 40 gives the named unit's line that the first
        // test looks for.
        game.efile.units[1].experience = 40;
        game.efile.prestige = 900;
        installation.Put("SAVE/NEW.SAV", writer::EFile(game.efile));
        // A hundred zero bytes: the file exists but does not load as a save, unlike MISSING.SAV,
        // which is not written at all.
        installation.Put("SAVE/BROKEN.SAV", writer::TFileBytes(100, 0));
        installation.WriteTo(scratch_->Path() / "game");
    }

    std::string Save(const std::string& name) const { return (scratch_->Path() / "game" / "SAVE" / name).string(); }

    TChildResult Run(const std::vector<std::string>& arguments) const
    {
        return RunChild(HostPath(TARVIK_REPORT), arguments, scratch_->Path());
    }

    // What the comparison gives in this process, for the saves named as given.
    static TChangesRun Expected(const std::string& oldName, const std::string& newName)
    {
        TDiskFileSource files;
        auto tables = std::make_unique<TRunTables>();
        return RunChanges(*tables, files, oldName, newName);
    }

    std::unique_ptr<TScratchFolder> scratch_;
};

TEST_F(ChangesCommand, WritesTheComparisonToStdoutAndEndsWithZero)
{
    const std::string from = Save("OLD.SAV");
    const std::string to = Save("NEW.SAV");
    const TChildResult result = Run({"--changes", from, to});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const TChangesRun expected = Expected(from, to);
    ASSERT_TRUE(expected.ok) << expected.cause;
    // Both sides are exact bytes, so a stdout that turned LF into CR LF would show here as a
    // doubled CR.
    EXPECT_EQ(result.out, expected.text);
    // The comparison above would also pass if both sides were wrong alike, so two lines are
    // spelled out: 900 - 1234 = -334. The line ends around each make it match a whole line.
    EXPECT_NE(result.out.find("\r\nPrestige: 1234 -> 900 (-334)\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\r\nGrey Wolf: experience 0 -> 40\r\n"), std::string::npos) << result.out;
}

TEST_F(ChangesCommand, FailsWithTheFirstBrokenSavesCauseAndNothingOnStdout)
{
    // In the third case both saves fail, and the old one's cause must win.
    const struct {
        std::string from;
        std::string to;
        std::string broken;
    } cases[] = {
        {Save("BROKEN.SAV"), Save("NEW.SAV"), Save("BROKEN.SAV")},
        {Save("OLD.SAV"), Save("MISSING.SAV"), Save("MISSING.SAV")},
        {Save("MISSING.SAV"), Save("BROKEN.SAV"), Save("MISSING.SAV")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        const TChildResult result = Run({"--changes", c.from, c.to});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        const TChangesRun expected = Expected(c.from, c.to);
        ASSERT_FALSE(expected.ok);
        EXPECT_NE(expected.cause.find(c.broken), std::string::npos) << expected.cause;
        // SplitLines drops the line ends, so this holds with LF or CR LF; nothing but the fixed
        // line and the cause may appear.
        EXPECT_EQ(SplitLines(result.err), (std::vector<std::string>{"Error! Check your e-file!", expected.cause}));
    }
}

TEST_F(ChangesCommand, EndsWithTwoAndItsUsageForAWrongCommandLine)
{
    // Both saves are good, so only the extra option can bring the refusal.
    const TChildResult result = Run({"--changes", "--csv", "x.csv", Save("OLD.SAV"), Save("NEW.SAV")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("tarvik-report: --changes takes no other option")) << result.err;
    EXPECT_NE(result.err.find("tarvik-report --changes OLD NEW"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(scratch_->Path() / "x.csv"));
}

TEST_F(ChangesCommand, HasItsFormItsOptionAndItsTextsEncodingInTheHelp)
{
    const TChildResult result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = SplitLines(result.out);
    for (const char* line : {"       tarvik-report --changes OLD NEW",
                             "  OLD NEW         with --changes: the save "
                             "before and the save after"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The paragraphs as one line each.
    std::string flowed;
    // A line's end becomes a space and an empty line a line feed, so a sentence wrapped over two
    // lines is still found, but not one that runs across two paragraphs.
    for (const std::string& line : lines)
        flowed += (line.empty() ? "\n" : line + " ");
    for (const char* part : {"The text of --changes is UTF-8 too.", "With --changes: 1 when either save failed."})
        EXPECT_NE(flowed.find(part), std::string::npos) << part;
}

TEST(ChangesCommandLine, TakesExactlyTwoSavesAndNoOtherOption)
{
    struct TCase {
        std::vector<std::string> arguments;
        std::string why;  // empty: the two saves are compared
    };
    // After "--" a path may begin with a dash, and one save may be given twice. Each case with
    // another option also has two saves, so their number cannot be the reason for its refusal.
    const std::vector<TCase> cases = {
        {{"--changes", "a.sav", "b.sav"}, ""},
        {{"--changes", "a.sav", "a.sav"}, ""},
        {{"--changes", "--", "-a.sav", "b.sav"}, ""},
        {{"--changes"}, "--changes compares two saves: give OLD and NEW"},
        {{"--changes", "a.sav"}, "--changes compares two saves: give OLD and NEW"},
        {{"--changes", "a.sav", "b.sav", "c.sav"}, "--changes compares two saves: give OLD and NEW"},
        {{"--changes", "", "b.sav"}, "OLD or NEW is empty; each names a save"},
        {{"--changes", "a.sav", ""}, "OLD or NEW is empty; each names a save"},
        {{"--changes", "--name", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
        {{"--changes", "--utf8", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
        {{"--changes", "--csv", "x.csv", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
        {{"--changes", "--svg", "x.svg", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
        {{"--history", "--changes", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
        {{"--campaign", "--changes", "a.sav", "b.sav"}, "--changes takes no other option: leave them out"},
    };
    for (const TCase& c : cases) {
        const cli::TParsed parsed = cli::ParseCommandLine(c.arguments);
        if (c.why.empty()) {
            ASSERT_EQ(parsed.kind, cli::TParsed::TKind::Run) << parsed.why;
            EXPECT_EQ(parsed.line.mode, cli::TMode::Changes);
            // Every accepted case ends in its two saves, old before new, so the tail is the
            // expected list and "--" must not be in it.
            EXPECT_EQ(parsed.line.paths, std::vector<std::string>(c.arguments.end() - 2, c.arguments.end()));
            continue;
        }
        EXPECT_EQ(parsed.kind, cli::TParsed::TKind::Wrong) << c.why;
        EXPECT_EQ(parsed.why, c.why);
    }
}

}  // namespace
}  // namespace tarvik
