// tarvik-report end to end: a real installation on disk, the real binary, its exact
// stdout, stderr, exit status and CSV file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/stdout_report.h"
#include "cli/usage.h"
#include "gamefiles/paths.h"
#include "run/campaign_run.h"
#include "run/display_text.h"
#include "run/help.h"
#include "tarvik_version.h"
#include "testkit/child_process.h"
#include "testkit/test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using namespace tarvik::testing;

// Status is the exit code as RunChild gives it. A child that a signal ended shows up here as 128
// plus the signal's number, which the SIGPIPE test relies on.
struct TResult {
    int status;
    std::string out;
    std::string err;
};

// A campaign file name with a Windows-1252 letter and a terminal's title sequence.
constexpr const char* kCampaignWithControls = "K\xE4mpfe\x1B]0;x\x07.CAM";

// Each test gets a scratch folder of its own. Install lays a game out under it and returns the
// saved game's path, and Run then starts the real binary with arguments built from that path.
// Expected text comes from the same in-memory game through ReportOf, so a test changes the game
// before it calls Install.
class TarvikReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<TScratchFolder>("cli");
        folder_ = scratch_->Path();
    }
    void TearDown() override { scratch_.reset(); }

    // The returned path is put together here, not reported by the writer, so it holds only while
    // the written installation keeps its save at SAVE/GAME01.SAV.
    fs::path Install(const writer::TSmallGame& game)
    {
        game.Install().WriteTo(folder_ / "game");
        return folder_ / "game" / "SAVE" / "GAME01.SAV";
    }

    // The small game, its e-file naming the campaign file kCampaignWithControls, which
    // does not exist (no system need store such a name).
    fs::path InstallNamingAMissingCampaignWithControls()
    {
        writer::TSmallGame game = writer::TSmallGame::Make();
        // The whole game is installed under its ordinary campaign name first, and only then is the
        // e-file written again with the odd name. In the other order the writer could be asked to
        // create a file with control bytes in its name, which some file systems refuse.
        const fs::path efile = Install(game);
        game.efile.campaignFile = kCampaignWithControls;
        // This second installation holds the save alone, so writing it over the same folder
        // replaces GAME01.SAV and puts no other file there.
        writer::TInstallation save;
        save.Put("SAVE/GAME01.SAV", writer::EFile(game.efile));
        save.WriteTo(folder_ / "game");
        return efile;
    }

    // tarvik-report with `arguments`, started with no shell in between.
    TResult Run(const std::vector<std::string>& arguments, const std::function<void()>& inChild = {})
    {
        const TChildResult child = RunChild(HostPath(TARVIK_REPORT), arguments, folder_, inChild);
        return {child.exitCode, child.out, child.err};
    }

    // Owns the folder on disk. folder_ is a plain copy of its path and means nothing once TearDown
    // has reset this pointer.
    std::unique_ptr<TScratchFolder> scratch_;
    fs::path folder_;
};

TEST_F(TarvikReport, WritesTheReportsExactBytesToStdout)
{
    const writer::TSmallGame game = writer::TSmallGame::Make();
    const fs::path efile = Install(game);
    const TResult result = Run({"--name", "--nation", "--overstr", "--killed", "--ezboard", efile.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The five values stand for the five options passed above. An option added to the struct or to
    // the command line has to be added in both places, or the two texts differ.
    TReportOptions options{true, true, true, true, true};
    EXPECT_EQ(result.out, ReportOf(game, options));
    // These two checks spell the text out by hand, so the report's layout is pinned even if
    // ReportOf and the program were to change together.
    EXPECT_TRUE(result.out.ends_with("\r\npp <- prestige points\r\n"));
    EXPECT_NE(result.out.find(
                  "[u]Tank[/u]\r\n*** Grey Wolf ; Lancer Mk2 (Hauler 3t) ; 12 bars ; 0 exp. ; Tank Killer ; "
                  "Brennmark ; 13 str. ; 5 killed ;  ; 0 pp \r\n"),
              std::string::npos);
}

TEST_F(TarvikReport, SavesTheCsvFileWhenAskedTo)
{
    const fs::path efile = Install(writer::TSmallGame::Make());
    const fs::path csv = folder_ / "out.csv";
    const TResult result = Run({"--csv", csv.string(), efile.string()});
    EXPECT_EQ(result.status, 0);
    // The expected file is the program's own stdout with each semicolon turned into a comma: "Grey
    // Wolf ; Lancer" becomes "Grey Wolf , Lancer". Spaces and CR LF line ends stay as they are,
    // since the comparison is byte for byte.
    std::string expected = result.out;
    for (char& c : expected)
        if (c == ';')
            c = ',';
    EXPECT_EQ(ReadWholeFile(csv), expected);
}

TEST_F(TarvikReport, SaysNoCoreUnitsWhenTheRosterIsEmpty)
{
    // The units stay in the save, but with flags0 at 0x04 none of them counts as a core unit. An
    // empty roster is a result and not a failure: status 0, one line on stdout and nothing on
    // stderr.
    writer::TSmallGame game = writer::TSmallGame::Make();
    for (TUnitRecord& unit : game.efile.units)
        unit.flags0 = 0x04;
    const TResult result = Run({Install(game).string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "No core units\r\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(TarvikReport, FailsWithTheMessageAndTheCauseOnStderr)
{
    const fs::path efile = Install(writer::TSmallGame::Make());
    // The file is taken away after the installation was written, so the rest of the game is
    // complete and the cause can name this file alone.
    fs::remove(folder_ / "game" / "gui97.txt");
    const fs::path csv = folder_ / "out.csv";
    const TResult result = Run({"--csv", csv.string(), efile.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = SplitLines(result.err);
    // The assertion stops the test here if the message has another shape; indexing lines[1] below
    // would otherwise read past the end.
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_EQ(lines[0], "Error! Check your e-file!");
    EXPECT_TRUE(lines[1].starts_with(GameFolderOf(efile.string()) + "gui97.txt: cannot be opened: ")) << lines[1];
    // The run fails before it has a report, so the CSV file asked for must not appear, not even
    // empty.
    EXPECT_FALSE(fs::exists(csv));
}

TEST_F(TarvikReport, KeepsTheReportWhenTheCsvFileCannotBeSaved)
{
    const fs::path efile = Install(writer::TSmallGame::Make());
    // The parent folder does not exist, which makes creating the file fail on any system without
    // having to change permissions. The report itself is still owed to stdout; the failure shows
    // only in status 1 and on stderr.
    const fs::path csv = folder_ / "missing-folder" / "out.csv";
    const TResult result = Run({"--csv", csv.string(), efile.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, ReportOf(writer::TSmallGame::Make()));
    EXPECT_EQ(SplitLines(result.err).at(0), "Could not save the CSV file.");
    EXPECT_NE(result.err.find(csv.string() + ": cannot be created: "), std::string::npos) << result.err;
}

TEST_F(TarvikReport, FindsGameFilesWhoseNamesDifferInCase)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    writer::TInstallation installation = game.Install();
    // Builds the same game under other spellings: gui97.txt becomes GUI97.TXT,
    // SCENARIO/OPENING.txt becomes Scenario/OPENING.TXT, and the campaign file ends up as
    // Scenario/campaign.cam. Paths below SAVE/ are left alone because the command line names the
    // save exactly. On a file system that tells case apart, the program has to search for each
    // name.
    writer::TInstallation renamed;
    for (auto& [path, bytes] : installation.files) {
        std::string upper = path;
        if (path.rfind("SAVE/", 0) != 0)
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.rfind("SCENARIO/", 0) == 0)
            upper.replace(0, 8, "Scenario");
        renamed.files[upper == "Scenario/CAMPAIGN.CAM" ? "Scenario/campaign.cam" : upper] = bytes;
    }
    renamed.WriteTo(folder_ / "game");
    const TResult result = Run({(folder_ / "game" / "SAVE" / "GAME01.SAV").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, ReportOf(game));
}

TEST_F(TarvikReport, TakesARelativePathFromTheCurrentFolder)
{
    Install(writer::TSmallGame::Make());
    // The current folder belongs to the whole test process, so it is put back right after the run
    // and before any expectation. Tests that follow would otherwise start from a folder that is
    // about to go.
    const fs::path before = fs::current_path();
    fs::current_path(folder_ / "game");
    const TResult result = Run({"SAVE/GAME01.SAV"});
    fs::current_path(before);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, ReportOf(writer::TSmallGame::Make()));
}

// Text as stderr receives it: on Windows a text stream, each line end written as CR LF.
std::string AsStderrWritesIt(const std::string& text)
{
#ifdef _WIN32
    // "a\nb" becomes "a\r\nb" here, while other systems leave it unchanged. Without this the
    // comparison with HelpText, which uses plain LF, would fail on Windows alone.
    std::string written;
    for (const char c : text)
        written += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return written;
#else
    return text;
#endif
}

TEST_F(TarvikReport, RefusesAWrongCommandLineWithItsReasonThenTheUsage)
{
    struct TCase {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // One line for each kind of mistake, which is enough to show that the reason travels from the
    // parser to stderr. The full list of reasons is tested on the parser itself, without starting
    // a process.
    const std::vector<TCase> cases = {
        {{}, "EFILE is required"},
        {{"--history"}, "PATH is required"},
        {{"--bogus", "x.sav"}, "The following argument was not expected: --bogus"},
        {{"a.sav", "b.sav"}, "one EFILE only; --history takes several saves"},
        {{"--csv"}, "--csv: 1 required FILE missing"},
    };
    for (const TCase& c : cases) {
        const TResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.reason;
        EXPECT_EQ(result.out, "") << c.reason;
        // Comparing the whole of stderr also proves the order: program name and reason first, then
        // the complete help, with nothing after it.
        EXPECT_EQ(result.err, AsStderrWritesIt("tarvik-report: " + c.reason + "\n" + cli::HelpText()));
    }
}

TEST_F(TarvikReport, FillsClosedStandardDescriptorsSoThatNoFileItOpensTakesTheirNumber)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows gives files handles, not the numbers of the standard descriptors";
#else
    // In a child, which may close its own descriptors: each case closes some of 0, 1, 2.
    const std::string file = (folder_ / "opened-later").string();
    // The system hands out the lowest free number, so with 1 closed the next file opened would
    // become stdout and receive the report. The sets cover a gap in the middle, at the start, at
    // the end and all three at once.
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{1}, {0, 1}, {0, 1, 2}, {2}}) {
        std::fflush(stdout);  // nothing of this process's own output is left for the child to write
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit alone, so it neither runs the test framework's exit code
        // nor flushes buffers copied from the parent. Codes 10 to 13 each name the check that
        // failed: filling, the access mode, the number of the later file, and the write to stdout.
        if (child == 0) {
            for (const int fd : closed)
                ::close(fd);
            if (!FillClosedStandardDescriptors())
                ::_exit(10);
            // Each filler must be open for reading only, so that a write to it fails instead of
            // vanishing. A descriptor that is still closed is caught too: fcntl then returns -1,
            // whose access bits are not those of O_RDONLY.
            for (const int fd : closed)
                if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY)
                    ::_exit(11);
            // A file opened for writing, as the CSV file's temporary file is, never gets 0-2.
            if (::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) <= 2)
                ::_exit(12);
            // Tried only where stdout was among the closed ones; in the case {2} it is still the
            // test's own stdout and would print the text. The write must fail with EBADF, as for a
            // closed descriptor, and Finish must report the failure as well.
            if (std::find(closed.begin(), closed.end(), 1) != closed.end()) {
                TStdoutReport out;
                out.Write("the report\r\n");
                if (!out.Failed() || out.Reason() != std::strerror(EBADF) || out.Finish())
                    ::_exit(13);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only for a child that exited, so a child ended by a signal
        // stops the test here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "closed: " << closed.size();
        // The later file was opened but never written by name. Any byte in it would be report text
        // that went astray through a standard descriptor.
        EXPECT_EQ(ReadWholeFile(file), "") << "closed: " << closed.size();
    }
#endif
}

TEST_F(TarvikReport, EndsWithNotEnoughMemoryWhenItCannotHaveItsTables)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the address space of a child is limited through setrlimit, which Windows lacks";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized tarvik-report needs far more address space than any limit here leaves";
#else
    const fs::path efile = Install(writer::TSmallGame::Make());
    const std::string report = ReportOf(writer::TSmallGame::Make());
    // From too little address space to start at all up to enough for the report. Below
    // some limit the program cannot even be loaded (the C library fails before main).
    // From the first run that gets going on, every run ends with the report or with exit
    // 1 and a word on memory; none ever ends by an exception that left main.
    bool started = false;
    bool toldOfMemory = false;
    // Goes from 1 MiB to 32 MiB in steps of 64 KiB, which makes 497 runs. The small step matters:
    // it lets the allocation that fails fall at many different points of the program, not just at
    // the first big one.
    for (rlim_t limit = 1 << 20; limit <= (rlim_t{32} << 20); limit += 64 << 10) {
        const TResult result = Run({efile.string()}, [limit] {
            // Runs in the child, so the test process keeps its own address space. Soft and hard
            // limit are the same, and the limit stays in force when the program replaces the
            // child.
            const rlimit space{limit, limit};
            ::setrlimit(RLIMIT_AS, &space);
        });
        // These are the words the GNU C++ library prints when an exception is not caught. They are
        // looked for at each limit, even in runs that count as not yet started.
        EXPECT_EQ(result.err.find("terminate called"), std::string::npos) << limit << ": " << result.err;
        const bool reported = result.status == 0 && result.out == report;
        // Running out of memory must leave stdout empty and say so on stderr. Two openings are
        // allowed, because memory can run out outside the run, under the program's name, or inside
        // it, as the cause below the usual error line.
        const bool outOfMemory =
            result.status == 1 && result.out.empty() && result.err.find("memory") != std::string::npos &&
            (result.err.starts_with("tarvik-report: ") || result.err.starts_with("Error! Check your e-file!\n"));
        // Only runs before the first good one are excused. Once started is set it stays set, so a
        // strange ending at a larger limit fails the test even if smaller limits failed in the
        // loader.
        if (!started && !reported && !outOfMemory)
            continue;
        started = true;
        EXPECT_TRUE(reported || outOfMemory)
            << "with " << limit << " bytes of address space: exit " << result.status << "\n"
            << result.err;
        if (result.err == "tarvik-report: not enough memory\n")
            toldOfMemory = true;
    }
    // Without these two checks the test would pass if every run were skipped, or if the limits
    // jumped from unable to load straight to a full report.
    EXPECT_TRUE(started);
    EXPECT_TRUE(toldOfMemory);
#endif
}

TEST_F(TarvikReport, PrintsItsNameAndVersionAndReadsNothing)
{
    // The second command line names a save that does not exist. Status 0 and an empty stderr show
    // that the version is printed before any path is looked at.
    const std::vector<std::vector<std::string>> cases = {{"--version"}, {"--version", "missing.sav"}};
    for (const std::vector<std::string>& arguments : cases) {
        const TResult result = Run(arguments);
        EXPECT_EQ(result.status, 0) << arguments.size();
        EXPECT_EQ(result.out, "tarvik-report " TARVIK_VERSION "\n") << arguments.size();
        EXPECT_EQ(result.err, "") << arguments.size();
    }
}

// The help with every run of spaces and line breaks read as one space, as a person reads
// text that was wrapped.
std::string Flowed(const std::string& text)
{
    // A space or line break is added only after a character that is not a space, so "--csv\n
    // FILE" becomes "--csv FILE". Leading blanks vanish and a trailing run leaves one space.
    // Searches for a phrase then do not depend on where the help happens to wrap.
    std::string flowed;
    for (const char c : text)
        if (c != ' ' && c != '\n')
            flowed += c;
        else if (!flowed.empty() && flowed.back() != ' ')
            flowed += ' ';
    return flowed;
}

TEST_F(TarvikReport, HelpListsEveryOptionTheExitStatusAndWhereTheGameFilesAre)
{
    const TResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string help = Flowed(result.out);
    // Each part is looked for in the flowed text, since phrases as long as these may be split over
    // two lines in the real output.
    for (const char* part :
         {"--name", "--nation", "--overstr", "--killed", "--ezboard", "--campaign", "--csv FILE", "--utf8", "--version",
          "EFILE", "Exit status: 0", "1 when the run failed", "2 for a wrong command line",
          "equip97.eqp, equip97.txt and gui97.txt in the folder above it", "SCENARIO folder"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST_F(TarvikReport, HelpShowsEveryFormTheEncodingsWhereTheSavesAreAndAnExampleWithinEightyColumns)
{
    const TResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    // The printed help must equal HelpText byte for byte. The refusal test compares stderr with
    // the same function, so the two places cannot drift apart.
    EXPECT_EQ(result.out, cli::HelpText());
    for (const std::string& line : SplitLines(result.out))
        EXPECT_LE(line.size(), 80u) << line;
    const std::string help = Flowed(result.out);
    // The forms after the first start with a space on purpose: flowing turns their indentation
    // into one space, so they match only where they follow other text. The example path and the
    // hints on where saves lie differ by system, hence the condition inside the list.
    for (const char* part :
         {"Usage: tarvik-report [--name] [--nation] [--overstr] [--killed] [--ezboard] [--csv FILE] [--utf8] EFILE",
          " tarvik-report --campaign [--svg FILE] [--utf8] EFILE",
          " tarvik-report --history [--csv FILE] [--svg FILE] PATH...", "--csv is refused with it", "Windows-1252",
          "each line ended by CR LF", "--utf8 converts it for a pipe or a file too",
          "The report's CSV file holds the game's bytes, never converted",
          "The history's text and its CSV file are UTF-8, the CSV file with a byte-order mark",
          "SAVE folder of its installation",
#ifdef _WIN32
          "Example: tarvik-report --name --killed --csv army.csv C:\\Games\\Campaign\\SAVE\\GAME01.SAV"
#else
          "~/.wine/drive_c/", "Steam",
          "Example: tarvik-report --name --killed --csv army.csv ~/Games/Campaign/SAVE/GAME01.SAV"
#endif
         })
        EXPECT_NE(help.find(part), std::string::npos) << part;
#ifdef _WIN32
    // The hints meant for other systems must be absent as well; finding the Windows example alone
    // would not show that.
    EXPECT_EQ(help.find("Wine"), std::string::npos);
    EXPECT_EQ(help.find('~'), std::string::npos);
    EXPECT_EQ(help.find("LC_ALL"), std::string::npos);  // a Windows console alone shows it converted
#endif
}

// The README's block of the command's forms is the usage table's, line for line.
TEST(Usage, IsTheReadmesListOfTheCommandsForms)
{
    const std::string readme = ReadWholeFile(TARVIK_README);
    const std::string heading = "## The command: tarvik-report\n```\n";
    const std::size_t start = readme.find(heading);
    // Has to come before the sum below: adding to npos would wrap round to a small number and read
    // some other part of the README.
    ASSERT_NE(start, std::string::npos);
    const std::size_t from = start + heading.size();
    // Takes the text from just after the opening fence up to the next fence, so the heading and
    // the block must stay next to each other in the README exactly as the heading string spells
    // them.
    const std::vector<std::string> block = SplitLines(readme.substr(from, readme.find("```", from) - from));
    std::vector<std::string> forms;
    for (const cli::TUsageForm& form : cli::UsageForms())
        forms.push_back(cli::UsageLine(form));
    EXPECT_EQ(block, forms);
}

#ifdef TARVIK_MANUAL_PAGE
// The manual page's synopsis as it reads: each roff line's words joined as its macro
// joins them (.RB and .IR without spaces), the lines by a space, a form ending at .br.
std::vector<std::string> SynopsisForms(const std::string& page)
{
    const std::size_t start = page.find(".SH SYNOPSIS\n");
    // The search starts one character further on, or it would find the SYNOPSIS heading itself and
    // give an empty section.
    const std::size_t end = page.find(".SH ", start + 1);
    // Starts with one empty form, so the first text line has something to add to. Each .br opens
    // the next, and lines with other macros, the heading among them, are passed over.
    std::vector<std::string> forms(1);
    for (const std::string& line : SplitLines(page.substr(start, end - start)))
        if (line == ".br") {
            forms.emplace_back();
        } else if (line.starts_with(".B ") || line.starts_with(".I ") || line.starts_with(".RB ") ||
                   line.starts_with(".IR ")) {
            // The third character tells the macros apart: a space in ".B " and ".I ", a letter in
            // ".RB " and ".IR ". For the latter two, spaces only separate the arguments and are
            // not shown, so "[ \-\-csv" reads as "[--csv".
            const bool alternating = line[2] != ' ';
            std::string words = line.substr(line.find(' ') + 1);
            std::string shown;
            for (std::size_t i = 0; i < words.size(); ++i)
                if (words.compare(i, 2, "\\-") == 0) {
                    shown += '-';
                    ++i;
                } else if (words[i] != ' ' || !alternating) {
                    shown += words[i];
                }
            forms.back() += (forms.back().empty() ? "" : " ") + shown;
        }
    return forms;
}

TEST(Usage, IsTheManualPagesSynopsis)
{
    std::vector<std::string> forms;
    for (const cli::TUsageForm& form : cli::UsageForms())
        forms.push_back(cli::UsageLine(form));
    // The usage table does not hold these two forms, but the manual page lists them, last and in
    // this order.
    forms.push_back("tarvik-report --help");
    forms.push_back("tarvik-report --version");
    EXPECT_EQ(SynopsisForms(ReadWholeFile(TARVIK_MANUAL_PAGE)), forms);
}
#endif

TEST_F(TarvikReport, EndsWithStatusOneAndNoMessageWhenStdoutDoesNotTakeItsHelpOrVersion)
{
#ifdef _WIN32
    GTEST_SKIP() << "the cases close descriptors or open /dev/full in the child, which Windows lacks";
#else
    // /dev/full accepts the open and refuses each write for lack of space, so the failure comes
    // when the output is written out. The other case has no stdout at all. In both the only sign
    // is status 1, as stderr must stay empty.
    const std::function<void()> full = [] {
        const int fd = ::open("/dev/full", O_WRONLY);
        ::dup2(fd, 1);
    };
    const std::function<void()> closed = [] { ::close(1); };
    for (const auto& [arguments, inChild] : std::vector<std::pair<std::vector<std::string>, std::function<void()>>>{
             {{"--help"}, full}, {{"--version"}, full}, {{"--help"}, closed}, {{"--version"}, closed}}) {
        const TResult result = Run(arguments, inChild);
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_EQ(result.err, "") << arguments[0];
    }
#endif
}

TEST_F(TarvikReport, PrintsTheCampaignMapInsteadOfTheReportWhateverTheOptions)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    const fs::path efile = Install(game);
    fs::remove(folder_ / "game" / "equip97.eqp");  // the map reads no equipment file
    // Written out by hand instead of taken from the library, so it fixes the format. Scenarios 1
    // and 2 lead to a loss on each result, so no path wins and the last line says none; the two
    // scenarios ahead are these same two.
    const std::string expected =
        "Campaign map from scenario 0: Opening Moves\r\n\r\n"
        "0: Opening Moves; cap 0\r\n  BV: 700 -> 1 River Line\r\n  V: 500 -> 1 River Line\r\n"
        "  TV: 300 -> 2 Hill Country\r\n  Ls: 0 -> Loss\r\n\r\n"
        "1: River Line; cap 1500\r\n  BV: 0 -> Loss\r\n  V: 0 -> Loss\r\n  TV: 0 -> Loss\r\n  Ls: 0 -> Loss\r\n\r\n"
        "2: Hill Country; cap 900\r\n  BV: 0 -> Loss\r\n  V: 0 -> Loss\r\n  TV: 0 -> Loss\r\n  Ls: 0 -> Loss\r\n\r\n"
        "Scenarios ahead: 2\r\nFewest scenarios still to play for a win: none\r\n";
    // The report's options are accepted together with --campaign and change nothing, so both
    // rounds must give the same bytes.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"--name", "--nation", "--overstr", "--killed", "--ezboard"}}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.begin(), "--campaign");
        arguments.push_back(efile.string());
        const TResult result = Run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, expected);
    }
}

TEST_F(TarvikReport, FailsTheCampaignMapWithNothingOnStdout)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // Scenario 2 is reached from the opening scenario, so its text is needed for the map. One
    // missing text fails the whole map: nothing of the scenarios already read may appear on
    // stdout.
    game.scenarioTexts.erase("HILLS.txt");
    const TResult result = Run({"--campaign", Install(game).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = SplitLines(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_EQ(lines[0], "Error! Check your e-file!");
    EXPECT_NE(lines[1].find("HILLS.txt: cannot be opened: "), std::string::npos) << lines[1];
    // The ending tells which scenario asked for the file, which the file name alone does not show.
    EXPECT_TRUE(lines[1].ends_with(" (the text of scenario 2)")) << lines[1];
}

TEST_F(TarvikReport, DescribesTheCampaignMapInItsHelp)
{
    const TResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("--campaign"), std::string::npos) << result.out;
    EXPECT_NE(Flowed(result.out).find("campaign map instead of the report"), std::string::npos) << result.out;
}

TEST_F(TarvikReport, RefusesTheCampaignMapWithACsvFile)
{
    const fs::path efile = Install(writer::TSmallGame::Make());
    const fs::path csv = folder_ / "out.csv";
    const TResult result = Run({"--campaign", "--csv", csv.string(), efile.string()});
    // A wrong command line is status 2, unlike the 1 of a failed run. It is refused before any
    // work is done, so no CSV file is left behind.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--campaign"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(csv));
}

TEST_F(TarvikReport, SavesTheMapsPictureAsSvgBesideItsText)
{
    const writer::TSmallGame game = writer::TSmallGame::Make();
    const fs::path efile = Install(game);
    const fs::path svg = folder_ / "map.svg";
    const TResult result = Run({"--campaign", "--svg", svg.string(), efile.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Makes the expected map in this process, from the same game held in memory. Text and picture
    // are then compared with what the program made from the files on disk, so both ways of reading
    // have to agree.
    writer::TMemoryFileSource files(game.Install(), kGameRoot);
    auto tables = std::make_unique<TRunTables>();
    const TCampaignMapRun run = RunCampaignMap(*tables, files, kEFilePath);
    // The text and the map are worth comparing only if this run succeeded.
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(result.out, run.text);
    EXPECT_EQ(ReadWholeFile(svg), CampaignMapSvg(run.map));
}

TEST_F(TarvikReport, RefusesAPictureWithoutTheMapOrWithoutAName)
{
    const fs::path efile = Install(writer::TSmallGame::Make());
    const fs::path svg = folder_ / "map.svg";
    // The first line asks for a picture without the map, the second gives an empty name. The save
    // is valid in both, so status 2 can come only from the use of --svg.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--svg", svg.string(), efile.string()},
                                               {"--campaign", "--svg", "", efile.string()}}) {
        const TResult result = Run(arguments);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--svg"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(svg));
    }
}

TEST_F(TarvikReport, KeepsTheMapsTextWhenThePictureCannotBeSavedAndNeverReplacesAGameFile)
{
    const writer::TSmallGame game = writer::TSmallGame::Make();
    const fs::path efile = Install(game);
    struct TCase {
        fs::path target;
        std::string cause;
    };
    // The first target cannot be created. The others are files of the game itself, among them
    // equip97.eqp, which the map does not read: a game file is protected because it belongs to the
    // installation and not because this run opened it.
    const std::vector<TCase> cases = {
        {folder_ / "missing-folder" / "map.svg", ": cannot be created: "},
        {efile, ""},
        {folder_ / "game" / "SCENARIO" / "CAMPAIGN.CAM", ""},
        {folder_ / "game" / "SCENARIO" / "OPENING.txt", ""},
        {folder_ / "game" / "equip97.eqp", ""},
        {folder_ / "game" / "gui97.txt", ""},
    };
    for (const TCase& c : cases) {
        // Read before the run and compared after it, which proves that the game file was neither
        // replaced nor cut short.
        const std::string before = ReadWholeFile(c.target);
        const TResult result = Run({"--campaign", "--svg", c.target.string(), efile.string()});
        EXPECT_EQ(result.status, 1) << c.target;
        // The map was made, so its text still goes to stdout; only the status and stderr tell that
        // the picture is missing.
        EXPECT_TRUE(result.out.starts_with("Campaign map from scenario 0: ")) << c.target;
        const std::vector<std::string> lines = SplitLines(result.err);
        ASSERT_EQ(lines.size(), 2u) << result.err;
        EXPECT_EQ(lines[0], "Could not save the picture.");
        EXPECT_TRUE(lines[1].starts_with(c.target.string())) << lines[1];
        EXPECT_NE(lines[1].find(c.cause), std::string::npos) << lines[1];
        EXPECT_EQ(ReadWholeFile(c.target), before) << c.target;
    }
}

TEST_F(TarvikReport, WritesNoPictureForAMapThatFails)
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // The map fails here, not the saving, so the error is the one about the e-file and the picture
    // is never begun.
    game.scenarioTexts.erase("HILLS.txt");
    const fs::path svg = folder_ / "map.svg";
    const TResult result = Run({"--campaign", "--svg", svg.string(), Install(game).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(SplitLines(result.err).at(0), "Error! Check your e-file!");
    EXPECT_FALSE(fs::exists(svg));
}

TEST_F(TarvikReport, DescribesThePictureInItsHelp)
{
    const TResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("--svg FILE"), std::string::npos) << result.out;
}

// A game whose names hold a Windows-1252 letter and terminal controls: the unit's
// equipment shows in the report, the campaign file's name (which does not exist) in the cause.
writer::TSmallGame GameWithControlsInItsNames()
{
    writer::TSmallGame game = writer::TSmallGame::Make();
    // A hex escape takes in as many hex digits as follow. The letter after each one here is not a
    // hex digit; a name where one of a to f follows would need the literal split in two.
    game.equipNames[2] = "Lancer \x1B[31mMk2 R\xE4uber";
    game.scenarioTexts["HILLS.txt"] = "Hill C\xF6untry \x1B[7m\r\n";
    return game;
}

TEST_F(TarvikReport, WritesControlBytesOfTheGamesNamesAsEscapesOnStderr)
{
    const TResult result = Run({InstallNamingAMissingCampaignWithControls().string()});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = SplitLines(result.err);
    ASSERT_EQ(lines.size(), 2u) << result.err;
    // In this literal \\x1B is four visible characters, the escaped form, not the control byte.
    // The search starts after the letter \xE4, whose form on a pipe is not what this test is
    // about.
    EXPECT_NE(lines[1].find("mpfe\\x1B]0;x\\x07.CAM: cannot be opened: "), std::string::npos) << lines[1];
    EXPECT_EQ(result.err.find('\x1B'), std::string::npos);
    EXPECT_EQ(result.err.find('\x07'), std::string::npos);
}

#ifndef _WIN32

// A shell word that stands for `text` exactly.
std::string ShellQuoted(const std::string& text)
{
    // Nothing is special to the shell inside single quotes except the quote itself. It is written
    // by closing the word, adding an escaped quote and opening it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` (a shell command line) on a pseudo-terminal through script(1), with the
// locale variables given: what the terminal received, the terminal's LF turned back into
// LF (a terminal writes each as CR LF).
TResult RunOnTerminal(const std::string& locale, const std::string& command, const fs::path& scratch)
{
    // The three variables are cleared before the given ones are set, so the locale of whoever runs
    // the tests cannot decide the result.
    const std::string line = "env -u LC_ALL -u LC_CTYPE -u LANG " + locale + " " + command;
    // The option e makes script return the command's own exit status, and its record file is
    // thrown away. The command's stderr goes to the terminal too, so it arrives in child.out
    // together with stdout.
    TChildResult child = RunChild("/usr/bin/script", {"-qec", line, "/dev/null"}, scratch);
    std::string shown;
    // Drops a CR only where an LF comes right after it. CR CR LF loses its second CR and becomes
    // CR LF, while a CR that stands elsewhere is kept.
    for (std::size_t i = 0; i < child.out.size(); ++i)
        if (!(child.out[i] == '\r' && i + 1 < child.out.size() && child.out[i + 1] == '\n'))
            shown += child.out[i];
    return {child.exitCode, shown, child.err};
}

#endif

TEST_F(TarvikReport, ConvertsTheReportForAUtf8TerminalAndLeavesItsBytesForAPipeOrAFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "a terminal here is a pseudo-terminal, which Windows lacks";
#else
    if (const std::string why = WhyNoPseudoTerminal(); !why.empty())
        GTEST_SKIP() << why;
    const writer::TSmallGame game = GameWithControlsInItsNames();
    const fs::path efile = Install(game);
    const std::string report = ReportOf(game);
    const std::string program = ShellQuoted(HostPath(TARVIK_REPORT));
    // The first flag converts to UTF-8, the second replaces control characters. A terminal gets
    // the second in any locale, while a pipe with --utf8 gets only the first.
    const std::string converted = ReportForDisplay(report, {true, true});
    // Makes sure the expected text really shows both effects: the escape byte as U+FFFD and the
    // letter as its two UTF-8 bytes. Otherwise the comparisons below could hold for a text with
    // nothing in it to convert.
    ASSERT_NE(converted.find("Lancer \xEF\xBF\xBD[31mMk2 R\xC3\xA4uber"), std::string::npos);
    // LC_ALL wins over LC_CTYPE, and that over LANG. So the second line is UTF-8 in spite of
    // LANG=C, the third is not in spite of LANG=C.UTF-8, and in the last --utf8 converts although
    // the locale does not ask for it.
    const struct {
        const char* locale;
        const char* options;
        std::string shown;
    } cases[] = {
        {"LANG=C.UTF-8", "", converted},
        {"LC_CTYPE=en_GB.utf8 LANG=C", "", converted},
        {"LC_ALL=C LANG=C.UTF-8", "", ReportForDisplay(report, {false, true})},
        {"LANG=C", "--utf8", converted},
    };
    for (const auto& c : cases) {
        const TResult result =
            RunOnTerminal(c.locale, program + " " + c.options + " " + ShellQuoted(efile.string()), folder_);
        EXPECT_EQ(result.status, 0) << c.locale;
        // The CR LF of a report line is CR CR LF on the terminal, CR LF once turned back.
        EXPECT_EQ(result.out, c.shown) << c.locale;
        EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << c.locale;
    }
    // The campaign map the same way.
    const std::string map = Run({"--campaign", efile.string()}).out;
    ASSERT_NE(map.find("Hill C\xF6untry \x1B[7m"), std::string::npos) << map;
    const TResult mapShown =
        RunOnTerminal("LANG=C.UTF-8", program + " --campaign " + ShellQuoted(efile.string()), folder_);
    EXPECT_EQ(mapShown.out, ReportForDisplay(map, {true, true}));
    EXPECT_NE(mapShown.out.find("Hill C\xC3\xB6untry \xEF\xBF\xBD[7m"), std::string::npos) << mapShown.out;
    // To a file: the report's bytes, converted only with --utf8 (controls kept), and the
    // CSV file never.
    const fs::path csv = folder_ / "out.csv";
    const TResult bytes = Run({"--csv", csv.string(), efile.string()});
    EXPECT_EQ(bytes.out, report);
    const TResult utf8 = Run({"--utf8", "--csv", csv.string(), efile.string()});
    EXPECT_EQ(utf8.out, ReportForDisplay(report, {true, false}));
    EXPECT_NE(utf8.out.find("Lancer \x1B[31mMk2 R\xC3\xA4uber"), std::string::npos);
    // This is the file of the --utf8 run just above, so the single byte \xE4 shows that the option
    // does not reach the CSV file.
    EXPECT_NE(ReadWholeFile(csv).find("Mk2 R\xE4uber"), std::string::npos);
#endif
}

TEST_F(TarvikReport, ShowsCausesOnAUtf8TerminalAsUtf8WithTheirControlsEscaped)
{
#ifdef _WIN32
    GTEST_SKIP() << "a terminal here is a pseudo-terminal, which Windows lacks";
#else
    if (const std::string why = WhyNoPseudoTerminal(); !why.empty())
        GTEST_SKIP() << why;
    const fs::path efile = InstallNamingAMissingCampaignWithControls();
    // Stdout is sent away so that the terminal shows stderr alone. The decision to convert must
    // therefore depend on stderr being a terminal and not on stdout.
    const std::string command =
        ShellQuoted(HostPath(TARVIK_REPORT)) + " " + ShellQuoted(efile.string()) + " >/dev/null";
    // The letter becomes two bytes only in the UTF-8 locale. The controls appear as visible
    // escapes in both, so no escape sequence from a file name reaches the terminal.
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"LANG=C.UTF-8", "K\xC3\xA4mpfe\\x1B]0;x\\x07.CAM"},
        {"LANG=C", "K\xE4mpfe\\x1B]0;x\\x07.CAM"},
    };
    for (const auto& c : cases) {
        const TResult result = RunOnTerminal(c.locale, command, folder_);
        EXPECT_EQ(result.status, 1) << c.locale;
        EXPECT_TRUE(result.out.starts_with("Error! Check your e-file!\n")) << result.out;
        EXPECT_NE(result.out.find(c.name), std::string::npos) << c.locale << ": " << result.out;
        EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << c.locale;
    }
#endif
}

TEST_F(TarvikReport, SavesTheCsvFileBeforeAPipeThatClosedEarlyEndsItBySigpipe)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGPIPE";
#else
    const writer::TSmallGame game = writer::TSmallGame::Make();
    const fs::path efile = Install(game);
    const fs::path csv = folder_ / "army.csv";
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before the program starts and has to be replaced.
    std::ofstream(csv) << "the old file\r\n";
    const TResult result = Run({"--csv", csv.string(), efile.string()}, [] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(125);
        ::close(ends[0]);  // the reader is gone before anything is written
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        // An ignored signal stays ignored in a program that is started. If the test runner ignores
        // SIGPIPE, the command would see a failed write instead of being ended, so the default is
        // set again here.
        std::signal(SIGPIPE, SIG_DFL);
    });
    // SIGPIPE is 13 on Linux, which gives 141. The process was ended in the middle of writing its
    // report, so a CSV file found afterwards must have been saved before that.
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    std::string expected = ReportOf(game);
    for (char& c : expected)
        if (c == ';')
            c = ',';
    EXPECT_EQ(ReadWholeFile(csv), expected);
    // The signal leaves no chance to tidy up. No file with the temporary prefix may remain, so the
    // new CSV file must already have its final name when the report is written.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tarvik-")) << entry.path();
#endif
}

TEST_F(TarvikReport, WaitsOnANonBlockingStdoutAndWritesTheReportWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows pipes have no non-blocking mode that the C library writes to";
#else
    // Enough units for a report far larger than the pipe holds.
    writer::TSmallGame game = writer::TSmallGame::Make();
    // A copy, because inserting a vector's own elements into itself is not allowed. Whole sets are
    // added while the total stays within 1000: three units, for instance, would grow to 999.
    const std::vector<TUnitRecord> units = game.efile.units;
    while (game.efile.units.size() + units.size() <= 1000)
        game.efile.units.insert(game.efile.units.end(), units.begin(), units.end());
    const fs::path efile = Install(game);
    const std::string report = ReportOf(game);
    const std::string program = HostPath(TARVIK_REPORT);
    const std::string errFile = (folder_ / "stderr").string();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[0], F_SETPIPE_SZ, 4096);  // as small as a pipe gets: one page
    // The size is read back instead of assumed, since the system may round it up. The report must
    // be larger than that, or one write could take it all and the waiting would never be tested.
    const int capacity = ::fcntl(ends[0], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    ASSERT_GT(report.size(), static_cast<std::size_t>(capacity));
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Non-blocking mode is set on the write end only. The read end is a separate open file, so
        // the reads below still wait for data.
        if (err < 0 || ::dup2(ends[1], 1) < 0 || ::dup2(err, 2) < 0 ||
            ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK) != 0)
            ::_exit(126);
        ::close(ends[0]);
        ::close(ends[1]);
        ::execl(program.c_str(), program.c_str(), efile.string().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    // Nothing is read until the pipe is full, so that the command meets "try again".
    int held = 0;
    int status = 0;
    // Waits up to about five seconds, in steps of a millisecond, for the pipe to fill. It stops
    // early if the child has ended; this waitpid then collects it and leaves its result in status.
    for (int wait = 0; wait < 5000 && ::ioctl(ends[0], FIONREAD, &held) == 0 && held < capacity &&
                       ::waitpid(child, &status, WNOHANG) == 0;
         ++wait)
        ::usleep(1000);
    std::string out;
    char buffer[4096];
    // A read of 0 means that no write end is open any more, which is why the parent closed its own
    // above. An interrupted read is tried again, and any other error ends the loop.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;)
        if (got > 0)
            out.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    ::close(ends[0]);
    // If the loop above already collected the child, this call fails with ECHILD and does not
    // touch status, so the checks below still see the right result.
    if (::waitpid(child, &status, 0) != child) {
        ASSERT_EQ(errno, ECHILD);  // it ended while the pipe filled
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(errFile);
    EXPECT_EQ(ReadWholeFile(errFile), "");
    EXPECT_EQ(out.size(), report.size());
    EXPECT_EQ(out, report);
#endif
}

// The parse step on its own, in this process: what each command line becomes.
TEST(CommandLine, ReadsEachFormIntoItsModeOptionsAndPaths)
{
    using cli::TMode;
    // An empty optional means that the option was not given, which is different from an option
    // given with an empty name; the latter is refused in the next test.
    struct TCase {
        std::vector<std::string> arguments;
        TMode mode;
        std::vector<std::string> paths;
        std::optional<std::string> csv;
        std::optional<std::string> svg;
    };
    // Both spellings, "--csv FILE" and "--csv=FILE", must give the same line. After "--" a name
    // that starts with a dash is a path. The paths of a history keep the order they were typed in.
    const std::vector<TCase> cases = {
        {{"a.sav"}, TMode::Report, {"a.sav"}, {}, {}},
        {{"--csv", "r.csv", "a.sav"}, TMode::Report, {"a.sav"}, "r.csv", {}},
        {{"--csv=r.csv", "a.sav"}, TMode::Report, {"a.sav"}, "r.csv", {}},
        {{"--", "-a.sav"}, TMode::Report, {"-a.sav"}, {}, {}},
        {{"--campaign", "a.sav"}, TMode::Campaign, {"a.sav"}, {}, {}},
        {{"--campaign", "--svg", "m.svg", "a.sav"}, TMode::Campaign, {"a.sav"}, {}, "m.svg"},
        {{"--history", "a.sav", "SAVE", "b.sav"}, TMode::History, {"a.sav", "SAVE", "b.sav"}, {}, {}},
        {{"--history", "--csv", "h.csv", "SAVE"}, TMode::History, {"SAVE"}, "h.csv", {}},
        {{"--history", "--svg", "c.svg", "SAVE"}, TMode::History, {"SAVE"}, {}, "c.svg"},
        {{"--history", "--svg", "h.svg", "--csv", "h.csv", "SAVE", "a.sav"},
         TMode::History,
         {"SAVE", "a.sav"},
         "h.csv",
         "h.svg"},
    };
    for (const TCase& c : cases) {
        const cli::TParsed parsed = cli::ParseCommandLine(c.arguments);
        // The assertion comes first because the parsed line is worth reading only when the kind is
        // Run; on failure the message carries the parser's reason.
        ASSERT_EQ(parsed.kind, cli::TParsed::TKind::Run) << c.arguments.front() << ": " << parsed.why;
        EXPECT_EQ(parsed.line.mode, c.mode) << c.arguments.front();
        EXPECT_EQ(parsed.line.paths, c.paths) << c.arguments.front();
        EXPECT_EQ(parsed.line.csvFile, c.csv) << c.arguments.front();
        EXPECT_EQ(parsed.line.svgFile, c.svg) << c.arguments.front();
    }
    const cli::TParsed all =
        cli::ParseCommandLine({"--name", "--nation", "--overstr", "--killed", "--ezboard", "--utf8", "a.sav"});
    const TReportOptions options = all.line.options;
    EXPECT_TRUE(options.showName && options.showNation && options.showOverstr && options.showKilled &&
                options.ezboard && all.line.utf8);
}

TEST(CommandLine, TellsTheFirstRuleAWrongOneBreaks)
{
    struct TCase {
        std::vector<std::string> arguments;
        std::string why;
    };
    // Several lines break two rules and fix which one is told. An empty --csv name is told before
    // its clash with --campaign, but an --svg without a fitting mode is told before its empty
    // name. With --history and --campaign together, the clash comes before any word on --svg.
    const std::vector<TCase> cases = {
        {{}, "EFILE is required"},
        {{"--history"}, "PATH is required"},
        {{"--history", "--csv", "h.csv"}, "PATH is required"},
        {{"--bogus", "a.sav"}, "The following argument was not expected: --bogus"},
        {{"a.sav", "b.sav"}, "one EFILE only; --history takes several saves"},
        {{""}, "EFILE is empty; it names the saved game"},
        {{"--csv", "", "a.sav"}, "--csv needs a file name"},
        {{"--history", "--csv", "", "SAVE"}, "--csv needs a file name"},
        {{"--campaign", "--csv", "", "a.sav"}, "--csv needs a file name"},
        {{"--campaign", "--csv", "r.csv", "a.sav"},
         "--campaign prints the map, which has no CSV file: leave out --csv"},
        {{"--svg", "m.svg", "a.sav"},
         "--svg saves a picture of the campaign map or of the history: it needs --campaign or --history"},
        {{"--svg", "", "a.sav"},
         "--svg saves a picture of the campaign map or of the history: it needs --campaign or --history"},
        {{"--campaign", "--svg", "", "a.sav"}, "--svg needs a file name"},
        {{"--history", "--svg", "", "SAVE"}, "--svg needs a file name"},
        {{"--history", "--campaign", "SAVE"}, "--history prints a table, not a campaign map: leave out --campaign"},
        {{"--history", "--campaign", "--svg", "m.svg", "SAVE"},
         "--history prints a table, not a campaign map: leave out --campaign"},
        {{"--history", "SAVE", ""}, "a PATH is empty; each names a save or a folder of saves"},
        {{"--csv", "a", "--csv", "b", "a.sav"}, "--csv: At Most 1 required but received 2"},
        {{"--csv"}, "--csv: 1 required FILE missing"},
    };
    for (const TCase& c : cases) {
        const cli::TParsed parsed = cli::ParseCommandLine(c.arguments);
        // The message shows the reason and not the first argument, because the first case has no
        // arguments and front() of an empty vector is undefined.
        EXPECT_EQ(parsed.kind, cli::TParsed::TKind::Wrong) << c.why;
        EXPECT_EQ(parsed.why, c.why);
    }
}

TEST(CommandLine, AsksForTheHelpOrTheVersionWhateverElseItHolds)
{
    // Help and version win over what would otherwise be refused: two saves without --history, or
    // an option that does not exist.
    for (const auto& [arguments, kind] : std::vector<std::pair<std::vector<std::string>, cli::TParsed::TKind>>{
             {{"--help"}, cli::TParsed::TKind::Help},
             {{"-h", "a.sav", "b.sav"}, cli::TParsed::TKind::Help},
             {{"--bogus", "--help"}, cli::TParsed::TKind::Help},
             {{"--version", "missing.sav"}, cli::TParsed::TKind::Version}})
        EXPECT_EQ(cli::ParseCommandLine(arguments).kind, kind) << arguments.front();
}

// The help's layout, free of any program's table.
TEST(HelpLayout, WrapsWordsAtSpacesAndUsageFormsOnlyBetweenTheirBrackets)
{
    struct TCase {
        std::string words;
        std::size_t width;
        bool betweenBrackets;
        std::string wrapped;
    };
    // "one two" is exactly 7 characters and still fits a width of 7. A word longer than the width
    // stays whole on its own line. With betweenBrackets set, the space inside "[--a B]" is no
    // place to break, so the group stays together even at width 6.
    const std::vector<TCase> cases = {
        {"one two three", 80, false, "one two three"},
        {"one two three", 7, false, "one two\n  three"},
        {"one two three", 3, false, "one\n  two\n  three"},
        {"averylongword x", 5, false, "averylongword\n  x"},
        {"p [--a B] [--c D] E", 12, true, "p [--a B]\n  [--c D] E"},
        {"p [--a B] [--c D] E", 6, true, "p\n  [--a B]\n  [--c D]\n  E"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WrappedText(c.words, c.width, "  ", c.betweenBrackets), c.wrapped) << c.words;
}

TEST(HelpLayout, LaysOutTheUsageSectionsAndFooterWithinEightyColumns)
{
    THelpPage page;
    // Up to [--fifth] the line has 68 columns; " [--sixth FILE]" would make it 83, so it wraps.
    // The next line starts at column 12, below the first bracket, after "Usage: " and "prog ".
    page.usage = {"prog [--first] [--second FILE] [--third] [--fourth] [--fifth] [--sixth FILE] [--seventh] NAME",
                  "prog --other NAME"};
    // Texts start at column 18. "  --a-very-long-option" takes 22, so its sentence moves to the
    // next line, while "  --second FILE" takes 15 and keeps it beside. The word of 70 letters is
    // never cut, so the words after it go to a line of their own.
    page.sections = {{"Options",
                      {{"--first", "short"},
                       {"--a-very-long-option", "its sentence"},
                       {"--second FILE", std::string(70, 'x') + " and more words to wrap"}}}};
    // Footer lines keep their leading spaces, and an empty string gives an empty line, so an
    // example can be laid out by hand.
    page.footer = {"A paragraph.", "", "  an example kept as it is"};
    EXPECT_EQ(HelpText(page),
              "Usage: prog [--first] [--second FILE] [--third] [--fourth] [--fifth]\n"
              "            [--sixth FILE] [--seventh] NAME\n"
              "       prog --other NAME\n"
              "\n"
              "Options:\n"
              "  --first         short\n"
              "  --a-very-long-option\n"
              "                  its sentence\n"
              "  --second FILE   " +
                  std::string(70, 'x') +
                  "\n"
                  "                  and more words to wrap\n"
                  "\n"
                  "A paragraph.\n"
                  "\n"
                  "  an example kept as it is\n");
}

#ifdef _WIN32
TEST(ConsolePieces, AreAtMost16KCharactersAndNeverCutACharacterOfTwoUnits)
{
    // 40000 units make two full pieces of 16384 and a rest of 7232. The loop takes off what each
    // call returns, so a length of 0 for text that is not empty would never end.
    std::wstring text(40000, L'x');
    std::vector<std::size_t> pieces;
    for (std::wstring_view rest = text; !rest.empty(); rest.remove_prefix(pieces.back()))
        pieces.push_back(console::ConsolePieceLength(rest));
    EXPECT_EQ(pieces, (std::vector<std::size_t>{16384, 16384, 7232}));
    // wchar_t has 16 bits on Windows, so this character takes two units. A full piece of 16384
    // would end between them; the piece stops one unit earlier, and the pair begins the next one.
    text.replace(16383, 2, L"\U0001F600");  // its two units at 16383 and 16384
    EXPECT_EQ(console::ConsolePieceLength(text), 16383u);
}
#endif

}  // namespace
}  // namespace tarvik
