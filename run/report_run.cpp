#include "run/report_run.h"

#include <new>

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "report/outcomes.h"
#include "report/summary.h"
#include "run/csv_export.h"
#include "run/save_file.h"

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

namespace {

// The CSV file's save through the run's front end.
class TCsvSave final : public TSaveFlowFrontEnd {
public:
    explicit TCsvSave(TRunFrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    std::optional<std::string> ChooseTarget() override { return frontEnd_.ChooseCsvFile(); }
    bool AskToReplace(std::string_view question) override { return frontEnd_.AskToReplace(question); }

private:
    TRunFrontEnd& frontEnd_;
};

// The report handed out (clipboard, stdout), then on Yes into a CSV file, which may be none of the
// files the run read. The text box shows the report before and after, and the CSV text
// while the save chooser is open.
TRunEnd Export(TRunTables& tables, const TFileSource& files, TRunFrontEnd& frontEnd)
{
    const std::string_view report = tables.report.Text();
    frontEnd.ShowText(report);
    frontEnd.DeliverReport(report);
    if (!frontEnd.AskSaveAsCsv(kSaveQuestion))
        return TRunEnd::Reported;
    BuildCsv(report, tables.csv);
    frontEnd.ShowText(tables.csv);
    TCsvSave save(frontEnd);
    const TSaveResult saved = RunSaveFlow(save, files.FilesRead(), [&](const std::string& path) {
        frontEnd.SaveCsvFile(path, tables.csv, files.FilesRead());
    });
    frontEnd.ShowText(report);
    if (saved.end == TSaveEnd::NotSaved) {
        // The e-file is fine: the report stays, and the message says what failed.
        frontEnd.ShowMessage(TMessageKind::Error, kCsvNotSaved, saved.cause);
        return TRunEnd::CsvNotSaved;
    }
    return TRunEnd::Reported;
}

}  // namespace

TRunEnd RunReport(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd)
{
    const std::optional<std::string> efilePath = frontEnd.ChooseEFile();
    if (!efilePath)
        return TRunEnd::Cancelled;
    return RunReportOn(tables, files, frontEnd, *efilePath);
}

TRunEnd RunReportOn(TRunTables& tables, TFileSource& files, TRunFrontEnd& frontEnd, const std::string& efilePath)
{
    std::string cause;
    try {
        const TReportOptions options = frontEnd.ChosenOptions();
        if (!BuildReport(tables, files, efilePath, options)) {
            frontEnd.ShowText(kNoCoreUnits);
            frontEnd.ShowMessage(TMessageKind::Information, kNoCoreUnits, {});
            return TRunEnd::NoCoreUnits;
        }
        return Export(tables, files, frontEnd);
    } catch (const std::exception&) {
        cause = CauseOf(std::current_exception());
    }
    tables.report.Clear();
    frontEnd.ShowText({});
    frontEnd.ShowMessage(TMessageKind::Error, kCheckYourEFile, cause);
    return TRunEnd::Failed;
}

}  // namespace tarvik
