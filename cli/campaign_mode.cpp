// --campaign: the map instead of the report, through the same stdout and stderr; nothing
// is written before the whole map is known. With --svg, the map's picture is saved too;
// the map's text reaches stdout afterwards, also when the picture could not be saved.
#include "cli/efile_run.h"
#include "cli/exit_status.h"
#include "cli/modes.h"
#include "gamefiles/run_error.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_file.h"

namespace tarvik::cli {

int RunCampaignMode(const TCommandLine& line)
{
    const std::optional<std::string> svgFile =
        line.svgFile ? std::optional<std::string>(platform::AbsolutePath(*line.svgFile)) : std::nullopt;
    return RunOnEFile(line, [&svgFile](TRunTables& tables, TFileSource& files, const std::string& efile,
                                       TCommandFrontEnd& frontEnd) {
        const TCampaignMapRun run = RunCampaignMap(tables, files, efile);
        if (!run.ok) {
            frontEnd.ShowMessage(TMessageKind::Error, kCheckYourEFile, run.cause);
            return kExitFailed;
        }
        // The map is what --campaign reports; its text ends with this call.
        frontEnd.DeliverCopy(run.text);
        if (!svgFile)
            return kExitDone;
        try {
            SaveFileAtomically(*svgFile, CampaignMapSvg(run.map), run.filesRead);
        } catch (const TRunError& error) {
            frontEnd.ShowMessage(TMessageKind::Error, kPictureNotSaved, error.Cause());
            return kExitFailed;
        }
        return kExitDone;
    });
}

}  // namespace tarvik::cli
