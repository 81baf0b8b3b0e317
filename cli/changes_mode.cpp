// --changes: what changed from the save OLD to the save NEW, on stdout.
#include <memory>

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "cli/stdout_report.h"
#include "run/changes.h"
#include "run/report_run.h"

namespace tarvik::cli {

// Compares the two saves and prints the text: 0 for it, 1 when either save failed (its
// message and cause on stderr, nothing on stdout) or stdout could not take the text.
int RunChangesMode(const TCommandLine& line)
{
    TDiskFileSource files;
    auto tables = std::make_unique<TRunTables>();
    const TChangesRun run = RunChanges(*tables, files, line.paths.at(0), line.paths.at(1));
    if (!run.ok) {
        console::WriteErrorLine(kCheckYourEFile);
        console::WriteErrorLine(run.cause);
        return kExitFailed;
    }
    // The text is UTF-8 already, as the history's: its bytes go as they are, on a Windows
    // console as its characters.
    TStdoutReport out(TReportForm{}, console::StdoutIsWindowsConsole());
    out.Hold(run.text);
    if (!out.Finish()) {
        console::WriteErrorLine(kReportNotWritten);
        console::WriteErrorLine(out.Reason());
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace tarvik::cli
