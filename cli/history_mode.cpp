// --history: the table of many saves on stdout, and on request its CSV file.
#include <optional>

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "cli/stdout_report.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "run/history.h"
#include "run/report_run.h"

namespace tarvik::cli {

// Reads every save that the paths name and prints the history, also saved as the CSV
// file when asked: 0 when a save was read, else 1, and 1 when the CSV file could not be
// saved or stdout could not take the text.
int RunHistoryMode(const TCommandLine& line)
{
    const std::optional<std::string> csvFile =
        line.csvFile ? std::optional<std::string>(platform::AbsolutePath(*line.csvFile)) : std::nullopt;
    const THistory history = ReadHistory(MakeSaveList(line.paths));
    int status = CountsOf(history).rows > 0 ? kExitDone : kExitFailed;
    // The text is UTF-8 already: its bytes go as they are, on a Windows console as its
    // characters, once the CSV file is saved.
    TStdoutReport out(TReportForm{}, console::StdoutIsWindowsConsole());
    out.Hold(HistoryText(history));
    if (csvFile) {
        try {
            SaveHistoryCsv(*csvFile, history);
        } catch (const TRunError& error) {
            console::WriteErrorLine(kCsvNotSaved);
            console::WriteErrorLine(error.Cause());
            status = kExitFailed;
        }
    }
    if (!out.Finish()) {
        console::WriteErrorLine(kReportNotWritten);
        console::WriteErrorLine(out.Reason());
        return kExitFailed;
    }
    return status;
}

}  // namespace tarvik::cli
