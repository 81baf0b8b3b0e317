// What the report and the campaign map share: the e-file made a full path, a front end
// that answers the run from the command line, stdout held until every file is saved.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/stdout_report.h"
#include "gamefiles/file_source.h"
#include "run/front_end.h"
#include "run/run_tables.h"

namespace tarvik::cli {

// The run's front end for the command: the e-file and options of the command line, the
// CSV's question answered by --csv, the text held for stdout, the messages on stderr.
class TCommandFrontEnd final : public TRunFrontEnd {
public:
    TCommandFrontEnd(std::string efile, TReportOptions options, std::optional<std::string> csvFile, TStdoutReport& out);

    std::optional<std::string> ChooseEFile() override { return efile_; }
    TReportOptions ChosenOptions() override { return options_; }
    void ShowText(std::string_view) override {}
    // The command hands the report out on stdout: its exact bytes, nothing else, once
    // every file is saved. The run's report lies in its tables, which outlive stdout's
    // writing, so it is held without a copy.
    void DeliverReport(std::string_view text) override { out_.HoldLasting(text); }
    // A text of the mode's own that ends before stdout is written, held as a copy.
    void DeliverCopy(std::string_view text) { out_.Hold(text); }
    bool AskSaveAsCsv(std::string_view) override { return csvFile_.has_value(); }
    std::optional<std::string> ChooseCsvFile() override { return csvFile_; }
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) override;

private:
    std::string efile_;
    TReportOptions options_;
    std::optional<std::string> csvFile_;
    TStdoutReport& out_;
};

// The e-file's run: `body` runs on the e-file's full path with the front end, and what it
// handed out goes to stdout after it. Returns `body`'s status, or kExitFailed when the
// e-file's path cannot be made full or stdout did not take the text.
int RunOnEFile(const TCommandLine& line,
               const std::function<int(TRunTables&, TFileSource&, const std::string& efile, TCommandFrontEnd&)>& body);

}  // namespace tarvik::cli
