// The folder rule for the e-file's path in both styles, and the disk layer on the system
// the tests run on: reading a game through TDiskFileSource and saving a CSV file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "run/csv_export.h"
#include "run/report_run.h"
#include "tests/writer/game_writer.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

TEST(FolderOf, TakesTheWindowsFolderUpToTheLastBackslashSlashOrColon)
{
    struct TCase {
        std::string path;
        std::string folder;
    };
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

TEST(GameFolderOf, PutsBackslashDotDotBackslashAfterTheFolderAndLeavesItUnresolved)
{
    EXPECT_EQ(GameFolderOf("C:\\Game\\Save\\x.sav", TPathStyle::Windows), "C:\\Game\\Save\\..\\");
    EXPECT_EQ(GameFolderOf("C:\\x.sav", TPathStyle::Windows), "C:\\\\..\\");
    EXPECT_EQ(GameFolderOf("C:/Game/Save/x.sav", TPathStyle::Windows), "C:/Game/Save\\..\\");
    EXPECT_EQ(GameFolderOf("/game/SAVE/x.sav", TPathStyle::Posix), "/game/SAVE/../");
    EXPECT_EQ(GameFolderOf("/x.sav", TPathStyle::Posix), "//../");
}

class TScratch {
public:
    TScratch()
    {
        path_ = fs::temp_directory_path() /
                ("tarvik-disk-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~TScratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    const TScratch scratch;
    writer::TSmallGame::Make().Install().WriteTo(scratch.Path());
    const std::string native = (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string();
    const std::string report = ReportOf(native);
    EXPECT_NE(report.find("Current scenario: Opening Moves;"), std::string::npos);
    std::string forward = native;
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(ReportOf(forward), report);
}

TEST(DiskFileSource, FailsOnAFolderInPlaceOfAGameFileNamingIt)
{
    const TScratch scratch;
    writer::TInstallation installation = writer::TSmallGame::Make().Install();
    installation.files.erase("equip97.eqp");
    installation.WriteTo(scratch.Path());
    fs::create_directories(scratch.Path() / "equip97.eqp");
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    try {
        BuildReport(*tables, files, (scratch.Path() / "SAVE" / "GAME01.SAV").make_preferred().string(), {});
        FAIL() << "a folder was read as equip97.eqp";
    } catch (const TRunError& error) {
        EXPECT_NE(error.File().find("equip97.eqp"), std::string::npos) << error.Cause();
    }
}

TEST(SaveFileAtomically, CreatesAFileThenReplacesItWithTheExactBytes)
{
    const TScratch scratch;
    const std::string path = (scratch.Path() / "report.csv").make_preferred().string();
    SaveFileAtomically(path, "a,b\r\nc\r\n");
    EXPECT_EQ(ReadFile(path), "a,b\r\nc\r\n");
    SaveFileAtomically(path, std::string("x\0y\n", 4));
    EXPECT_EQ(ReadFile(path), std::string("x\0y\n", 4));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST(SaveFileAtomically, FailsOnAFolderAndLeavesItAsItWas)
{
    const TScratch scratch;
    fs::create_directories(scratch.Path() / "taken");
    const std::string path = (scratch.Path() / "taken").make_preferred().string();
    EXPECT_THROW(SaveFileAtomically(path, "a\r\n"), TRunError);
    EXPECT_TRUE(fs::is_directory(scratch.Path() / "taken"));
    EXPECT_TRUE(fs::is_empty(scratch.Path() / "taken"));
}

}  // namespace
}  // namespace tarvik
