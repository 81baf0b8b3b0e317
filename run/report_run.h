// The report run: one press of the button, from the open dialog to the export, inside
// one failure scope.
#pragma once

#include <exception>
#include <string>

#include "gamefiles/file_source.h"
#include "run/front_end.h"
#include "run/messages.h"
#include "run/run_tables.h"

namespace tarvik {

enum class TRunEnd {
    Cancelled,    // the open dialog was cancelled; nothing changed
    NoCoreUnits,  // the e-file lists no core unit
    Reported,     // the report was built and exported
    Failed,       // "Error! Check your e-file!"
    CsvNotSaved,  // the report stands, but the CSV file could not be saved
};

// Whether a run that ended so made a report (one whose CSV file could not be saved too).
constexpr bool MadeAReport(TRunEnd end)
{
    return end == TRunEnd::Reported || end == TRunEnd::CsvNotSaved;
}

// One whole run through the front end: the window, or the command.
TRunEnd RunReport(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd);
// The same on `efilePath`, given in place of the front end's choice (a file dropped onto
// the window, or named on its command line).
TRunEnd RunReportOn(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd, const std::string& efilePath);

}  // namespace tarvik
