// Reading a game: a save and the campaign file it names, the installation's equipment
// database, and the report built from them, as every run reads them (the report run,
// the campaign map, the history and the changes between two saves).
#pragma once

#include <string>

#include "gamefiles/file_source.h"
#include "report/report_options.h"
#include "report/roster.h"
#include "run/run_tables.h"

namespace tarvik {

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

}  // namespace tarvik
