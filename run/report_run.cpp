#include "run/report_run.h"

#include <new>

#include "run/csv_export.h"
#include "run/game_read.h"
#include "run/save_file.h"

namespace tarvik {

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
