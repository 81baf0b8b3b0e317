// --history: the table of many saves on stdout, and on request its CSV file and its
// chart's picture.
#include <optional>

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "cli/stdout_report.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "run/history.h"
#include "run/report_run.h"
#include "run/save_file.h"

namespace tarvik::cli {

// Reads every save that the paths name and prints the history, also saved as the CSV
// file and the chart's picture when asked (the chart of no save when none was read): 0
// when a save was read, else 1, and 1 when the CSV file or the picture could not be
// saved or stdout could not take the text.
int RunHistoryMode(const TCommandLine& line)
{
    const std::optional<std::string> csvFile =
        line.csvFile ? std::optional<std::string>(platform::AbsolutePath(*line.csvFile)) : std::nullopt;
    const std::optional<std::string> svgFile =
        line.svgFile ? std::optional<std::string>(platform::AbsolutePath(*line.svgFile)) : std::nullopt;
    const THistory history = ReadHistory(MakeSaveList(line.paths));
    int status = CountsOf(history).rows > 0 ? kExitDone : kExitFailed;
    // The text is UTF-8 already: its bytes go as they are, on a Windows console as its
    // characters, once the CSV file and the picture are saved.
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
    if (svgFile) {
        // The same bytes as the history window's Save Picture as SVG.
        try {
            SaveFileAtomically(*svgFile, HistoryChartSvg(history), history.filesRead);
        } catch (const TRunError& error) {
            console::WriteErrorLine(kPictureNotSaved);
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
