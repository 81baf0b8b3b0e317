// tarvik-report: the report run without a window. The report's bytes go to stdout, the
// messages to stderr; --csv answers the export's question with Yes and that file.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/console.h"
#include "cli/history_command.h"
#include "cli/stdout_report.h"
#include "gamefiles/file_source.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "tarvik_version.h"

namespace {

using namespace tarvik;

constexpr int kExitReport = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class TCommandFrontEnd final : public TRunFrontEnd {
public:
    TCommandFrontEnd(std::string efile, TReportOptions options, std::optional<std::string> csvFile, TStdoutReport& out)
        : efile_(std::move(efile)), options_(options), csvFile_(std::move(csvFile)), out_(out)
    {
    }

    std::optional<std::string> ChooseEFile() override { return efile_; }
    TReportOptions ChosenOptions() override { return options_; }
    void ShowText(std::string_view) override {}
    // The command hands the report out on stdout: its exact bytes, nothing else.
    void DeliverReport(std::string_view text) override { out_.Write(text); }
    bool AskSaveAsCsv(std::string_view) override { return csvFile_.has_value(); }
    std::optional<std::string> ChooseCsvFile() override { return csvFile_; }
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) override
    {
        if (kind == TMessageKind::Information) {
            out_.Write(std::string(text) + "\r\n");
            return;
        }
        console::WriteErrorLine(text);
        if (!detail.empty())
            console::WriteErrorLine(detail);
    }

private:
    std::string efile_;
    TReportOptions options_;
    std::optional<std::string> csvFile_;
    TStdoutReport& out_;
};

// The open dialog gives full paths; a relative one is taken from the current folder. When
// that folder cannot be read (it was deleted), `whyNot` says why and the path is kept as given.
std::string FullPath(const std::string& path, std::string& whyNot)
{
    return platform::AbsolutePath(path, &whyNot);
}

// --campaign: the map instead of the report, through the same stdout and stderr; nothing
// is written before the whole map is known.
int PrintCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efile, TRunFrontEnd& frontEnd)
{
    const TCampaignMapRun run = RunCampaignMap(tables, files, efile);
    if (!run.ok) {
        frontEnd.ShowMessage(TMessageKind::Error, kCheckYourEFile, run.cause);
        return kExitFailed;
    }
    // The map is what --campaign reports.
    frontEnd.DeliverReport(run.text);
    return kExitReport;
}

int ExitStatusOf(TRunEnd end)
{
    switch (end) {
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

// The whole command; ReportMain adds the guard that no exception leaves it.
int ReportCommand(int argc, char** argv)
{
    platform::InstallSaveCleanup();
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
    bool history = false;
    std::vector<std::string> morePaths;
    app.add_flag("--history", history, "print a table of many saves or folders of saves");
    app.add_option("PATH", morePaths, "with --history: more saves or folders");
    app.set_help_flag("-h,--help", "print this help and end");
    app.set_version_flag("--version", "tarvik-report " TARVIK_VERSION, "print the name and version and end");
    app.footer(
        "The game's files are looked up from the folder of EFILE: equip97.eqp, equip97.txt and\n"
        "gui97.txt in the folder above it, the campaign file and the scenario texts in that\n"
        "folder's SCENARIO folder. Names that differ only in upper and lower case are found too.\n"
        "\n"
        "Exit status: 0 for a report, a campaign map or \"No core units\"; 1 when the run failed, the\n"
        "CSV file could not be saved or the report could not be written to stdout,\n"
        "2 for a wrong command line.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpOrVersion) {
        return app.exit(helpOrVersion);
    } catch (const CLI::ParseError& error) {
        // The reason may quote an argument: shown as paths are.
        console::WriteErrorLine("tarvik-report: " + std::string(error.what()));
        std::cerr << app.help();
        return kExitUsage;
    }

    if (history) {
        morePaths.insert(morePaths.begin(), efile);
        return RunHistoryCommand({morePaths, campaign, app.count("--csv") > 0, csv}, [&app](const std::string& why) {
            std::cerr << "tarvik-report: " << why << '\n' << app.help();
            return kExitUsage;
        });
    }
    if (!morePaths.empty()) {
        std::cerr << "tarvik-report: one EFILE only; --history takes several saves\n" << app.help();
        return kExitUsage;
    }

    if (efile.empty()) {
        std::cerr << "tarvik-report: EFILE is empty; it names the saved game\n" << app.help();
        return kExitUsage;
    }

    std::optional<std::string> csvFile;
    if (app.count("--csv") > 0) {
        if (csv.empty()) {
            std::cerr << "tarvik-report: --csv needs a file name\n" << app.help();
            return kExitUsage;
        }
        // A relative name that cannot be made full is kept: its save fails and says why.
        std::string csvWhyNot;
        csvFile = FullPath(csv, csvWhyNot);
    }
    if (campaign && csvFile) {
        std::cerr << "tarvik-report: --campaign prints the map, which has no CSV file: leave out --csv\n" << app.help();
        return kExitUsage;
    }
    std::string efileWhyNot;
    const std::string efilePath = FullPath(efile, efileWhyNot);
    if (!efileWhyNot.empty()) {
        // Taken from the root instead, the game's folder would be /../: the run fails.
        console::WriteErrorLine(kCheckYourEFile);
        console::WriteErrorLine(CurrentFolderUnreadable(efile, efileWhyNot));
        return kExitFailed;
    }
    TStdoutReport out;
    TCommandFrontEnd frontEnd(efilePath, options, csvFile, out);
    TDiskFileSource files;
    auto tables = std::make_unique<TRunTables>();
    const int status = campaign ? PrintCampaignMap(*tables, files, efilePath, frontEnd)
                                : ExitStatusOf(RunReport(*tables, files, frontEnd));
    if (!out.Finish()) {
        frontEnd.ShowMessage(TMessageKind::Error, kReportNotWritten, out.Reason());
        return kExitFailed;
    }
    return status;
}

}  // namespace

int ReportMain(int argc, char** argv)
{
    // Before anything is opened: a closed stdout must stay one that fails every write.
    if (!FillClosedStandardDescriptors()) {
        std::fputs("tarvik-report: the standard input, output and error cannot be set up\n", stderr);
        return kExitFailed;
    }
    // No exception leaves main: the run catches its own, so only a failure around it
    // (such as no room for the run's tables) arrives here.
    try {
        return ReportCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tarvik-report: not enough memory\n", stderr);
    } catch (const std::exception& error) {
        std::fputs("tarvik-report: ", stderr);
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
    } catch (...) {
        std::fputs("tarvik-report: an unexpected failure\n", stderr);
    }
    return kExitFailed;
}
