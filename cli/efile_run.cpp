#include "cli/efile_run.h"

#include <memory>

#include "cli/console.h"
#include "cli/exit_status.h"
#include "platform/files.h"
#include "run/game_read.h"

namespace tarvik::cli {

TCommandFrontEnd::TCommandFrontEnd(std::string efile, TReportOptions options, std::optional<std::string> csvFile,
                                   TStdoutReport& out)
    : efile_(std::move(efile)), options_(options), csvFile_(std::move(csvFile)), out_(out)
{
}

void TCommandFrontEnd::ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail)
{
    if (kind == TMessageKind::Information) {
        out_.Hold(std::string(text) + "\r\n");
        return;
    }
    console::WriteErrorLine(text);
    if (!detail.empty())
        console::WriteErrorLine(detail);
}

int RunOnEFile(const TCommandLine& line,
               const std::function<int(TRunTables&, TFileSource&, const std::string& efile, TCommandFrontEnd&)>& body)
{
    const std::string& efile = line.paths.front();
    std::string efileWhyNot;
    const std::string efilePath = platform::AbsolutePath(efile, &efileWhyNot);
    if (!efileWhyNot.empty()) {
        // Taken from the root instead, the game's folder would be /../: the run fails.
        console::WriteErrorLine(kCheckYourEFile);
        console::WriteErrorLine(CurrentFolderUnreadable(efile, efileWhyNot));
        return kExitFailed;
    }
    // A relative name that cannot be made full is kept: its save fails and says why.
    const std::optional<std::string> csvFile =
        line.csvFile ? std::optional<std::string>(platform::AbsolutePath(*line.csvFile)) : std::nullopt;
    TStdoutReport out(console::StdoutForm(line.utf8), console::StdoutIsWindowsConsole());
    TCommandFrontEnd frontEnd(efilePath, line.options, csvFile, out);
    TDiskFileSource files(TCheckedFile::KeptForItsRead);
    auto tables = std::make_unique<TRunTables>();
    // Every file the command saves is saved in here; stdout gets what the run handed out
    // only after, in Finish below.
    const int status = body(*tables, files, efilePath, frontEnd);
    if (!out.Finish()) {
        frontEnd.ShowMessage(TMessageKind::Error, kReportNotWritten, out.Reason());
        return kExitFailed;
    }
    return status;
}

}  // namespace tarvik::cli
