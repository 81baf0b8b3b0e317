#include "cli/report_main.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "cli/no_memory.h"
#include "cli/stdout_report.h"
#include "cli/usage.h"
#include "platform/files.h"
#include "tarvik_version.h"

namespace tarvik::cli {

namespace {

// --help and --version: their text goes to stdout, checked as the report is; when stdout
// does not take it the status is 1, with no message (there is nowhere useful to say it).
int PrintToStdout(const std::string& text)
{
    TStdoutReport out(console::StdoutForm(false), console::StdoutIsWindowsConsole());
    out.Write(text);
    return out.Finish() ? kExitDone : kExitFailed;
}

// The whole command; ReportMain adds the guard that no exception leaves it.
int ReportCommand(int argc, char** argv)
{
    const TParsed parsed = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // The handlers that remove a save's temporary file, only where a file is to be saved:
    // a run that saves none is spared setting up a dozen signals.
    if (parsed.kind == TParsed::TKind::Run && (parsed.line.csvFile || parsed.line.svgFile))
        platform::InstallSaveCleanup();
    else
        platform::IgnoreFileSizeSignal();
    switch (parsed.kind) {
    case TParsed::TKind::Help:
        return PrintToStdout(HelpText());
    case TParsed::TKind::Version:
        return PrintToStdout(std::string(kProgram) + " " TARVIK_VERSION "\n");
    case TParsed::TKind::Wrong:
        // The reason may quote an argument: shown as paths are.
        console::WriteErrorLine(std::string(kProgram) + ": " + parsed.why);
        std::cerr << HelpText();
        return kExitUsage;
    case TParsed::TKind::Run:
        break;
    }
    return RunMode(parsed.line);
}

}  // namespace

int RunMode(const TCommandLine& line)
{
    switch (line.mode) {
    case TMode::Report:
        return RunReportMode(line);
    case TMode::Campaign:
        return RunCampaignMode(line);
    case TMode::History:
        return RunHistoryMode(line);
    case TMode::Changes:
        return RunChangesMode(line);
    }
    return kExitFailed;
}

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
        std::fputs(kNotEnoughMemoryLine, stderr);
    } catch (const std::exception& error) {
        console::WriteErrorLine(std::string(kProgram) + ": " + error.what());
    } catch (...) {
        std::fputs("tarvik-report: an unexpected failure\n", stderr);
    }
    return kExitFailed;
}

}  // namespace tarvik::cli
