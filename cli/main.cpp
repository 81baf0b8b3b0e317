// tarvik-report: the report run without a window. The report's bytes go to stdout, the
// messages to stderr; --csv answers the export's question with Yes and that file.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <CLI/CLI.hpp>

#include "cli/console.h"
#include "cli/history_command.h"
#include "cli/stdout_report.h"
#include "gamefiles/file_source.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_file.h"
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
    // The command hands the report out on stdout: its exact bytes, nothing else, once
    // every file is saved.
    void DeliverReport(std::string_view text) override { out_.Hold(text); }
    bool AskSaveAsCsv(std::string_view) override { return csvFile_.has_value(); }
    std::optional<std::string> ChooseCsvFile() override { return csvFile_; }
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) override
    {
        if (kind == TMessageKind::Information) {
            out_.Hold(std::string(text) + "\r\n");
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

// --campaign: the map instead of the report, through the same stdout and stderr; nothing
// is written before the whole map is known.
// With --svg, the map's picture is saved too; the map's text reaches stdout afterwards,
// also when the picture could not be saved.
int PrintCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efile,
                     const std::optional<std::string>& svgFile, TRunFrontEnd& frontEnd)
{
    const TCampaignMapRun run = RunCampaignMap(tables, files, efile);
    if (!run.ok) {
        frontEnd.ShowMessage(TMessageKind::Error, kCheckYourEFile, run.cause);
        return kExitFailed;
    }
    // The map is what --campaign reports.
    frontEnd.DeliverReport(run.text);
    if (!svgFile)
        return kExitReport;
    try {
        SaveFileAtomically(*svgFile, CampaignMapSvg(run.map), run.filesRead);
    } catch (const TRunError& error) {
        frontEnd.ShowMessage(TMessageKind::Error, kPictureNotSaved, error.Cause());
        return kExitFailed;
    }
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

// The help, at most kHelpWidth columns wide: CLI11 does not wrap, so this formatter does,
// at spaces. An option's help is one plain sentence; the footer is a list of paragraphs,
// one a line, a line that starts with a space kept as it is (an example).
constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kOptionColumn = 18;

// `words` broken into lines of at most `width` columns at the spaces that `breakable`
// allows, every line after the first starting with `indent`.
std::string Wrapped(std::string_view words, std::size_t width, std::string_view indent = {},
                    bool (*breakable)(std::string_view, std::size_t) = nullptr)
{
    std::string out;
    std::size_t lineStart = 0;  // in out
    std::size_t lastBreak = 0;  // in out: the space where the line may end, 0 when none yet
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == ' ' && (breakable == nullptr || breakable(words, i)))
            lastBreak = out.size();
        out += words[i];
        if (out.size() - lineStart > width && lastBreak > lineStart) {
            out.replace(lastBreak, 1, "\n" + std::string(indent));
            lineStart = lastBreak + 1;
            lastBreak = 0;
        }
    }
    return out;
}

// A usage form breaks only between its bracketed parts.
bool OutsideBrackets(std::string_view form, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = 0; i < at; ++i)
        depth += form[i] == '[' ? 1 : form[i] == ']' ? -1 : 0;
    return depth == 0;
}

class THelpFormatter final : public CLI::Formatter {
public:
    explicit THelpFormatter(std::vector<std::string> usageForms) : usageForms_(std::move(usageForms))
    {
        column_width(kOptionColumn);
    }

    std::string make_description(const CLI::App* app) const override
    {
        return Wrapped(app->get_description(), kHelpWidth) + "\n";
    }

    std::string make_usage(const CLI::App*, std::string) const override
    {
        std::string out;
        for (std::size_t i = 0; i < usageForms_.size(); ++i) {
            const std::string_view lead = i == 0 ? "Usage: " : "       ";
            const std::string indent(lead.size() + usageForms_[i].find(' ') + 1, ' ');
            out += Wrapped(std::string(lead) + usageForms_[i], kHelpWidth, indent, OutsideBrackets) + "\n";
        }
        return out;
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        return Wrapped(option->get_description(), kHelpWidth - kOptionColumn);
    }

    std::string make_footer(const CLI::App* app) const override
    {
        std::string out;
        std::istringstream paragraphs(app->get_footer());
        for (std::string paragraph; std::getline(paragraphs, paragraph);)
            out += (paragraph.starts_with(' ') ? paragraph : Wrapped(paragraph, kHelpWidth)) + "\n";
        return out;
    }

private:
    std::vector<std::string> usageForms_;
};

// --help and --version: their text goes to stdout, checked as the report is; when stdout
// does not take it the status is 1, with no message (there is nowhere useful to say it).
int PrintHelpOrVersion(const CLI::App& app, const CLI::Success& which)
{
    std::ostringstream text;
    const int status = app.exit(which, text, text);
    TStdoutReport out(console::StdoutForm(false), console::StdoutIsWindowsConsole());
    out.Write(text.str());
    return out.Finish() ? status : kExitFailed;
}

// The whole command; ReportMain adds the guard that no exception leaves it.
int ReportCommand(int argc, char** argv)
{
    platform::InstallSaveCleanup();
    CLI::App app{"Writes the report of a saved game (an e-file), or its campaign map, to stdout.", "tarvik-report"};
    app.formatter(std::make_shared<THelpFormatter>(std::vector<std::string>{
        "tarvik-report [--name] [--nation] [--overstr] [--killed] [--ezboard] [--csv FILE] [--utf8] EFILE",
        "tarvik-report --campaign [--utf8] EFILE",
        "tarvik-report --history [--csv FILE] PATH...",
    }));
    // An option is one add_ line with a plain sentence (the formatter wraps it), and its
    // place in the usage form above that takes it.
    TReportOptions options;
    std::string efile;
    std::string csv;
    bool utf8 = false;
    app.add_flag("--name", options.showName, "each unit line carries the unit's own name");
    app.add_flag("--nation", options.showNation, "each unit line carries the unit's nation");
    app.add_flag("--overstr", options.showOverstr, "each unit line carries the over-strength column");
    app.add_flag("--killed", options.showKilled, "each unit line carries the kill count");
    app.add_flag("--ezboard", options.ezboard, "class headers are wrapped in [u] and [/u]");
    bool campaign = false;
    app.add_flag("--campaign", campaign,
                 "print the campaign map instead of the report: every scenario ahead, where each outcome "
                 "leads and what it pays; the unit-line options change nothing, and --csv is refused with it");
    app.add_option("--csv", csv, "also save the report as a CSV file, its bytes never converted")->type_name("FILE");
    std::string svg;
    app.add_option("--svg", svg, "with --campaign: also save the picture as SVG")->type_name("FILE");
    app.add_flag("--utf8", utf8, "convert the report (or the map) to UTF-8 for a pipe or a file too");
    app.add_option("EFILE", efile, "the saved game, in a folder of the game's installation (such as SAVE)")
        ->required()
        ->type_name("");
    bool history = false;
    std::vector<std::string> morePaths;
    app.add_flag("--history", history,
                 "print one table of many saves instead: each PATH a save or a folder of saves; the report "
                 "options change nothing, and --campaign is refused with it");
    app.add_option("PATH", morePaths, "with --history: the saves, or folders of saves, after the first")->type_name("");
    app.set_help_flag("-h,--help", "print this help and end");
    app.set_version_flag("--version", "tarvik-report " TARVIK_VERSION, "print the name and version and end");
    app.footer(
        "The report is the game's own text, Windows-1252, each line ended by CR LF, as forum posts take "
        "it; to a pipe or a file its bytes go unchanged. A terminal whose character set is UTF-8 (the "
        "first of LC_ALL, LC_CTYPE and LANG that is set) and a Windows console show it converted, each "
        "control character but CR and LF as U+FFFD; --utf8 converts it for a pipe or a file too. The CSV "
        "file is never converted.\n"
        "\n"
        "The game's files are looked up from the folder of EFILE: equip97.eqp, equip97.txt and gui97.txt "
        "in the folder above it, the campaign file and the scenario texts in that folder's SCENARIO "
        "folder. Names that differ only in upper and lower case are found too.\n"
        "\n"
        "The game keeps its saves in the SAVE folder of its installation. A game run under Wine has its "
        "installation under ~/.wine/drive_c/, or under the drive_c folder of a Steam or other prefix "
        "(such as ~/.local/share/Steam/steamapps/compatdata/ID/pfx/drive_c/).\n"
        "\n"
        "Example:\n"
        "  tarvik-report --name --killed --csv army.csv ~/Games/Campaign/SAVE/GAME01.SAV\n"
        "\n"
        "Exit status: 0 for a report, a campaign map or \"No core units\"; 1 when the run failed, the CSV "
        "file could not be saved or the report could not be written to stdout; 2 for a wrong command "
        "line. With --history: 0 when a save was read, else 1.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpOrVersion) {
        return PrintHelpOrVersion(app, helpOrVersion);
    } catch (const CLI::ParseError& error) {
        // The reason may quote an argument: shown as paths are.
        console::WriteErrorLine("tarvik-report: " + std::string(error.what()));
        std::cerr << app.help();
        return kExitUsage;
    }

    if (history) {
        morePaths.insert(morePaths.begin(), efile);
        return RunHistoryCommand({morePaths, campaign || app.count("--svg") > 0, app.count("--csv") > 0, csv},
                                 [&app](const std::string& why) {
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
        csvFile = platform::AbsolutePath(csv, &csvWhyNot);
    }
    if (campaign && csvFile) {
        std::cerr << "tarvik-report: --campaign prints the map, which has no CSV file: leave out --csv\n" << app.help();
        return kExitUsage;
    }
    std::optional<std::string> svgFile;
    if (app.count("--svg") > 0) {
        if (!campaign || svg.empty()) {
            std::cerr << "tarvik-report: --svg needs --campaign and a file name\n" << app.help();
            return kExitUsage;
        }
        std::string svgWhyNot;
        svgFile = platform::AbsolutePath(svg, &svgWhyNot);
    }
    std::string efileWhyNot;
    const std::string efilePath = platform::AbsolutePath(efile, &efileWhyNot);
    if (!efileWhyNot.empty()) {
        // Taken from the root instead, the game's folder would be /../: the run fails.
        console::WriteErrorLine(kCheckYourEFile);
        console::WriteErrorLine(CurrentFolderUnreadable(efile, efileWhyNot));
        return kExitFailed;
    }
    TStdoutReport out(console::StdoutForm(utf8), console::StdoutIsWindowsConsole());
    TCommandFrontEnd frontEnd(efilePath, options, csvFile, out);
    TDiskFileSource files;
    auto tables = std::make_unique<TRunTables>();
    // Every file the command saves is saved in here; stdout gets what the run handed out
    // only after, in Finish below.
    const int status = campaign ? PrintCampaignMap(*tables, files, efilePath, svgFile, frontEnd)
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
        console::WriteErrorLine("tarvik-report: " + std::string(error.what()));
    } catch (...) {
        std::fputs("tarvik-report: an unexpected failure\n", stderr);
    }
    return kExitFailed;
}

#ifdef _WIN32

int wmain(int argc, wchar_t** argv)
{
    // The report's bytes go to stdout as they are: no CR put before each LF. A process
    // started without stdout has none to set.
    if (_fileno(stdout) >= 0)
        _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> arguments;
    std::vector<char*> pointers;
    try {
        for (int i = 0; i < argc; ++i)
            arguments.push_back(tarvik::platform::WideToUtf8(argv[i]));
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
    } catch (const std::exception&) {
        std::fputs("tarvik-report: not enough memory\n", stderr);
        return 1;
    }
    return ReportMain(argc, pointers.data());
}

#else

int main(int argc, char** argv)
{
    return ReportMain(argc, argv);
}

#endif
