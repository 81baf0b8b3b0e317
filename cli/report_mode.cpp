// The report of one save: the run of the window's Load Saved Game, its question about
// the CSV file answered by --csv.
#include "cli/efile_run.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "run/report_run.h"

namespace tarvik::cli {

namespace {

int ExitStatusOf(TRunEnd end)
{
    switch (end) {
    case TRunEnd::Cancelled:
    case TRunEnd::NoCoreUnits:
    case TRunEnd::Reported:
        return kExitDone;
    case TRunEnd::Failed:
    case TRunEnd::CsvNotSaved:
        return kExitFailed;
    }
    return kExitFailed;
}

}  // namespace

int RunReportMode(const TCommandLine& line)
{
    return RunOnEFile(line, [](TRunTables& tables, TFileSource& files, const std::string&, TCommandFrontEnd& frontEnd) {
        return ExitStatusOf(RunReport(tables, files, frontEnd));
    });
}

}  // namespace tarvik::cli
