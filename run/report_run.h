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

// Reads the e-file at `efilePath` and then the campaign file it names from the SCENARIO
// folder of `gameFolder`, checked as every run checks them. Throws TRunError.
void ReadEFileAndCampaign(TRunTables& tables, TFileSource& files, const std::string& efilePath,
                          const std::string& gameFolder);

// Reads the game's files for `efilePath` and builds the report into tables.report.
// Returns false when no core unit is listed (the report is then empty); `figures`, when
// given, receives what the roster added up to. Throws TRunError, or std::exception for
// any other failure.
bool BuildReport(TRunTables& tables, TFileSource& files, const std::string& efilePath, const TReportOptions& options,
                 TRosterFigures* figures = nullptr);

// BuildReport in its two steps, for reports of many saves of one installation: after
// files.CheckOpens of the save, the equipment database of `gameFolder` (GameFolderOf the
// e-file) loaded into the tables, then the report of an e-file of that folder built on
// the database already there.
void LoadGameDatabase(TRunTables& tables, TFileSource& files, const std::string& gameFolder);
bool BuildReportOnDatabase(TRunTables& tables, TFileSource& files, const std::string& efilePath,
                           const TReportOptions& options, TRosterFigures* figures = nullptr);

// The cause for an e-file named by a relative path when the current folder, which it is
// relative to, cannot be read (`whyNot` is the system's reason).
std::string CurrentFolderUnreadable(const std::string& efile, const std::string& whyNot);

// One whole run through the front end: the window, or the command.
TRunEnd RunReport(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd);
// The same on `efilePath`, given in place of the front end's choice (a file dropped onto
// the window, or named on its command line).
TRunEnd RunReportOn(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd, const std::string& efilePath);

}  // namespace tarvik
