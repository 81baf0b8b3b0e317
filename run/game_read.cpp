#include "run/game_read.h"

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "report/outcomes.h"
#include "report/summary.h"

namespace tarvik {

void ReadEFileAndCampaign(TRunTables& tables, TFileSource& files, const std::string& efilePath,
                          const std::string& gameFolder)
{
    files.NoteGameFolder(gameFolder);
    ReadEFile(tables.efile, files, efilePath);
    const std::string scenarioFolder = files.Locate(gameFolder, "SCENARIO") + FolderSeparator();
    FailIfEndedBeforeCampaignFileName(tables.efile);
    ReadCampaignFile(tables.campaign, files, scenarioFolder, tables.efile.CampaignFile(), efilePath);
}

void LoadGameDatabase(TRunTables& tables, TFileSource& files, const std::string& gameFolder)
{
    tables.equipment.Clear();
    LoadEquipmentDatabase(tables.equipment, files, gameFolder);
}

bool BuildReportOnDatabase(TRunTables& tables, TFileSource& files, const std::string& efilePath,
                           const TReportOptions& options, TRosterFigures* figures)
{
    tables.scenarioText.Clear();
    tables.campaign.Clear();
    tables.report.Clear();
    ReadEFileAndCampaign(tables, files, efilePath, GameFolderOf(efilePath));
    const TUnitOrder order = OrderUnits(tables.efile, tables.equipment.table, tables.orderScratch);
    // The roster is built first, so that its lookups fail before any scenario text is
    // read; then the report is written from its first line to its last.
    const TRosterFigures roster = BuildRoster(tables.roster, options, tables.efile, order, tables.equipment);
    if (figures != nullptr)
        *figures = roster;
    if (roster.coreUnits == 0)
        return false;
    TReportLines& report = tables.report;
    AddScenarioLine(report, tables.efile);
    AddArmyLine(report, roster.armyValue, tables.efile);
    AddOutcomeLines(report, tables.campaign, tables.efile, tables.scenarioText, files);
    report.Append(tables.roster);
    AddTotalsLines(report, tables.efile);
    AddLegendLines(report);
    return true;
}

bool BuildReport(TRunTables& tables, TFileSource& files, const std::string& efilePath, const TReportOptions& options,
                 TRosterFigures* figures)
{
    // Every run starts from zeroed tables, so a report depends only on its own files.
    files.ForgetFilesRead();
    // A save that cannot be opened is the cause, before any game file is looked up; the
    // files are still read in their order, the save after the equipment files.
    files.CheckOpens(efilePath);
    LoadGameDatabase(tables, files, GameFolderOf(efilePath));
    return BuildReportOnDatabase(tables, files, efilePath, options, figures);
}

std::string CurrentFolderUnreadable(const std::string& efile, const std::string& whyNot)
{
    return efile + ": the current folder, which the path is relative to, cannot be read: " + whyNot;
}

}  // namespace tarvik
