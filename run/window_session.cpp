/*
 * Carries out the window's commands: each one claims the shared running_ flag, does its work
 * through the run functions and hands the result to the window. A run that made a report stores
 * its save's path, which later map requests use. Reading a history stores the names of its saves,
 * which ChangesText looks up by place, so that text has content only after a history was read.
 * ChangesText does not look at the flag, and so can also be called from within PressHistory.
 */
#include "run/window_session.h"

#include <new>
#include <utility>

#include "platform/names.h"
#include "run/changes.h"
#include "run/display_text.h"
#include "run/messages.h"

namespace tarvik {

namespace {

// Marks the session as running for as long as it lives.
class TRunning {
public:
    // Create it only after finding the flag false: a nested one would clear the flag while the
    // outer call is still at work.
    explicit TRunning(bool& running) : running_(running) { running_ = true; }
    ~TRunning() { running_ = false; }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;

private:
    bool& running_;
};

}  // namespace

std::string MapTitleFor(std::string_view efilePath, TPathStyle style)
{
    std::string title = "Campaign Map - ";
    title += platform::NameOf(efilePath, style);
    return title;
}

TWindowSession::TWindowSession(TRunTables& tables, TFileSource& files, TWindowFrontEnd& window)
    : tables_(tables), files_(files), window_(window)
{
}

TRunEnd TWindowSession::Run()
{
    if (running_)
        return TRunEnd::Cancelled;
    const TRunning running(running_);
    // The guard lives until Ran has returned, so remaking an open map counts as part of the run.
    return Ran(RunReport(tables_, files_, window_));
}

TRunEnd TWindowSession::RunOnFile(const std::string& path)
{
    if (running_)
        return TRunEnd::Cancelled;
    const TRunning running(running_);
    // Told before the run, so the path is remembered even when no report comes of it.
    window_.RememberEFile(path);
    return Ran(RunReportOn(tables_, files_, window_, path));
}

TRunEnd TWindowSession::Ran(TRunEnd end)
{
    // A run without a report leaves mapEFile_ as it was, so Campaign Map keeps to the save of the
    // last report.
    if (!MadeAReport(end))
        return end;
    mapEFile_ = tables_.efile.path;
    window_.EnableMap();
    // The failure is shown inside the open window here, where PressMap closes the window and shows
    // a message box.
    if (window_.MapOpen()) {
        const TCampaignMapRun map = RunCampaignMap(tables_, files_, mapEFile_);
        const std::string title = MapTitleFor(mapEFile_);
        if (map.ok)
            window_.ShowMap(title, map, TMapPlace::AsItIs);
        else
            window_.ShowMapFailure(title, kCheckYourEFile, map.cause);
    }
    return end;
}

void TWindowSession::PressMap()
{
    if (running_ || mapEFile_.empty())
        return;
    const TRunning running(running_);
    const TCampaignMapRun map = RunCampaignMap(tables_, files_, mapEFile_);
    if (!map.ok) {
        // No map of another state of the save stays on show.
        window_.CloseMap();
        window_.ShowMessage(TMessageKind::Error, kCheckYourEFile, map.cause);
        return;
    }
    window_.ShowMap(MapTitleFor(mapEFile_), map, TMapPlace::InFront);
}

void TWindowSession::PressHistory()
{
    if (running_)
        return;
    const TRunning running(running_);
    // The flag is already set while the chooser is open, so a file dropped meanwhile starts no
    // run.
    const std::vector<std::string> paths = window_.ChooseSaves();
    if (paths.empty())
        return;
    THistoryRun run;
    const bool read = ReadHistoryOf(paths, run);
    if (!read) {
        window_.ShowMessage(TMessageKind::Error, kCheckYourEFile, NotEnoughMemoryFor("the history"));
        return;
    }
    // Must follow ReadHistoryOf, which sets the names that ChangesText looks up.
    run.changesText = ChangesText(run.changes.from, run.changes.to);
    // `run` is a local that ends with this call, so the window must not keep a reference to it.
    window_.ShowHistory(HistoryTitleFor(CountsOf(run.history).rows), run);
}

bool TWindowSession::ReadHistoryOf(const std::vector<std::string>& paths, THistoryRun& run)
{
    // The bar shows once reading has taken a while and is not done, and goes before
    // whatever follows the reading.
    const std::chrono::steady_clock::time_point started = clock_();
    bool shown = false;
    const THistoryProgress progress = [&](std::size_t read, std::size_t total) {
        // The call that reports the last save as read never opens the bar.
        if (read >= total)
            return;
        const std::chrono::steady_clock::time_point now = clock_();
        // The delay counts only until the bar first shows: a call at 400 ms shows nothing, one at
        // 1200 ms opens the bar, and later ones update it.
        if (!shown && now - started < kProgressAfter)
            return;
        shown = true;
        window_.ShowReadingProgress(read, total);
    };
    bool read = true;
    try {
        run.history = ReadHistory(MakeSaveList(paths), historyWorkers_, progress);
        run.text = HistoryText(run.history);
        run.changes = ChangesChoiceOf(run.history);
        // Set last, so that running out of memory in the steps above leaves the names of the
        // history read before.
        changesNames_ = run.changes.names;
    } catch (const std::bad_alloc&) {
        read = false;
    }
    // Reached after running out of memory too, so the bar is gone before the caller shows its
    // message.
    if (shown)
        window_.EndReadingProgress();
    return read;
}

void TWindowSession::SetHistoryReading(TClock clock, unsigned workers)
{
    clock_ = std::move(clock);
    historyWorkers_ = workers;
}

std::string TWindowSession::ChangesText(std::size_t from, std::size_t to)
{
    // Tested before the places, so that a single save gives its notice whatever `from` and `to`
    // are.
    if (changesNames_.size() < 2)
        return changesNames_.empty() ? std::string() : std::string(kOneSaveToCompare);
    if (from >= changesNames_.size() || to >= changesNames_.size())
        return {};
    std::string text;
    try {
        // Made at the first comparison and kept for later ones; inside the try, so that running
        // out of memory here becomes text in the pane.
        if (!changesTables_)
            changesTables_ = std::make_unique<TRunTables>();
        TDiskFileSource disk;
        TChangesRun run = RunChanges(*changesTables_, disk, changesNames_[from], changesNames_[to]);
        if (run.ok)
            return std::move(run.text);
        // A failed comparison goes on to the shared return below, which puts kCheckYourEFile above
        // the cause.
        text = run.cause;
    } catch (const std::bad_alloc&) {
        text = CauseOf(std::current_exception(), "the comparison");
    }
    return std::string(kCheckYourEFile) + "\r\n" + MessageForDisplay(text) + "\r\n";
}

}  // namespace tarvik
