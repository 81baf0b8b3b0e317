// The folder rule for the e-file's path in both styles, and the file layer on the system
// the tests run on: reading a game through TDiskFileSource, names found under their
// spellings, and saving a CSV file (the refusals, links, a save cut off).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "platform/windows1252.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_file.h"
#include "testkit/child_process.h"
#include "testkit/game_writer.h"
#ifndef _WIN32
#include "testkit/private_disk.h"
#endif
#include "testkit/test_support.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using testing::CauseOf;
using testing::ReadWholeFile;
using testing::TScratchFolder;

// The separator that ends the folder is dropped only when a plain character stands before it. In
// "C:\x.sav" the backslash follows the colon, so it stays and the folder is "C:\"; in
// "C:\Game\\x.sav" it follows another backslash, so both stay.
TEST(FolderOf, TakesTheWindowsFolderUpToTheLastBackslashSlashOrColon)
{
    struct TCase {
        std::string path;
        std::string folder;
    };
    // The drive-relative "C:x.sav" keeps its colon, since without it the drive would be lost. A
    // bare "x.sav" has no folder and gives the empty string, not ".".
    const std::vector<TCase> cases = {
        {"C:\\Game\\Save\\x.sav", "C:\\Game\\Save"},
        {"C:\\x.sav", "C:\\"},
        {"C:x.sav", "C:"},
        {"C:/Game/Save/x.sav", "C:/Game/Save"},
        {"C:/x.sav", "C:/"},
        {"C:\\Game/Save\\x.sav", "C:\\Game/Save"},
        {"\\x.sav", "\\"},
        {"\\\\server\\share\\x.sav", "\\\\server\\share"},
        {"C:\\Game\\\\x.sav", "C:\\Game\\\\"},
        {"x.sav", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FolderOf(c.path, TPathStyle::Windows), c.folder) << c.path;
}

// The result is plain text joining: the folder, a separator, "..", a separator. Nothing is
// resolved or tidied, so a root folder that already ends in a separator gets two in a row: "C:\"
// gives "C:\\..\".
TEST(GameFolderOf, IsTheEFilesFolderFollowedByParentLeftUnresolved)
{
    struct TCase {
        TPathStyle style;
        std::string efile;
        std::string gameFolder;
    };
    // The separators that are added follow the style and not the path: "C:/Game/Save/x.sav" in the
    // Windows style keeps its slashes and still ends in "\..\".
    const std::vector<TCase> cases = {
        {TPathStyle::Windows, "C:\\Game\\Save\\x.sav", "C:\\Game\\Save\\..\\"},
        {TPathStyle::Windows, "C:\\x.sav", "C:\\\\..\\"},
        {TPathStyle::Windows, "C:x.sav", "C:\\..\\"},
        {TPathStyle::Windows, "\\x.sav", "\\\\..\\"},
        {TPathStyle::Windows, "\\\\server\\share\\x.sav", "\\\\server\\share\\..\\"},
        {TPathStyle::Windows, "C:/Game/Save/x.sav", "C:/Game/Save\\..\\"},
        {TPathStyle::Posix, "/game/SAVE/x.sav", "/game/SAVE/../"},
        {TPathStyle::Posix, "/home/p/game/SAVE/x.sav", "/home/p/game/SAVE/../"},
        {TPathStyle::Posix, "/x.sav", "//../"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GameFolderOf(c.efile, c.style), c.gameFolder) << c.efile;
}

// Builds a report with tables and a file source of its own, so that two calls in one test share
// nothing. A gtest ASSERT returns without a value and cannot stand in a function that returns one,
// hence EXPECT: after a failed build the caller still gets whatever text there is.
std::string ReportOf(const std::string& efilePath)
{
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    TReportOptions options;
    options.showName = true;
    EXPECT_TRUE(BuildReport(*tables, files, efilePath, options));
    return std::string(tables->report.Text());
}

TEST(DiskFileSource, ReadsTheSameGameThroughEveryWayOfWritingTheEFilesPath)
{
    const TScratchFolder scratch("disk");
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    const std::string native = (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string();
    const std::string report = ReportOf(native);
    EXPECT_NE(report.find("Current scenario: Opening Moves;"), std::string::npos);
    // On Windows this turns the backslashes of the native path into slashes. On a system whose
    // paths have none the loop changes nothing, and the test compares two runs over the same path.
    std::string forward = native;
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(ReportOf(forward), report);
}

TEST(DiskFileSource, FailsOnAFolderInPlaceOfAGameFileNamingIt)
{
    const TScratchFolder scratch("disk");
    writer::TInstallation installation = writer::TSmallGame::Make().Install();
    // The file has to be left out of the installation first, because a folder cannot be created at
    // a path where a regular file stands.
    installation.files.erase("equip97.eqp");
    installation.WriteTo(scratch.Path());
    fs::create_directories(scratch.Path() / "equip97.eqp");
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    try {
        BuildReport(*tables, files, (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string(), {});
        // Reached only when BuildReport returns without throwing. An exception of another type is
        // not caught below, and gtest reports it as a failure of the test.
        FAIL() << "a folder was read as equip97.eqp";
    } catch (const TRunError& error) {
        EXPECT_NE(error.File().find("equip97.eqp"), std::string::npos) << error.Cause();
    }
}

TEST(DiskFileSource, NamesAMissingSaveAsTheCauseBeforeAnyGameFileIsLookedUp)
{
    const TScratchFolder scratch("disk");
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    // The first path lacks only the file, the second lacks its folder as well. Both must give the
    // same kind of cause, with the e-file's own path at its start and not that of a game file.
    for (const fs::path& save : {scratch.Path() / "SAVE" / "GAME02.SAV", scratch.Path() / "SAV" / "GAME01.SAV"}) {
        const std::string path = fs::path(save).make_preferred().string();
        const std::string cause = CauseOf([&] { BuildReport(*tables, files, path, {}); });
        EXPECT_TRUE(cause.starts_with(path + ": cannot be opened: ")) << cause;
    }
}

// A source that keeps the file CheckOpens opened reads that very file at the same path
// (even when another has taken its name since), and only there; one that closes it reads
// what the path names at the read.
TEST(DiskFileSource, ReadsTheFileCheckOpensKeptOnlyWhereItKeepsIt)
{
    const TScratchFolder scratch("disk");
    const fs::path checked = scratch.Path() / "checked.bin";
    const fs::path other = scratch.Path() / "other.bin";
    const fs::path between = scratch.Path() / "between.bin";
    // Opening with "wb" empties an existing file in place, so it stays the same file on disk. The
    // ASSERT leaves only this lambda; the test itself would go on.
    const auto write = [](const fs::path& path, const std::string& text) {
        std::FILE* const file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    };
    const struct {
        TCheckedFile kept;
        bool renameOver;  // another file takes the checked name between check and read
        // The text expected from the first read of the checked path, after the possible rename.
        std::string read;
    } cases[] = {
        {TCheckedFile::KeptForItsRead, false, "first"},
        {TCheckedFile::KeptForItsRead, true, "first"},
        {TCheckedFile::Closed, false, "first"},
        {TCheckedFile::Closed, true, "second"},
    };
    for (const auto& c : cases) {
        write(checked, "first");
        write(other, "second");
        // A new source for each case, so that no file kept in one case is still open in the next.
        TDiskFileSource files(c.kept);
        const std::string path = checked.string();
        files.CheckOpens(path);
        // On POSIX a rename moves the name to the other file, while an open handle still leads to
        // the old one. A source that kept the file therefore reads "first" under a name that now
        // holds "second".
        if (c.renameOver) {
#ifdef _WIN32
            if (c.kept == TCheckedFile::KeptForItsRead)
                continue;  // Windows replaces no file that is open
#endif
            fs::rename(other, checked);
        }
        // Another file read in between (the equipment files, in a run) leaves it kept.
        std::vector<std::uint8_t> bytes;
        write(between, "between");
        files.ReadAll(between.string(), bytes, 100);
        // The same vector takes each read and is compared whole, so ReadAll has to replace what it
        // held and not append to it.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "between");
        files.ReadAll(path, bytes, 100);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.read) << c.renameOver;
        // Once read, the path is opened anew.
        write(checked, "third");
        // After the rename a source that still held the old file would give "first" once more.
        // "third" shows that the kept file serves a single read.
        files.ReadAll(path, bytes, 100);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "third");
        EXPECT_THROW(files.CheckOpens((scratch.Path() / "missing.bin").string()), TRunError);
        // In the cases with a rename this name is already gone. fs::remove then returns false and
        // does not throw.
        fs::remove(other);
    }
}

// A file created through the file layer itself, so that a UTF-8 name is the same name
// on every system.
void PutFile(const std::string& path, std::string_view bytes)
{
    // The path is UTF-8, which a narrow std::filesystem::path does not take as such on
    // Windows.
    std::ofstream(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary) << bytes;
}

// Each save into a folder of its own, checked for its exact bytes and for no other file
// left in the folder.
TEST(SaveFileAtomically, CreatesAFileThenReplacesItWholeWithTheExactBytes)
{
    struct TCase {
        std::string what;
        std::string before;  // the file's bytes before the save; none for a new file
        std::string bytes;
    };
    // The second text is built with its length because the NUL inside it would end a plain literal
    // after "x". In the last case 5 bytes replace 1000: a save that wrote in place without cutting
    // the file would leave 995 old bytes behind them.
    const std::vector<TCase> cases = {
        {"a new file", {}, "a,b\r\nc\r\n"},
        {"over a file of its own", "a,b\r\nc\r\n", std::string("x\0y\n", 4)},
        {"over a longer file", std::string(1000, 'o'), "a,b\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TScratchFolder scratch("disk");
        const std::string path = (scratch.Path() / "report.CSV").make_preferred().string();
        // An empty text means no file is made, so the first case really starts from an empty
        // folder.
        if (!c.before.empty())
            std::ofstream(scratch.Path() / "report.CSV", std::ios::binary) << c.before;
        SaveFileAtomically(path, c.bytes);
        EXPECT_EQ(ReadWholeFile(path), c.bytes);
        // Entries are counted and not looked up by name, so a leftover is found whatever it is
        // called.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path()))
            ++entries;
        EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
    }
}

// A save that cannot be made names the file and why, and leaves what stood there as it was.
TEST(SaveFileAtomically, RefusesAFolderAReadOnlyFileAndAMissingFolderAndKeepsWhatStands)
{
    struct TCase {
        std::string what;
        // Sets up what stands in the way inside the scratch folder and returns the path to save
        // to. It runs once per case, before the save.
        std::function<fs::path(const fs::path& scratch)> target;
        std::string cause;  // after the path and ": "; empty: any cause
        // Runs after the refused save and checks that what the target function set up is still as
        // it was.
        std::function<void(const fs::path& target)> kept;
    };
    // The first two causes must match to the letter. The third ends in text from the system, which
    // differs between systems, so only the path in front of it is checked.
    const std::vector<TCase> cases = {
        {"a folder",
         [](const fs::path& scratch) {
             fs::create_directories(scratch / "taken");
             return scratch / "taken";
         },
         "is not a regular file",
         [](const fs::path& target) {
             EXPECT_TRUE(fs::is_directory(target));
             EXPECT_TRUE(fs::is_empty(target));
         }},
        {"a read-only file",
         [](const fs::path& scratch) {
             PutFile(fs::path(scratch / "kept.csv").make_preferred().string(), "old");
             // fs::permissions replaces the bits by default, so no write bit is left. On POSIX
             // replacing a file by a rename needs write permission on its folder, not on the file,
             // so the refusal has to come from a look at the file itself.
             fs::permissions(scratch / "kept.csv",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return scratch / "kept.csv";
         },
         "is read-only", [](const fs::path& target) { EXPECT_EQ(ReadWholeFile(target), "old"); }},
        {"a file in a folder that does not exist",
         [](const fs::path& scratch) { return scratch / "no-such-folder" / "x.csv"; },
         {},
         [](const fs::path& target) { EXPECT_FALSE(fs::exists(target.parent_path())); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TScratchFolder scratch("disk");
        const fs::path target = c.target(scratch.Path());
        const std::string path = fs::path(target).make_preferred().string();
        const std::string cause = CauseOf([&] { SaveFileAtomically(path, "new"); });
        if (c.cause.empty())
            EXPECT_TRUE(cause.starts_with(path + ": ")) << cause;
        else
            EXPECT_EQ(cause, path + ": " + c.cause);
        c.kept(target);
        std::error_code ignored;
        // The write bit is given back so that the read-only file does not hinder the removal of
        // the scratch folder. The overload with an error code is needed since the third target
        // never existed.
        fs::permissions(target, fs::perms::owner_all, ignored);
    }
}

TEST(Windows1252ToUtf8, DecodesEveryByteAsTheCodePageDoes)
{
    // Bytes from A0 up have the code point of the same number: C4 is U+00C4, in UTF-8 C3 84. Most
    // of 80 to 9F map elsewhere: 80 is U+20AC, in UTF-8 the three bytes E2 82 AC. A hex escape
    // runs on over every hex digit after it, so a letter from A to F may not follow one directly
    // in these literals.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CAMPAIGN.CAM", "CAMPAIGN.CAM"},
        {"\xC4RMEL.CAM", "\xC3\x84RMEL.CAM"},
        {"\xDF\xE4\xF8\xFF", "\xC3\x9F\xC3\xA4\xC3\xB8\xC3\xBF"},
        {"\xA0", "\xC2\xA0"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x8A\x9A", "\xC5\xA0\xC5\xA1"},
        {"\x9F", "\xC5\xB8"},
        // The five bytes the code page leaves unassigned: the C1 controls of their number.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    };
    for (const auto& [bytes, utf8] : cases)
        EXPECT_EQ(platform::Windows1252ToUtf8(bytes), utf8) << bytes;
}

TEST(SpellingsOfGameName, AreTheBytesThenTheirUtf8OrOnWindowsTheSystemsCodePage1252)
{
    // Starts at 1 because a NUL cannot be part of a file name. Nothing is opened here, so bytes
    // such as the slash do no harm.
    for (int b = 1; b < 256; ++b) {
        std::string name = "A";
        name += static_cast<char>(b);
        name += ".CAM";
        const std::vector<std::string> spellings = platform::SpellingsOfGameName(name);
        const std::string utf8 = platform::Windows1252ToUtf8(name);
        if (!platform::NamesAreCaseSensitive()) {
            // Windows decodes with MultiByteToWideChar(1252): the same characters.
            EXPECT_EQ(spellings, std::vector<std::string>{utf8}) << b;
        } else if (b < 0x80) {
            // An ASCII name is the same in both spellings and must be listed once, not twice.
            EXPECT_EQ(spellings, std::vector<std::string>{name}) << b;
        } else {
            // The order counts: the raw bytes come first, since a lookup that tries the spellings
            // in turn prefers the earlier one.
            EXPECT_EQ(spellings, (std::vector<std::string>{name, utf8})) << b;
        }
    }
}

std::string Folder(const TScratchFolder& scratch)
{
    // Joining an empty name adds a trailing separator, so callers can append a file name directly.
    return (scratch.Path() / "").make_preferred().string();
}

TEST(DiskFileSource, FindsANameOfTheGameFilesStoredInUtf8)
{
    const TScratchFolder scratch("disk");
    const std::string folder = Folder(scratch);
    PutFile(folder + "\xC3\x84RMEL.CAM", "campaign");
    TDiskFileSource files;
    // The name is asked for in its Windows-1252 byte C4, while the file on disk is named with C3
    // 84. The path that comes back holds the name as it is stored, ready to be opened.
    const std::string path = files.Locate(folder, "\xC4RMEL.CAM");
    EXPECT_EQ(path, folder + "\xC3\x84RMEL.CAM");
    std::vector<std::uint8_t> bytes;
    files.ReadAll(path, bytes, 100);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "campaign");
    // Names that differ but for the case of their ASCII letters: where names are
    // case-sensitive the entry's own name, on Windows the system finds it.
    const std::string otherCase = files.Locate(folder, "\xC4rmel.cam");
    // Where the system itself ignores case, the spelling of the returned path is left open and
    // only the read below must work.
    if (platform::NamesAreCaseSensitive()) {
        EXPECT_EQ(otherCase, folder + "\xC3\x84RMEL.CAM");
    }
    files.ReadAll(otherCase, bytes, 100);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "campaign");
}

// A path as UTF-8 text, the form the file layer takes on every system.
std::string Utf8(const fs::path& path)
{
    // u8string gives UTF-8 on every system, where string() on Windows would give the system's own
    // narrow encoding. Its char8_t units are copied one by one into plain chars.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(DiskFileSource, ReadsAGameInAFolderOutsideAsciiWhoseSaveNamesItsFilesInWindows1252)
{
    const TScratchFolder scratch("disk");
    // The folder holds U+0141, which Windows-1252 does not have, so this path cannot be carried in
    // that code page. The names inside the game are Windows-1252 all the same, and both meet in
    // one path.
    const fs::path root = scratch.Path() / fs::path(u8"J\u00fcrgen \u0141ukasz") / fs::path(u8"Kampanj\u00e4");
    writer::TSmallGame game = writer::TSmallGame::Make();
    game.efile.campaignFile = "\xC4RMEL.CAM";
    game.scenarios[1].fileName = "M\xDCHLE.SCN";
    // With RIVER.txt gone, the scenario's name in the report can come only from the text file
    // written below under the name derived from "M\xDCHLE.SCN".
    game.scenarioTexts.erase("RIVER.txt");
    writer::TInstallation installation = game.Install();
    // The campaign's bytes are copied before its entry is erased. WriteTo then leaves the file
    // out, and it is stored under its UTF-8 name instead of the raw one.
    const writer::TFileBytes campaign = installation.files.at("SCENARIO/\xC4RMEL.CAM");
    installation.files.erase("SCENARIO/\xC4RMEL.CAM");
    installation.WriteTo(root);
    // Stored under their UTF-8 names, as Windows and a copy on Linux keep them.
    const std::string scenario = Utf8((root / "SCENARIO" / "").make_preferred());
    PutFile(scenario + "\xC3\x84RMEL.CAM",
            std::string_view(reinterpret_cast<const char*>(campaign.data()), campaign.size()));
    PutFile(scenario + "M\xC3\x9CHLE.txt", "M\xFChlenbach\r\n");
    const std::string report = ReportOf(Utf8((root / "SAVE" / "GAME01.SAV").make_preferred()));
    // Only file names are converted. The text inside the file stays in Windows-1252, so the report
    // still holds the single byte FC.
    EXPECT_NE(report.find("BV: 700; M\xFChlenbach; cap 1500;"), std::string::npos) << report;
}

#ifndef _WIN32
// Each step adds a file to the same folder and asks again, so the steps depend on their order.
TEST(DiskFileSource, TriesTheBytesAndTheirCaseBeforeTheUtf8SpellingAndFailsOnTwoMatches)
{
    const TScratchFolder scratch("disk");
    const std::string folder = Folder(scratch);
    PutFile(folder + "\xC3\x84RMEL.CAM", "utf-8");
    TDiskFileSource files;
    PutFile(folder + "\xC4rmel.cam", "bytes");
    // The UTF-8 file matches the asked name exactly once converted, yet the raw bytes win even
    // though their case differs.
    EXPECT_EQ(files.Locate(folder, "\xC4RMEL.CAM"), folder + "\xC4rmel.cam");
    PutFile(folder + "\xC4RMEL.CAM", "exact");
    // Now both raw spellings stand there. The one that matches byte for byte is taken, and the
    // other does not make the name ambiguous.
    EXPECT_EQ(files.Locate(folder, "\xC4RMEL.CAM"), folder + "\xC4RMEL.CAM");
    // This spelling equals neither raw entry, and both match it but for case. Locate throws
    // instead of picking one, because the choice would depend on the order in which the folder is
    // listed.
    EXPECT_NE(CauseOf([&] { files.Locate(folder, "\xC4RMEL.cam"); }).find("match it but for upper and lower case"),
              std::string::npos);
    // Two entries whose UTF-8 spellings match but for case: no guess between them.
    PutFile(folder + "\xC3\x84rmel.CAM", "utf-8 too");
    EXPECT_NE(CauseOf([&] { files.Locate(folder, "\xC4RMEL.Cam"); }).find("match it but for upper and lower case"),
              std::string::npos);
    // Not the Unicode case of the letter itself: Linux keeps "\xC3\xA4" and "\xC3\x84" apart.
    EXPECT_EQ(files.Locate(folder, "\xE4rmel.txt"), folder + "\xE4rmel.txt");
}
#endif

TEST(DiskFileSource, RemembersWhichFilesItReadUntilToldToForget)
{
    const TScratchFolder scratch("disk");
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    const std::string efile = (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string();
    // The run must succeed, or the list below would hold only the files read up to its failure.
    ASSERT_TRUE(BuildReport(*tables, files, efile, {}));
    // The e-file, equip97.eqp, equip97.txt, gui97.txt, the campaign file and the three
    // scenario texts the outcomes lead to.
    EXPECT_GE(files.FilesRead().files.size(), 6u);
    for (const char* name : {"SAVE/GAME01.SAV", "equip97.eqp", "equip97.txt", "gui97.txt", "SCENARIO/CAMPAIGN.CAM",
                             "SCENARIO/RIVER.txt"}) {
        // make_preferred turns the slashes in these names into the system's own separator, as in
        // the path the run was given.
        const std::string path = (scratch.Path() / name).make_preferred().string();
        // The list is handed to each save by the caller; a save without that argument, as in the
        // tests above, knows nothing of what a run read.
        EXPECT_NE(CauseOf([&] { SaveFileAtomically(path, "x", files.FilesRead()); }).find("is one of the game's files"),
                  std::string::npos)
            << name;
    }
    files.ForgetFilesRead();
    EXPECT_TRUE(files.FilesRead().files.empty());
}

TEST(DiskFileSource, TheMapRunListsTheFilesItReadAndNoneOfAnEarlierRunAndItsSavesKeepOffTheWholeGame)
{
    const TScratchFolder scratch("disk");
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    const std::string efile = (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string();
    // This run fills the source's list with the equipment files too. The map run that follows on
    // the same source must begin its list anew, or the count of five would not hold.
    ASSERT_TRUE(BuildReport(*tables, files, efile, {}));
    const TCampaignMapRun run = RunCampaignMap(*tables, files, efile);
    ASSERT_TRUE(run.ok) << run.cause;
    // The e-file, the campaign file and the three scenario texts; not the equipment files.
    EXPECT_EQ(run.filesRead.files.size(), 5u);
    // Tells whether a save to the name is refused for being a game file; a save that fails for
    // another reason counts as not refused. Each file is offered its own bytes, so a save that did
    // go through would leave the game's content the same for the names after it.
    const auto refused = [&](const char* name) {
        const std::string path = (scratch.Path() / name).make_preferred().string();
        return CauseOf([&] {
                   SaveFileAtomically(path, ReadWholeFile(path), run.filesRead);
               }).find("is one of the game's files") != std::string::npos;
    };
    // The equipment files, which the map does not read, are the game's all the same.
    for (const char* name : {"SAVE/GAME01.SAV", "SCENARIO/CAMPAIGN.CAM", "SCENARIO/OPENING.txt", "SCENARIO/RIVER.txt",
                             "SCENARIO/HILLS.txt", "equip97.eqp", "equip97.txt", "gui97.txt"})
        EXPECT_TRUE(refused(name)) << name;
    // A new CSV file next to the saved games is allowed: the folder of the saves is not closed as
    // a whole.
    EXPECT_FALSE(refused("SAVE/army.csv"));
}

TEST(SaveFileAtomically, RefusesAHardLinkToAFileTheRunReadUnderAnyName)
{
    const TScratchFolder scratch("disk");
    const std::string game = (scratch.Path() / "game.sav").make_preferred().string();
    PutFile(game, "the save");
    TDiskFileSource files;
    std::vector<std::uint8_t> bytes;
    files.ReadAll(game, bytes, 100);
    fs::path other = scratch.Path() / "report.csv";
    // A hard link is a second name of the same file, not a pointer to the first. Comparing paths
    // cannot tell that report.csv is the save; the identity of the file on disk has to be
    // compared.
    fs::create_hard_link(game, other);
    const std::string path = other.make_preferred().string();
    // The cause names the path the user gave, not the game file it shares its content with.
    EXPECT_EQ(CauseOf([&] { SaveFileAtomically(path, "csv", files.FilesRead()); }),
              path + ": is one of the game's files, which are only ever read");
    EXPECT_EQ(ReadWholeFile(game), "the save");
    // Any other file is saved as usual.
    EXPECT_NO_THROW(
        SaveFileAtomically((scratch.Path() / "other.csv").make_preferred().string(), "csv", files.FilesRead()));
}

TEST(SaveFileAtomically, SavesIntoAFolderWhoseNameHoldsLettersOutsideAscii)
{
    const TScratchFolder scratch("disk");
    const std::string folder = Folder(scratch);
    // One of the letters, U+0141, lies outside Windows-1252, so a route through that code page
    // would lose it.
    const std::string path = folder + "J\xC3\xBCrgen \xC5\x81ukasz d\xC3\xA6l\xC3\xB8g.csv";
    SaveFileAtomically(path, "a,b\r\n");
    TDiskFileSource files;
    std::vector<std::uint8_t> bytes;
    files.ReadAll(path, bytes, 100);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a,b\r\n");
    // The second save takes the other way, over a file that is already there, where the name is
    // needed to replace it as well.
    SaveFileAtomically(path, "c\r\n");
    files.ReadAll(path, bytes, 100);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "c\r\n");
    // The listing gives the name back byte for byte in UTF-8, and its single entry shows that no
    // temporary file stayed.
    EXPECT_EQ(platform::ListFolder(folder),
              std::vector<std::string>{"J\xC3\xBCrgen \xC5\x81ukasz d\xC3\xA6l\xC3\xB8g.csv"});
}

// A folder listed from its parent's listing (the entry the parent gave last) holds what
// the folder listed by its path holds: a folder, a link to one, and what is no folder.
TEST(FolderListing, ListsTheFolderItsParentsLastEntryIs)
{
    const TScratchFolder scratch("disk");
    fs::create_directories(scratch.Path() / "top" / "inner");
    std::ofstream(scratch.Path() / "top" / "inner" / "one.txt") << "1";
    std::ofstream(scratch.Path() / "top" / "inner" / "two.txt") << "2";
    std::ofstream(scratch.Path() / "top" / "plain.txt") << "3";
    bool linked = true;
    try {
        // The target "inner" is read from the folder the link stands in, so the link leads to
        // top/inner.
        fs::create_directory_symlink("inner", scratch.Path() / "top" / "link");
    } catch (const fs::filesystem_error&) {
        linked = false;  // a system that makes no links for this user
    }
    const std::vector<std::string> inner = platform::ListFolder((scratch.Path() / "top" / "inner").string());
    // A multiset ignores the order of the listing, which the system does not fix, but still
    // notices an entry that is given twice.
    const std::multiset<std::string> expected(inner.begin(), inner.end());
    // Stops here if the reference is wrong, since two empty listings would otherwise agree below.
    ASSERT_EQ(expected.size(), 2u);
    for (const bool withMounts : {false, true}) {
        // The listing must come out the same with an empty table of mounts as with the one read
        // from the system.
        const platform::TMountTable mounts = withMounts ? platform::TMountTable::Read() : platform::TMountTable{};
        platform::TFolderListing top((scratch.Path() / "top").string(), mounts);
        std::size_t seen = 0;
        for (std::string name; top.Next(name);) {
            if (name == "link" && !linked)
                continue;
            // The child is opened from the entry that top.Next gave last, so it has to be made
            // before top is moved on.
            platform::TFolderListing child(top, mounts);
            std::multiset<std::string> names;
            for (std::string entry; child.Next(entry);)
                names.insert(entry);
            if (name == "plain.txt") {
                // A plain file is no error: the listing is marked as missing and its first Next
                // gives nothing.
                EXPECT_TRUE(child.Missing()) << name;
                EXPECT_TRUE(names.empty()) << name;
            } else {
                EXPECT_EQ(names, expected) << name << (withMounts ? " with the table of mounts" : "");
            }
            ++seen;
        }
        // The count shows that the loop met inner, plain.txt and, if it could be made, the link.
        // Without it an empty top listing would pass.
        EXPECT_EQ(seen, linked ? 3u : 2u);
    }
}

TEST(WritesOverTheGame, KeepsEverySaveOffEachInstallationOfARunThatReadSeveral)
{
    // Two installations, as a run over saves of both would meet them; nothing read yet,
    // so that only the folders' rule can refuse.
    const TScratchFolder scratch("disk");
    for (const char* folder : {"first", "second"})
        writer::TSmallGame::Make().Install().WriteTo(scratch.Path() / folder);
    fs::create_directories(scratch.Path() / "out");
    // Both links stand outside the two installations under harmless names. They are refused below
    // only if the file they lead to is compared with the files in the game folders.
    fs::create_hard_link(scratch.Path() / "second" / "SCENARIO" / "HILLS.txt", scratch.Path() / "out" / "hills.csv");
    fs::create_hard_link(scratch.Path() / "first" / "gui97.txt", scratch.Path() / "out" / "names.csv");
    std::ofstream(scratch.Path() / "out" / "older.SAV") << "another save";
    TGameFilesRead game;
    // Each folder is added in the form "<folder>/SAVE/../", which GameFolderOf leaves unresolved.
    for (const char* folder : {"first", "second"})
        game.AddGameFolder(GameFolderOf((scratch.Path() / folder / "SAVE" / "GAME01.SAV").make_preferred().string()));
    const struct {
        const char* target;
        bool refused;
    } cases[] = {
        {"first/equip97.eqp", true},
        {"second/EQUIP97.EQP", true},
        {"second/Gui97.Txt", true},
        {"second/SCENARIO/new.csv", true},
        {"first/SCENARIO/HILLS.txt", true},
        {"out/hills.csv", true},
        {"out/names.csv", true},
        // A saved game's name is refused by its own rule (IsNamedAsSave), not this one.
        {"out/older.SAV", false},
        {"out/new.sav", false},
        {"out/army.csv", false},
        {"first/army.csv", false},
        {"second/SAVE/army.csv", false},
    };
    for (const auto& c : cases) {
        const std::string path = (scratch.Path() / c.target).make_preferred().string();
        // The target is only inspected and nothing is written, so the cases cannot affect each
        // other.
        EXPECT_EQ(WritesOverTheGame(platform::InspectSaveTarget(path), game), c.refused) << c.target;
    }
}

// Just the part after the last separator counts, and its ending is compared in any case:
// "SAVE.sav/army.csv" is no save. The name ".sav" is one, though std::filesystem would say that it
// has no extension.
TEST(IsNamedAsSave, TellsANameTheGameWouldListAmongItsSavesByItsLastPart)
{
    const struct {
        const char* path;
        bool save;
    } cases[] = {
        {"GAME01.SAV", true},
        {"out/new.sav", true},
        {"out/Old.SaV", true},
        {".sav", true},
        {"out/army.csv", false},
        {"out/army.sav.csv", false},
        {"SAVE.sav/army.csv", false},
        {"out/army.sa", false},
#ifdef _WIN32
        // Windows drops a name's trailing dots and spaces.
        {"out\\new.sav.", true},
        {"out\\new.sav . ", true},
        {"C:new.SAV", true},
        {"C:\\SAVE.sav\\army.csv", false},
#else
        {"out/new.sav.", false},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNamedAsSave(c.path), c.save) << c.path;
}

TEST(DiskFileSource, ReadsAndSavesAGameWhosePathsPassTheWindowsUsualLimit)
{
    // Three folders of 100 letters: longer than the 260 characters Windows takes without
    // "\\?\", short for Linux.
    const TScratchFolder scratch("disk");
    fs::path root = scratch.Path();
    for (int k = 0; k < 3; ++k)
        root /= std::string(100, static_cast<char>('a' + k));
    fs::create_directories(root);
    writer::TSmallGame::Make().Install().WriteTo(root);
    const std::string save = (root / "SAVE" / "GAME01.SAV").make_preferred().string();
    // Three parts of 100 letters with their separators already pass 300, so the test stops if the
    // scratch layout ever made the path shorter.
    ASSERT_GT(save.size(), 300u);
    const std::string report = ReportOf(save);
    EXPECT_NE(report.find("Current scenario: Opening Moves;"), std::string::npos);
    const std::string csv = (root / "army.csv").make_preferred().string();
    SaveFileAtomically(csv, report);
    // The first save creates the file and the second replaces it; both ways have to cope with the
    // long path.
    SaveFileAtomically(csv, report);
    EXPECT_EQ(ReadWholeFile(root / "army.csv"), report);
    TGameFilesRead game;
    game.AddGameFolder(GameFolderOf(save));
    // One name is refused for its folder, the other for its name in another case. The list of
    // files read is empty here, so the folder rule has to work on long paths too.
    for (const char* name : {"SCENARIO/new.csv", "EQUIP97.TXT"}) {
        const std::string target = (root / name).make_preferred().string();
        EXPECT_EQ(CauseOf([&] { SaveFileAtomically(target, "x", game); }),
                  target + ": " + std::string(kGameFileRefused));
    }
}

#ifdef _WIN32
TEST(InspectSaveTarget, TakesADeviceNameInAnyFolderForNoRegularFile)
{
    // Only inspected: a test never writes to a device.
    const TScratchFolder scratch("disk");
    const std::string folder = Folder(scratch);
    // A device name still counts with an extension, in any case, and with spaces or a dot after
    // it. The bytes C2 B9 are a superscript one, which Windows takes for the digit in COM1.
    for (const char* name : {"NUL", "nul", "AUX.csv", "con.txt", "PRN", "COM1", "lpt9.csv", "CONOUT$", "NUL .csv",
                             "COM\xC2\xB9.csv", "NUL."}) {
        const platform::TSaveTarget target = platform::InspectSaveTarget(folder + name);
        EXPECT_TRUE(target.exists && !target.regular) << name;
    }
    // Near misses that must stay ordinary names: a longer word, a letter or a second digit where
    // one digit belongs, and the device name after the dot instead of before it.
    for (const char* name : {"NULL.csv", "COMA", "CONSOLE.csv", "report.NUL", "LPT10"}) {
        const platform::TSaveTarget target = platform::InspectSaveTarget(folder + name);
        EXPECT_FALSE(target.exists) << name;
    }
}
#else
TEST(SaveFileAtomically, RefusesAPipeWithoutOpeningIt)
{
    const TScratchFolder scratch("disk");
    const fs::path fifo = scratch.Path() / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a pipe to write blocks until someone reads from it, and nobody does here. A save
    // that opened it before looking at its type would hang the test.
    EXPECT_EQ(CauseOf([&] { SaveFileAtomically(fifo.string(), "a\r\n"); }), fifo.string() + ": is not a regular file");
    // The status is taken without following links and shows that the pipe was neither removed nor
    // replaced by a file.
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
}

TEST(SaveFileAtomically, SavesThroughLinksAtTheFileTheyLeadTo)
{
    struct TCase {
        std::string what;
        std::vector<std::pair<std::string, std::string>> links;  // name -> what it leads to
        std::string saved;                                       // the file that receives the bytes
    };
    // The chain is followed so: out.csv leads to sub/first.csv; its "../other/second.csv" is read
    // from sub and leads into other; there "end.csv" means other/end.csv. Read from the top folder
    // instead, the last step would end at a file of that name beside out.csv.
    const std::vector<TCase> cases = {
        {"a relative link", {{"out.csv", "real.csv"}}, "real.csv"},
        {"a relative link into another folder", {{"out.csv", "sub/../sub/real.csv"}}, "sub/real.csv"},
        {"a chain of links, each read from its own folder",
         {{"out.csv", "sub/first.csv"}, {"sub/first.csv", "../other/second.csv"}, {"other/second.csv", "end.csv"}},
         "other/end.csv"},
        {"a last link that leads to nothing yet", {{"out.csv", "sub/new.csv"}}, "sub/new.csv"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TScratchFolder scratch("disk");
        fs::create_directories(scratch.Path() / "sub");
        fs::create_directories(scratch.Path() / "other");
        // Whether the target exists beforehand is read from the label: only the case whose label
        // holds "nothing" starts without one. Rewording a label can change what its case tests.
        const bool existed = c.what.find("nothing") == std::string::npos;
        if (existed)
            PutFile((scratch.Path() / c.saved).string(), std::string(1000, 'o'));
        // A link may be made before what it leads to exists, so the order of the list does not
        // matter.
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, scratch.Path() / name);
        SaveFileAtomically((scratch.Path() / "out.csv").string(), "a,b\r\n");
        EXPECT_EQ(ReadWholeFile(scratch.Path() / c.saved), "a,b\r\n");
        for (const auto& [name, to] : c.links) {
            // A rename onto out.csv itself would have put a plain file in place of the link. The
            // links must still be there and say what they said before.
            EXPECT_TRUE(fs::is_symlink(scratch.Path() / name)) << name;
            EXPECT_EQ(fs::read_symlink(scratch.Path() / name), to) << name;
        }
        // The temporary file was in the folder of the file saved, and is gone.
        for (const auto& entry : fs::recursive_directory_iterator(scratch.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".tarvik-"), std::string::npos) << entry.path();
    }
}

TEST(SaveFileAtomically, RefusesALinkThatLeadsToItselfOrToAGameFile)
{
    const TScratchFolder scratch("disk");
    fs::create_symlink("b.csv", scratch.Path() / "a.csv");
    fs::create_symlink("a.csv", scratch.Path() / "b.csv");
    const std::string loop = (scratch.Path() / "a.csv").string();
    // Each link leads to the other, so no file is ever reached. The save must give up with a
    // reason instead of following them without end.
    EXPECT_NE(CauseOf([&] { SaveFileAtomically(loop, "x"); }).find("cannot be followed to a file"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(loop));

    const std::string game = (scratch.Path() / "GAME01.SAV").string();
    PutFile(game, "the save");
    TDiskFileSource files;
    std::vector<std::uint8_t> bytes;
    files.ReadAll(game, bytes, 100);
    fs::create_symlink(game, scratch.Path() / "report.csv");
    const std::string link = (scratch.Path() / "report.csv").string();
    // The cause names both the link that was given and the file it leads to, since the link's own
    // name would not show why it is refused.
    EXPECT_EQ(CauseOf([&] { SaveFileAtomically(link, "x", files.FilesRead()); }),
              link + " (a link to " + game + "): is one of the game's files, which are only ever read");
    EXPECT_EQ(ReadWholeFile(game), "the save");
}

// Runs `child` in a forked process and returns its wait status.
int InChild(const std::function<int()>& child)
{
    // The child leaves through _exit, so neither destructors nor exit handlers run in it; the
    // scratch folder is the parent's to remove. A failed EXPECT in the child would not reach the
    // parent either, so the result has to travel in the exit code.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::vector<std::string> EntriesOf(const fs::path& folder)
{
    // Sorted before it is returned, because a folder is listed in no fixed order and callers
    // compare with a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveCleanup, AWriteOverTheFileSizeLimitFailsWithItsReasonAndLeavesNoTemporaryFile)
{
    const TScratchFolder scratch("disk");
    const fs::path file = scratch.Path() / "out.csv";
    PutFile(file.string(), "old");
    const int status = InChild([&] {
        platform::InstallSaveCleanup();
        // The limit is set in a child because it holds for the whole process, and a lowered hard
        // limit cannot be raised again without privilege. A write past it also raises SIGXFSZ,
        // which ends a process by default.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveFileAtomically(file.string(), std::string(5000, 'x'));
        } catch (const TRunError& error) {
            // The exit code tells the outcomes apart: 0 for the expected reason, 2 for another
            // one, 3 for a save that went through.
            return error.What().find("cannot be written: File too large") == 0 ? 0 : 2;
        }
        return 3;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // 1000 of the 5000 bytes fit under the limit, so a temporary file may have been partly written
    // by then. It must be gone, with the old file still whole.
    EXPECT_EQ(EntriesOf(scratch.Path()), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(ReadWholeFile(file), "old");
}

// In a child: from now on the system answers every request for an unnamed file as a
// file system that has none does (EOPNOTSUPP), so that saves take the named temporary
// file.
void RefuseUnnamedFiles()
{
    // O_TMPFILE includes the bit of O_DIRECTORY. That bit is taken out, or the filter would also
    // refuse the plain opening of a folder.
    constexpr std::uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    // Jumps count from the next instruction. If the call is not openat, the first jump skips 3 and
    // lands on the last line, which allows it. Otherwise the third argument, the flags, is loaded:
    // with the unnamed bit set the next line returns EOPNOTSUPP, without it 1 is skipped and the
    // call is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // An unprivileged process may install a filter only after giving up new privileges. Neither
    // step can be undone, which is why this runs in a child. The exit code 4 keeps a failed setup
    // apart from a failed save.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(4);
}

TEST(SaveCleanup, ASignalDuringASaveRemovesTheTemporaryFileAndEndsTheProcessByThatSignal)
{
    for (const bool named : {false, true}) {
        // The default action of each of these signals is to end the process, which would skip any
        // cleanup in destructors.
        for (const int signal :
             {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE}) {
            SCOPED_TRACE(std::string(named ? "a named" : "an unnamed") + " temporary file, signal " +
                         std::to_string(signal));
            const TScratchFolder scratch("disk");
            const fs::path file = scratch.Path() / "out.csv";
            // The child never leaves its loop by itself: it ends by the signal, or with code 3
            // when a save fails, which the check of the wait status below reports.
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Saves again and again, so that the signal comes during a save or between two.
                platform::InstallSaveCleanup();
                if (named)
                    RefuseUnnamedFiles();
                // 32 MiB make each save last long enough for the signal to arrive in the middle of
                // one.
                const std::string bytes(32 << 20, 'x');
                for (;;) {
                    try {
                        SaveFileAtomically(file.string(), bytes);
                    } catch (const TRunError&) {
                        ::_exit(3);
                    }
                }
            }
            // The signal is sent once the saves are under way: while a named temporary
            // file is there, or once the first unnamed one has its name.
            bool seen = false;
            // Waits for at most 20000 rounds of 100 microseconds, two seconds of sleep and more in
            // practice, so a child that never saves cannot hang the test.
            for (int wait = 0; wait < 20000 && !seen; ++wait) {
                for (const auto& entry : fs::directory_iterator(scratch.Path())) {
                    const std::string name = entry.path().filename().string();
                    // An unnamed temporary file has no entry in the folder, so its presence cannot
                    // be seen. The first finished out.csv shows instead that the loop is running.
                    seen = seen || (named ? name.starts_with(".tarvik-") : name == "out.csv");
                }
                if (!seen)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            // Not an ASSERT: leaving here would skip the kill and the wait, and the child would go
            // on saving.
            EXPECT_TRUE(seen);
            ::kill(pid, signal);
            int status = 0;
            ::waitpid(pid, &status, 0);
            // An ordinary exit would hide from a calling shell that the program was interrupted,
            // so after its cleanup the process must still die by the signal.
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), signal);
            const std::vector<std::string> left = EntriesOf(scratch.Path());
            // An empty folder means the signal came before the first save was finished. The
            // message takes left.front() only when the check fails, and then the list is not
            // empty.
            EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"out.csv"}) << left.front();
        }
    }
}

// The heap that operator new hands out while a TPeakHeap is alive: its peak above
// what was held when it began.
std::atomic<bool> gCounting{false};
// Signed, because blocks made before counting began are subtracted when they are freed, so the sum
// can fall below zero.
std::atomic<std::int64_t> gHeld{0};
std::atomic<std::int64_t> gPeak{0};

// The counters are global, so one object at a time can measure: a second one would set the first
// one's figures back to zero. Allocations of other threads are counted too, hence the atomics.
class TPeakHeap {
public:
    TPeakHeap()
    {
        // The figures are reset before counting is switched on, so no allocation can be counted
        // and then wiped.
        gHeld = 0;
        gPeak = 0;
        gCounting = true;
    }
    ~TPeakHeap() { gCounting = false; }
    std::int64_t Peak() const { return gPeak; }
};

}  // namespace
}  // namespace tarvik

// Each block carries its size in front, so that a block freed while counting is told
// apart by its size alone (blocks made before counting began are counted out as well,
// which only lowers the peak).
void* operator new(std::size_t size)
{
    // The room in front is a whole max_align_t and not just a size_t, so the address handed out
    // keeps the alignment malloc gives. With a max_align_t of 16 bytes a request for 40 takes 56,
    // and the caller gets the address 16 bytes in.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr)
        throw std::bad_alloc();
    *block = size;
    if (tarvik::gCounting) {
        // The atomic += returns the new sum, so this thread compares the value it made itself and
        // not one that another thread changed afterwards.
        const std::int64_t held = tarvik::gHeld += static_cast<std::int64_t>(size);
        // Raises the peak without a lock. When another thread changes gPeak first, the failed
        // exchange loads the newer value into peak and the test runs again; the loop ends once the
        // peak is no lower than held. With a peak of 100 and 150 held, one successful exchange
        // makes it 150.
        for (std::int64_t peak = tarvik::gPeak; held > peak && !tarvik::gPeak.compare_exchange_weak(peak, held);) {
        }
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept
{
    // Deleting null is allowed and does nothing; without this test the code below would read in
    // front of address zero.
    if (pointer == nullptr)
        return;
    // Steps back by exactly what operator new added. The two have to change together, or both the
    // size and the pointer given to free would be wrong.
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    if (tarvik::gCounting)
        tarvik::gHeld -= static_cast<std::int64_t>(*block);
    // The block goes back with the address malloc returned, not the one the caller held.
    std::free(block);
}

// Every other plain form through the two above, so that no block comes from elsewhere
// (a sanitizer's runtime has its own).
void* operator new[](std::size_t size)
{
    // Takes the same header as a single object, so any of the deletes here can free it.
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // This form reports failure by returning null. It is noexcept, so letting bad_alloc out would
    // end the program.
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    // The size passed in is not needed: the header has it, and uses the same figure that was
    // added.
    operator delete(pointer);
}

void operator delete[](void* pointer) noexcept
{
    operator delete(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

// The language calls this form when a constructor throws after a nothrow new, so it must free the
// same kind of block.
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    operator delete(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    operator delete(pointer);
}

namespace tarvik {
namespace {

TEST(DiskFileSource, FindsANameInAnyCaseWithTheSameMemoryInAFolderOfTwentyOrOfThousandsOfEntries)
{
    std::vector<std::int64_t> peaks;
    // The names are of equal length in both folders, since 100000 + k has six digits for each k
    // here. At 37 characters they are too long for the buffer inside a usual std::string, so a
    // lookup that kept all 4000 would need well over 100000 bytes more.
    for (const int entries : {20, 4000}) {
        const TScratchFolder scratch("disk");
        for (int k = 0; k < entries; ++k)
            std::ofstream(scratch.Path() / ("an entry of the folder, number " + std::to_string(100000 + k)));
        // Stored in capitals and asked for in small letters, so the direct name misses where case
        // counts and the folder has to be walked.
        std::ofstream(scratch.Path() / "EQUIP97.TXT");
        const std::string folder = scratch.Path().string() + "/";
        TDiskFileSource files;
        std::string found;
        {
            // The block limits the count to Locate: the source and the paths are made before it,
            // and the vector's own growth comes after Peak has been read.
            const TPeakHeap heap;
            found = files.Locate(folder, "equip97.txt");
            peaks.push_back(heap.Peak());
        }
        EXPECT_EQ(found, folder + "EQUIP97.TXT");
    }
    // The limit is relative to the small folder, so it does not depend on how much a lookup takes
    // as such. The 64 bytes leave room for small differences, far less than one more buffer per
    // entry would need.
    EXPECT_LE(peaks[1], peaks[0] + 64) << "a folder of 20 entries: " << peaks[0] << " bytes at most";
}

TEST(RunChild, SaysWhyAProgramCouldNotStart)
{
    const TScratchFolder scratch("disk");
    std::ofstream(scratch.Path() / "not-a-program") << "text";
    const struct {
        std::string program;
        std::string why;
    } cases[] = {
        {(scratch.Path() / "missing").string(), "No such file or directory"},
        {(scratch.Path() / "not-a-program").string(), "Permission denied"},
    };
    for (const auto& c : cases) {
        try {
            testing::RunChild(c.program, {}, scratch.Path());
            // Records a failure and goes on, so that the other case is still tried.
            ADD_FAILURE() << c.program << " started";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("starting " + c.program + ": " + c.why), std::string::npos)
                << error.what();
        }
    }
}

// Whether the file system of `folder` makes unnamed files.
bool MakesUnnamedFiles(const fs::path& folder)
{
    // For an unnamed file the folder itself is opened. The file never gets a name and is gone once
    // it is closed, so the probe leaves nothing behind.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(SaveCleanup, EvenSigkillLeavesOnlyWholeFilesWhereTheFileSystemMakesUnnamedFiles)
{
    const TScratchFolder scratch("disk");
    // SIGKILL cannot be caught, so no cleanup code runs. What keeps the folder clean is that the
    // system drops an unnamed file with its last handle, and gives it a name only once it is
    // whole.
    const std::string bytes(8 << 20, 'x');
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Each save goes to a new name, so the files that were finished before the kill stay to be
        // checked.
        for (int k = 0;; ++k) {
            try {
                SaveFileAtomically((scratch.Path() / ("out" + std::to_string(k) + ".csv")).string(), bytes);
            } catch (const TRunError&) {
                ::_exit(3);
            }
        }
    }
    // Once out2.csv is there, at least one save has been completed, and the next is probably under
    // way.
    for (int wait = 0; wait < 20000 && !fs::exists(scratch.Path() / "out2.csv"); ++wait)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::size_t partial = 0;
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        if (!entry.path().filename().string().starts_with("out") || fs::file_size(entry.path()) != bytes.size())
            ++partial;
    // Where unnamed files are not to be had, a named temporary file may be left. The count is then
    // compared with itself and the check holds whatever was found.
    EXPECT_EQ(partial, MakesUnnamedFiles(scratch.Path()) ? 0u : partial) << "a temporary or cut file was left";
}

TEST(SaveFileAtomically, AReplacedFileKeepsItsOwnerGroupAndPermissionBits)
{
    const TScratchFolder scratch("disk");
    const fs::path file = scratch.Path() / "army.csv";
    PutFile(file.string(), "old");
    ::chmod(file.c_str(), 0640);
    // Another user's file, where the tests may give it one.
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    SaveFileAtomically(file.string(), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(ReadWholeFile(file), "new");
    // Another inode shows that a new file took the name. Its owner, group and mode would by
    // default be those of the saving process, so they must have been carried over from the old
    // file.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The mask takes off the bits for the file's type and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST(DiskFileSource, SaysAGameFolderThatCannotBeListedCannotBeListed)
{
    // As a user for whom permissions hold: the folder may be entered but not read.
    const TScratchFolder scratch("disk", testing::UnprivilegedRoot());
    ::chmod(scratch.Path().c_str(), 0755);
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    // With the small-letter name gone, the direct lookup misses and Locate has to list the folder.
    // Otherwise the missing read permission would go unnoticed.
    fs::rename(scratch.Path() / "equip97.txt", scratch.Path() / "EQUIP97.TXT");
    ::chmod(scratch.Path().c_str(), 0311);
    const std::function<void()> asUser = testing::AsUnprivilegedUser();
    ASSERT_TRUE(asUser) << "no unprivileged user";
    const std::string folder = scratch.Path().string() + "/SAVE/../";
    // The user is changed in a child, so the test process keeps its own rights for the steps after
    // it and for removing the folder.
    const int status = InChild([&] {
        asUser();
        TDiskFileSource files;
        const std::string cause = CauseOf([&] { files.Locate(folder, "equip97.txt"); });
        // The whole text is compared, including the folder in its unresolved form with "..". A
        // plain "not found" would send the user looking for a file that is there.
        return cause == folder + "equip97.txt: the folder " + folder + " cannot be listed: Permission denied" ? 0 : 1;
    });
    ::chmod(scratch.Path().c_str(), 0755);
    // The permissions are restored before this check, since an ASSERT that fails leaves the test
    // at once.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(MountHolding, IsTheDeepestMountAboveAPathTheLastMountedThereAndSaysWhetherItIsShared)
{
    // Two mounts stand on /dev/shm; the later line hides the earlier, and it carries no "shared:"
    // tag. Spaces are written as \040 in this format. "master:7" marks a mount that receives
    // changes but does not pass them on, so it does not count as shared.
    const std::string mountinfo =
        "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "30 22 0:27 / /dev/shm rw,relatime shared:5 - tmpfs tmpfs rw\n"
        "35 30 0:31 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "40 22 0:40 / /srv/my\\040games rw master:7 - tmpfs tmpfs rw\n"
        "41 22 0:41 / /dev/shmem rw shared:9 - tmpfs tmpfs rw\n";
    const struct {
        const char* path;
        const char* mount;
        bool shared;
    } cases[] = {
        {"/tmp/tarvik-x", "/", true},
        {"/dev/shm/tarvik-x", "/dev/shm", false},
        {"/dev/shm", "/dev/shm", false},
        {"/dev/shmem/x", "/dev/shmem", true},
        {"/srv/my games/x", "/srv/my games", false},
        {"/srv/my", "/", true},
    };
    for (const auto& c : cases) {
        const testing::TMountPoint holding = testing::MountHolding(c.path, mountinfo);
        EXPECT_EQ(holding.path, fs::path(c.mount)) << c.path;
        EXPECT_EQ(holding.shared, c.shared) << c.path;
    }
    // A chroot lists no mount above its root.
    EXPECT_EQ(testing::MountHolding("/tmp/x", "30 22 0:27 / /dev/shm rw - tmpfs tmpfs rw\n").path, fs::path());
}

TEST(DiskFileSource, ReadsAndSavesInAFolderDeeperThanTheLongestPathOneCallTakes)
{
    const TScratchFolder scratch("disk");
    std::string relative;
    // Each round adds 201 characters, so 22 rounds end at 4422, beyond the 4096 of PATH_MAX on
    // Linux.
    while (relative.size() < 4236)
        relative += std::string(200, 'd') + "/";
    // Made a step at a time: no single path here is longer than the system takes.
    const fs::path start = fs::current_path();
    fs::current_path(scratch.Path());
    for (std::size_t k = 0; k < relative.size() / 201; ++k) {
        fs::create_directory(std::string(200, 'd'));
        fs::current_path(std::string(200, 'd'));
    }
    // Written relative to the deepest folder, because its full path would be too long for a single
    // call.
    writer::TSmallGame::Make().Install().WriteTo(".");
    // The working folder belongs to the whole process. It is set back before the reads and saves,
    // which are to be given full paths.
    fs::current_path(start);
    const std::string save = scratch.Path().string() + "/" + relative + "SAVE/GAME01.SAV";
    ASSERT_GT(save.size(), static_cast<std::size_t>(PATH_MAX));
    const std::string report = ReportOf(save);
    EXPECT_NE(report.find("Current scenario: Opening Moves;"), std::string::npos);
    const std::string csv = scratch.Path().string() + "/" + relative + "army.csv";
    SaveFileAtomically(csv, report);
    // The first save creates the file and the second replaces it, each at a path that no single
    // call accepts.
    SaveFileAtomically(csv, report);
    TDiskFileSource files;
    std::vector<std::uint8_t> bytes;
    files.ReadAll(csv, bytes, 1 << 20);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), report);
    // A target one byte short of the longest path, whose temporary file's name beside
    // it would be longer: saved, and saved over.
    std::string folder = scratch.Path().string();
    // Goes down until the name that is left fits into 255 characters, the usual longest file name.
    // From a scratch path of 20 characters, 19 rounds lead to 3839 and leave 4095 - 3839 - 1 =
    // 255. The folders need not be made: they are the upper ones of the 22 made above.
    while (PATH_MAX - 1 - folder.size() - 1 > 255)
        folder += "/" + std::string(200, 'd');
    const std::string longest = folder + "/" + std::string(PATH_MAX - 1 - folder.size() - 1, 'n');
    // PATH_MAX counts the closing NUL, so 4095 characters are the longest path a call takes.
    ASSERT_EQ(longest.size(), static_cast<std::size_t>(PATH_MAX - 1));
    SaveFileAtomically(longest, "first");
    SaveFileAtomically(longest, "second");
    files.ReadAll(longest, bytes, 1 << 20);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    // Removed a step at a time as well.
    fs::current_path(scratch.Path());
    const std::string kept = fs::current_path().string();
    std::error_code ignored;
    // Works from the deepest level up: for k = 22 it goes down 21 folders and removes the last
    // with its content, then starts from the top again. Every path used stays short, and an error
    // at one level does not stop the others.
    for (std::size_t k = relative.size() / 201; k > 0; --k) {
        fs::current_path(kept);
        for (std::size_t j = 1; j < k; ++j)
            fs::current_path(std::string(200, 'd'));
        fs::remove_all(std::string(200, 'd'), ignored);
    }
    // Back to the starting folder, since the tests after this one share it and the scratch folder
    // is about to be removed.
    fs::current_path(start);
}
#endif

}  // namespace
}  // namespace tarvik
