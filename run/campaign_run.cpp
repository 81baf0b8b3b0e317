/*
 * Reads an e-file and its campaign into the shared run tables, builds the map from them, and gives
 * that map as text or as a picture. RunCampaignMap turns an exception into a cause, while
 * ReadCampaignMap and CampaignMapSvg let it through to their caller.
 */
#include "run/campaign_run.h"

#include <new>

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"
#include "report/map_look.h"
#include "report/svg.h"
#include "run/game_read.h"
#include "run/messages.h"

namespace tarvik {

TCampaignMap ReadCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efilePath)
{
    tables.scenarioText.Clear();
    tables.campaign.Clear();
    ReadEFileAndCampaign(tables, files, efilePath, GameFolderOf(efilePath));
    return BuildCampaignMap(tables.campaign, tables.efile, tables.scenarioText, files);
}

TCampaignMapRun RunCampaignMap(TRunTables& tables, TFileSource& files, const std::string& efilePath)
{
    TCampaignMapRun run;
    files.ForgetFilesRead();
    try {
        run.map = ReadCampaignMap(tables, files, efilePath);
        run.text = CampaignMapText(run.map);
        run.filesRead = files.FilesRead();
        run.ok = true;
        return run;
    } catch (const std::exception&) {
        run.cause = CauseOf(std::current_exception(), "the campaign map");
    }
    // CampaignMapText can throw after run.map is filled, so map and text are both emptied here and
    // a failed run carries only its cause.
    run.map = {};
    run.text.clear();
    return run;
}

std::string CampaignMapSvg(const TCampaignMap& map)
{
    const TLayoutMetrics metrics = MapMetrics();
    const TMapLayout layout = LayOutCampaignMap(map, DejaVuTextWidth, metrics);
    return DrawingAsSvg(DrawCampaignMap(layout, DejaVuTextWidth, DejaVuTextLine()));
}

}  // namespace tarvik
