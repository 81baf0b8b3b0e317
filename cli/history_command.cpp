#include "cli/history_command.h"

#include <optional>

#include "cli/console.h"
#include "cli/stdout_report.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "run/history.h"
#include "run/report_run.h"

namespace tarvik {

int RunHistoryCommand(const THistoryCommandLine& line, const std::function<int(const std::string&)>& usage)
{
    if (line.campaign)
        return usage("--history prints a table, not a campaign map: leave out --campaign and --svg");
    for (const std::string& path : line.paths)
        if (path.empty())
            return usage("a PATH is empty; each names a save or a folder of saves");
    if (line.csvGiven && line.csv.empty())
        return usage("--csv needs a file name");
    // A relative name that cannot be made full is kept: its save fails and says why.
    const std::optional<std::string> csvFile =
        line.csvGiven ? std::optional<std::string>(platform::AbsolutePath(line.csv)) : std::nullopt;
    const THistory history = ReadHistory(MakeSaveList(line.paths));
    int status = CountsOf(history).rows > 0 ? 0 : 1;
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
            status = 1;
        }
    }
    if (!out.Finish()) {
        console::WriteErrorLine(kReportNotWritten);
        console::WriteErrorLine(out.Reason());
        return 1;
    }
    return status;
}

}  // namespace tarvik
