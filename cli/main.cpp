// tarvik-report: the report run without a window. The report's bytes go to stdout, the
// messages to stderr; --csv answers the export's question with Yes and that file.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/process_heap.h"
#include "gamefiles/file_source.h"
#include "run/campaign_run.h"
#include "run/report_run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace tarvik;

constexpr int kExitReport = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class THeadlessWindow final : public TWindowOps {
public:
    THeadlessWindow(std::string efile, TReportOptions options, std::optional<std::string> csvFile)
        : efile_(std::move(efile)), options_(options), csvFile_(std::move(csvFile))
    {
    }

    std::optional<std::string> ChooseEFile() override { return efile_; }
    TReportOptions ReadOptions() override { return options_; }
    void ShowText(std::string_view) override {}
    // The headless clipboard is stdout: the report's exact bytes, nothing else.
    void CopyToClipboard(std::string_view text) override
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    bool AskYesNo(std::string_view) override { return csvFile_.has_value(); }
    std::optional<std::string> ChooseCsvFile() override { return csvFile_; }
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) override
    {
        if (kind == TMessageKind::Information) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputs("\r\n", stdout);
            std::fflush(stdout);
            return;
        }
        std::cerr << text << '\n';
        if (!detail.empty())
            std::cerr << detail << '\n';
    }

private:
    std::string efile_;
    TReportOptions options_;
    std::optional<std::string> csvFile_;
};

// The open dialog gives full paths; a relative one is taken from the current folder.
std::string FullPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : full.string();
}

// --campaign: the map instead of the report, through the same stdout and stderr; nothing
// is written before the whole map is known.
int PrintCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efile, TWindowOps& out)
{
    const TCampaignMapRun run = RunCampaignMap(tables, files, efile);
    if (!run.ok) {
        out.ShowMessage(TMessageKind::Error, kCheckYourEFile, run.cause);
        return kExitFailed;
    }
    out.CopyToClipboard(run.text);
    return kExitReport;
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareProcessHeap();
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    CLI::App app{"Writes the report of a saved game (an e-file), or its campaign map, to stdout.", "tarvik-report"};
    TReportOptions options;
    std::string efile;
    std::string csv;
    app.add_flag("--name", options.showName, "each unit line carries the unit's own name");
    app.add_flag("--nation", options.showNation, "each unit line carries the unit's nation");
    app.add_flag("--overstr", options.showOverstr, "each unit line carries the over-strength column");
    app.add_flag("--killed", options.showKilled, "each unit line carries the kill count");
    app.add_flag("--ezboard", options.ezboard, "class headers are wrapped in [u] and [/u]");
    bool campaign = false;
    app.add_flag("--campaign", campaign,
                 "print the campaign map instead of the report: every scenario ahead, where each outcome "
                 "leads and what it pays");
    app.add_option("--csv", csv, "also save the report as a CSV file")->type_name("FILE");
    app.add_option("EFILE", efile, "the saved game, in a folder of the game's installation")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tarvik-report: " << error.what() << '\n' << app.help();
        return kExitUsage;
    }

    std::optional<std::string> csvFile;
    if (app.count("--csv") > 0) {
        if (csv.empty()) {
            std::cerr << "tarvik-report: --csv needs a file name\n" << app.help();
            return kExitUsage;
        }
        csvFile = FullPath(csv);
    }
    if (campaign && csvFile) {
        std::cerr << "tarvik-report: --campaign prints the map, which has no CSV file: leave out --csv\n" << app.help();
        return kExitUsage;
    }
    THeadlessWindow window(FullPath(efile), options, csvFile);
    TDiskFileSource files;
    auto tables = std::make_unique<TRunTables>();
    if (campaign)
        return PrintCampaignMap(*tables, files, FullPath(efile), window);
    switch (RunReport(*tables, files, window)) {
    case TRunEnd::Cancelled:
    case TRunEnd::NoCoreUnits:
    case TRunEnd::Reported:
        return kExitReport;
    case TRunEnd::Failed:
    case TRunEnd::CsvNotSaved:
        return kExitFailed;
    }
    return kExitFailed;
}
