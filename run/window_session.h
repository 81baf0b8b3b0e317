// The window session: what both windows do around a report run, written once without a
// toolkit. One run at a time; a file dropped onto the window or named on its command
// line in place of the open dialog's choice; Campaign Map, enabled by the first run that
// made a report, maps the save of the last such run; an open map window follows every
// new report. The window is reached through TWindowFrontEnd only.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/file_source.h"
#include "gamefiles/paths.h"
#include "run/campaign_run.h"
#include "run/changes_pane.h"
#include "run/front_end.h"
#include "run/history.h"
#include "run/report_run.h"
#include "run/run_tables.h"

namespace tarvik {

// Whether the map window comes to the front when it is shown.
enum class TMapPlace {
    InFront,  // opened when closed, brought to the front (Campaign Map pressed)
    AsItIs,   // left where it stands (an open window following a new report)
};

// What Campaign History shows: the history of the saves chosen and its text (UTF-8,
// every line ended by CR LF).
struct THistoryRun {
    THistory history;
    std::string text;
    // The Changes pane: its saves and the pair it starts with, and that pair's text
    // (TWindowSession::ChangesText).
    TChangesChoice changes;
    std::string changesText;
};

// What a window session needs of a window beyond a run's front end.
class TWindowFrontEnd : public TRunFrontEnd {
public:
    // The open dialog starts with `path` next time, as if it had been chosen there (a
    // file given by a drop or the command line).
    virtual void RememberEFile(const std::string& path) = 0;
    // Campaign Map can be pressed from now on.
    virtual void EnableMap() = 0;
    // Whether the map window is open.
    virtual bool MapOpen() = 0;
    // The map window, titled `title`, shows `map` (a map that was made), opened first when
    // it is closed.
    virtual void ShowMap(std::string_view title, const TCampaignMapRun& map, TMapPlace place) = 0;
    // The open map window, titled `title`, shows `text` and `cause` in place of a map.
    virtual void ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause) = 0;
    // The map window closes, when it is open.
    virtual void CloseMap() = 0;

    // The system's chooser for several saves (any number of them), starting in the folder
    // of the last e-file chosen or given: the chosen full paths, in the chooser's order;
    // none when cancelled.
    virtual std::vector<std::string> ChooseSaves() = 0;
    // Reading the saves chosen has taken a second and is not done: `read` of `total` saves
    // are read. Told again as the reading goes on; a progress bar shows from the first time
    // until EndReadingProgress. The window may repaint here, but the session is running.
    virtual void ShowReadingProgress(std::size_t read, std::size_t total)
    {
        (void)read;
        (void)total;
    }
    // The reading told of by ShowReadingProgress is over: its bar goes.
    virtual void EndReadingProgress() {}
    // The history window, titled `title`, shows `history`'s chart and text, opened first
    // when it is closed (one window, reused) and brought to the front.
    virtual void ShowHistory(std::string_view title, const THistoryRun& history) = 0;
};

// How long the saves chosen are read before the window shows the reading's progress.
inline constexpr std::chrono::milliseconds kProgressAfter{1000};

// The map window's title for the save at `efilePath`: "Campaign Map - DEMO01.SAV".
std::string MapTitleFor(std::string_view efilePath, TPathStyle style = kHostPathStyle);

class TWindowSession {
public:
    // The tables, the file source and the window outlive the session.
    TWindowSession(TRunTables& tables, TFileSource& files, TWindowFrontEnd& window);
    TWindowSession(const TWindowSession&) = delete;
    TWindowSession& operator=(const TWindowSession&) = delete;

    // Whether a run or a map is under way: its boxes and choosers are modal, but a drop,
    // a timer or a second window may still call in. While one is, the calls below do
    // nothing (a run then ends as Cancelled).
    bool Running() const { return running_; }

    // Load Saved Game: one run on the open dialog's choice.
    TRunEnd Run();
    // One run on `path` (a full path in the system's form), given by a drop or the
    // command line: the open dialog is not shown, and starts with `path` next time.
    TRunEnd RunOnFile(const std::string& path);
    // Campaign Map: the map of the save of the last run that made a report, in the map
    // window brought to the front. A map that cannot be made closes the map window and
    // shows the error box with its cause. Nothing before a run has made a report.
    void PressMap();

    // Campaign History: the chooser for several saves, then their history in the history
    // window (the first block's chart and the whole text), the reading's progress shown
    // once it has taken kProgressAfter. Nothing when cancelled.
    void PressHistory();

    // The Changes pane's text for the saves `from` and `to` (places among the `changes`
    // saves of the last history shown, From after To as well), each save read again from
    // the disk as the history read it: what changed, or kCheckYourEFile and the cause of
    // the save that failed, one line each; kOneSaveToCompare with a single save. It uses
    // tables of its own, so that a run under way is never touched.
    std::string ChangesText(std::size_t from, std::size_t to);

    // The save of the last run that made a report; empty until one has.
    const std::string& MapEFile() const { return mapEFile_; }

    // How Campaign History reads: `clock` tells when reading has taken kProgressAfter, and
    // `workers` threads read (0: one per processor). The steady clock and 0 unless a test
    // sets others.
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetHistoryReading(TClock clock, unsigned workers);

private:
    // After a run: a report enables Campaign Map and moves an open map window to its save.
    TRunEnd Ran(TRunEnd end);
    // The history of `paths` and its text into `run`, the reading's progress shown as it
    // goes; false when memory ran out.
    bool ReadHistoryOf(const std::vector<std::string>& paths, THistoryRun& run);

    TRunTables& tables_;
    TFileSource& files_;
    TWindowFrontEnd& window_;
    bool running_ = false;
    std::string mapEFile_;
    TClock clock_ = [] { return std::chrono::steady_clock::now(); };
    unsigned historyWorkers_ = 0;
    std::vector<std::string> changesNames_;  // the Changes pane's saves, as named to the history
    std::unique_ptr<TRunTables> changesTables_;
};

}  // namespace tarvik
