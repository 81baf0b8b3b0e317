// TMainWindow, the program's main window on Windows, written against the Win32 API:
// Load Saved Game, the five option boxes, Campaign Map and Campaign History, the report's
// text box, the file choosers and the message boxes. It is the native front end of the
// report run and the window of a window session (run/window_session.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include <shellapi.h>

#include "gamefiles/file_source.h"
#include "reading_progress.h"
#include "run/front_end.h"
#include "run/report_run.h"
#include "run/run_tables.h"
#include "run/window_row.h"
#include "run/window_session.h"
#include "tarvik_version.h"
#include "window_class.h"

namespace tarvik::win32 {

// The controls' ids, in the order of their creation, which is the tab order.
enum TControlId : int {
    kLoadButton = 101,
    kReportText,
    kNameBox,
    kNationBox,
    kOverstrBox,
    kKilledBox,
    kEzboardBox,
    kMapButton,
    kHistoryButton,
};

class TMapWindow;
class THistoryWindow;

// The window's class, by which other programs (and the tests) find it: the name it has
// always had.
inline constexpr wchar_t kWindowClass[] = L"TfMain";
// "Tarvik v" and the major and minor version of project(VERSION).
inline constexpr wchar_t kCaption[] = L"Tarvik v" TARVIK_VERSION_MAJOR_MINOR;

class TMainWindow final : public TBaseWindow<TMainWindow>, public TWindowFrontEnd {
public:
    // The tables and the file source belong to the process and outlive the window.
    TMainWindow(TRunTables& tables, TFileSource& files);
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Creates the window with its controls and shows it as `showCommand` asks (the
    // nCmdShow of the program's start). False when the system refuses.
    bool Create(int showCommand);
    // The window placed on the work area of its monitor as it opens: at its designed place
    // in device-independent pixels, moved just enough to lie wholly on the work area
    // (run/window_place.h), and sized as designed or for the row's captions; placed so
    // again for its frame as it is once the window is shown (window_frame.h).
    void PlaceOnWorkArea();
    // The band across the top of the window, caption and row of controls, on the screen.
    TRect RowBand() const;
    // Ends the message loop when the window is closed (the program's own window only).
    void QuitWhenClosed() { quitWhenClosed_ = true; }

    HWND Control(int id) const { return GetDlgItem(window_, id); }
    // The font that every control takes.
    HFONT Font() const { return font_; }
    // The campaign map's window, open or not.
    TMapWindow& MapWindow() { return *map_; }
    // The history window, open or not.
    THistoryWindow& HistoryWindow() { return *history_; }
    // The window of the reading's progress while Campaign History reads, open or not.
    const TReadingProgress& ReadingProgress() const { return progress_; }
    // How Campaign History reads (TWindowSession::SetHistoryReading).
    void SetHistoryReading(TWindowSession::TClock clock, unsigned workers);

    // Hands one message of the loop to the window: Tab, Enter and Space move between and
    // press its controls as in a dialog.
    void Dispatch(MSG& message);

    // One run on `path`, as if it had been chosen in the open dialog.
    TRunEnd RunOnFile(const std::wstring& path);
    // The same once the messages waiting now have been handled (a drop, the command line).
    void StartRunOnFile(const std::wstring& path);

    // The run's front end: the open dialog, the option boxes, the report's text box, the
    // clipboard, the question box, the CSV chooser and the message boxes.
    std::optional<std::string> ChooseEFile() override;
    TReportOptions ChosenOptions() override;
    void ShowText(std::string_view text) override;
    void DeliverReport(std::string_view text) override;
    bool AskSaveAsCsv(std::string_view question) override;
    std::optional<std::string> ChooseCsvFile() override;
    bool AskToReplace(std::string_view question) override;
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail) override;

    // The session's window: the open dialog's last path, the Campaign Map button, the
    // map window, the chooser of saves and the history window.
    void RememberEFile(const std::string& path) override;
    void EnableMap() override;
    bool MapOpen() override;
    void ShowMap(std::string_view title, const TCampaignMapRun& map, TMapPlace place) override;
    void ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause) override;
    void CloseMap() override;
    std::vector<std::string> ChooseSaves() override;
    void ShowReadingProgress(std::size_t read, std::size_t total) override;
    void EndReadingProgress() override;
    void ShowHistory(std::string_view title, const THistoryRun& history) override;

private:
    friend class TBaseWindow<TMainWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void TakeDrop(HDROP drop);

    // Density: the designed font for `dpi` and the scale of every designed length.
    void ApplyDpi(UINT dpi);
    int Scaled(int designed) const;
    // Where the placement rule puts the window with a frame of `width` x `height`.
    TRect PlaceOnTheWorkArea(int width, int height) const;
    // The row of buttons and check boxes for the room their captions need in the font.
    void LayOutRow();
    // Where a control of the row stands, unscrolled.
    TRect RowPlace(int id) const;
    // The window's own scroll bars, shown only when the client area is smaller than the
    // row of button and check boxes; then every control at its place less the scroll.
    void PlaceControls();
    void ScrollBy(int bar, WPARAM request);

    TWindowSession session_;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    double scale_ = 1.0;
    TMainRow row_;
    POINT scroll_{};             // the row scrolled by this much across and down
    TRect asked_;                // where the window was last placed, frame included
    bool framePending_ = false;  // placed while hidden: placed again once shown and framed
    bool placing_ = false;
    bool quitWhenClosed_ = false;
    HWND focus_ = nullptr;      // the control that had the focus when the window was left
    std::wstring pendingFile_;  // the e-file of a run that is still to start
    std::wstring lastEFile_;    // the open dialog's last chosen path
    std::wstring lastCsvFile_;  // the CSV chooser's last chosen path
    std::unique_ptr<TMapWindow> map_;
    std::unique_ptr<THistoryWindow> history_;
    TReadingProgress progress_;
};

}  // namespace tarvik::win32
