// THistoryWindow: the campaign's history on Windows. The core's chart of the first
// block's saves in the drawing view, which scrolls and zooms; below it the history's
// text in a read-only box that can be copied; "Save Picture" writes a PNG or the core's
// SVG of the chart, "Save Table" the history's CSV file. The main window opens one, not
// modal, and reuses it.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

#include "changes_pane.h"
#include "drawing_view.h"
#include "opened_window.h"
#include "run/history.h"
#include "window_class.h"

namespace tarvik::win32 {

// The controls' ids, in the tab order.
enum THistoryControlId : int {
    kHistorySavePicture = 301,
    kHistorySaveTable,
    kHistoryChart,
    kHistoryText,
};

inline constexpr wchar_t kHistoryWindowClass[] = L"TarvikCampaignHistory";

class THistoryWindow final : public TBaseWindow<THistoryWindow> {
public:
    THistoryWindow() = default;
    ~THistoryWindow();
    THistoryWindow(const THistoryWindow&) = delete;
    THistoryWindow& operator=(const THistoryWindow&) = delete;

    // Makes the window (owned by `owner`, not shown yet) when it is not open. False when
    // the system refuses it.
    bool Open(HWND owner);
    // The open window, titled `title`, shows `history`'s chart and `text` (UTF-8, each
    // line ended by CR LF). Without a save read, the text alone and no Save Picture.
    void ShowHistory(const std::wstring& title, const THistory& history, std::string_view text);
    // The Changes pane beside the text shows `choice` and its pair's `text`; `textFor`
    // gives the text of another pair. No pane without a save read.
    void ShowChanges(const TChangesChoice& choice, const std::string& text, TChangesPane::TTextFor textFor);
    // Shows the open window, restored when minimised, in front of the others.
    void ToFront();
    void Close();

    HWND Control(THistoryControlId id) const { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }
    TDrawingView& Chart() { return chart_; }
    TChangesPane& Changes() { return changes_; }

    // Tab, Enter and Space move between and press its controls as in a dialog; true when
    // `message` was the window's.
    bool TakeDialogMessage(MSG& message);

    // The picture chooser, then the chart as a PNG or an SVG file.
    void SavePicture();
    // The CSV chooser, then the history's CSV file.
    void SaveTable();

private:
    friend class TBaseWindow<THistoryWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void ApplyDpi(UINT dpi);
    int Scaled(int designed) const;
    // The chart laid out for the view's font and density.
    void LayOut();
    void PlaceControls();

    TDrawingView chart_;
    TChangesPane changes_;
    TControlFonts fonts_;
    UINT dpi_ = 96;
    double scale_ = 1.0;
    THistory history_;
    THistoryChartData chartData_;
    bool showsChart_ = false;  // a save was read
    bool placing_ = false;
    HWND focus_ = nullptr;      // the control that had the focus when the window was left
    std::wstring lastPicture_;  // the choosers' last chosen paths while the program runs
    std::wstring lastTable_;
};

}  // namespace tarvik::win32
