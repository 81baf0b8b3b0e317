// The main window: its controls as designed, scaled to the screen's density, the
// choosers, the message boxes and the window operations through which the report run
// reaches them.
#include "main_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include <commctrl.h>
#include <shellapi.h>

#include "child_controls.h"
#include "choose_file.h"
#include "clipboard.h"
#include "dpi.h"
#include "fonts.h"
#include "history_window.h"
#include "map_window.h"
#include "message_box.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/messages.h"
#include "run/window_place.h"
#include "run/window_row.h"
#include "scrolling.h"
#include "text.h"
#include "window_class.h"
#include "window_frame.h"

namespace tarvik::win32 {

namespace {

constexpr int kFontPoints = 8;

constexpr UINT kStartPendingRun = WM_APP + 1;
// Posted once the window is shown after it was placed: its frame is known.
constexpr UINT kPlaceOnceFramed = WM_APP + 2;

// The controls in their tab order. The row places the buttons and check boxes
// (run/window_row.h); the report's text box follows the client area.
constexpr TChildControl kControls[] = {
    {kLoadButton, WC_BUTTONW, L"Load Saved Game", BS_PUSHBUTTON | WS_TABSTOP},
    {kReportText, WC_EDITW, L"",
     ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL |
         WS_TABSTOP},
    {kNameBox, WC_BUTTONW, L"Name", BS_AUTOCHECKBOX | WS_TABSTOP},
    {kNationBox, WC_BUTTONW, L"Nation", BS_AUTOCHECKBOX | WS_TABSTOP},
    {kOverstrBox, WC_BUTTONW, L"Overstr", BS_AUTOCHECKBOX | WS_TABSTOP},
    {kKilledBox, WC_BUTTONW, L"Killed", BS_AUTOCHECKBOX | WS_TABSTOP},
    {kEzboardBox, WC_BUTTONW, L"Ezboard", BS_AUTOCHECKBOX | WS_TABSTOP},
    // After the check boxes, enabled once a run has made a report.
    {kMapButton, WC_BUTTONW, L"Campaign Map", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
    {kHistoryButton, WC_BUTTONW, L"Campaign History", BS_PUSHBUTTON | WS_TABSTOP},
};

constexpr TControlId kOptionBoxes[kOptionBoxCount] = {kNameBox, kNationBox, kOverstrBox, kKilledBox, kEzboardBox};

// The designed face: "MS Sans Serif" at 96 dots per inch, where its bitmaps are drawn
// for 8 point; at other densities "Microsoft Sans Serif", its outline version, which
// scales where the bitmaps would not.
HFONT DesignedFont(UINT dpi)
{
    return MakeFont(dpi == kDesignedDpi ? L"MS Sans Serif" : L"Microsoft Sans Serif",
                    -MulDiv(kFontPoints, static_cast<int>(dpi), 72));
}

// Saved games do not end in .csv: the open chooser starts on every file.
constexpr TChooser kEFileChooser{false, L"CSV files\0*.csv\0All files\0*.*\0", 2};
// The saves of a campaign's history; any file may be named.
constexpr TChooser kSavesChooser{false, L"Saved games (*.sav)\0*.sav\0All files (*.*)\0*.*\0", 1, nullptr,
                                 L"Campaign History"};

}  // namespace

TMainWindow::TMainWindow(TRunTables& tables, TFileSource& files)
    : session_(tables, files, *this), map_(std::make_unique<TMapWindow>()), history_(std::make_unique<THistoryWindow>())
{
}

TMainWindow::~TMainWindow()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

bool TMainWindow::Create(int showCommand)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kWindowClass, TBaseWindow<TMainWindow>::WindowProc))
        return false;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const TRect& designed = kDesignedMainWindow;
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, kCaption, style, designed.left,
                              designed.top, designed.width, designed.height, nullptr, nullptr, instance, this);
    if (window_ == nullptr)
        return false;

    if (!MakeControls(window_, kControls))
        return false;
    DragAcceptFiles(window_, TRUE);

    // The density of the monitor at the designed place, then the place on its work area.
    ApplyDpi(DpiOfWindow(window_));
    PlaceOnWorkArea();
    PlaceControls();
    focus_ = Control(kLoadButton);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    return true;
}

void TMainWindow::PlaceOnWorkArea()
{
    // As designed, or as wide as the row where its captions need more room.
    const TRect client = OpeningClientArea(row_, scale_);
    const SIZE framed = FramedSize(window_, client.width, client.height);
    asked_ = PlaceOnTheWorkArea(framed.cx, framed.cy);
    MoveToPlace(window_, asked_);
    framePending_ = !IsWindowVisible(window_);
    PlaceControls();
}

TRect TMainWindow::PlaceOnTheWorkArea(int width, int height) const
{
    return PlaceMainWindow(MonitorWorkArea(window_), static_cast<double>(dpi_) / kDesignedDpi, width, height);
}

TRect TMainWindow::RowBand() const
{
    POINT rowBottom{0, row_.height - scroll_.y};
    ClientToScreen(window_, &rowBottom);
    return RowBandOf(SeenFrameOf(window_), rowBottom.y);
}

void TMainWindow::ApplyDpi(UINT dpi)
{
    // Designed at 96 dots per inch: the font follows the density, the controls the
    // ratio of the resulting text height to the designed one.
    dpi_ = dpi;
    HFONT font = DesignedFont(dpi);
    scale_ = 1.0;
    if (dpi != kDesignedDpi) {
        HFONT designed = DesignedFont(kDesignedDpi);
        const int designedHeight = TextHeight(designed);
        DeleteObject(designed);
        if (designedHeight > 0)
            scale_ = static_cast<double>(TextHeight(font)) / designedHeight;
    }
    for (const TChildControl& control : kControls)
        SendMessageW(Control(control.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    LayOutRow();
}

void TMainWindow::LayOutRow()
{
    // A check box needs its square, the gap after it and its caption, and a pixel on each
    // side of the caption for the focus frame.
    const int square = MetricForDpi(SM_CXMENUCHECK, dpi_);
    const auto boxNeeds = [&](TControlId id) { return ButtonWidth(Control(id), font_, square + Scaled(4) + 2); };
    const auto buttonNeeds = [&](TControlId id) { return ButtonWidth(Control(id), font_, Scaled(16)); };
    TRowNeeds needs;
    needs.loadButton = buttonNeeds(kLoadButton);
    for (int i = 0; i < kOptionBoxCount; ++i)
        needs.optionBoxes[static_cast<std::size_t>(i)] = boxNeeds(kOptionBoxes[i]);
    needs.trailingButtons = {buttonNeeds(kMapButton), buttonNeeds(kHistoryButton)};
    row_ = LayOutMainRow(needs, scale_);
}

int TMainWindow::Scaled(int designed) const
{
    return ScaledLength(designed, scale_);
}

TRect TMainWindow::RowPlace(int id) const
{
    if (id == kMapButton)
        return row_.trailingButtons[0];
    if (id == kHistoryButton)
        return row_.trailingButtons[1];
    for (int i = 0; i < kOptionBoxCount; ++i)
        if (kOptionBoxes[i] == id)
            return row_.optionBoxes[static_cast<std::size_t>(i)];
    return row_.loadButton;
}

void TMainWindow::PlaceControls()
{
    if (window_ == nullptr || placing_)
        return;
    placing_ = true;
    // The client area without the window's own scroll bars, and which of them it needs.
    RECT client{};
    GetClientRect(window_, &client);
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    const int barWidth = MetricForDpi(SM_CXVSCROLL, dpi_);
    const int barHeight = MetricForDpi(SM_CYHSCROLL, dpi_);
    const int fullWidth = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    const int rowWidth = row_.width;
    const int rowHeight = row_.height;
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 3; ++pass) {
        across = fullWidth - (down ? barWidth : 0) < rowWidth;
        down = fullHeight - (across ? barHeight : 0) < rowHeight;
    }
    const int width = std::max(0, fullWidth - (down ? barWidth : 0));
    const int height = std::max(0, fullHeight - (across ? barHeight : 0));
    const int areaWidth = std::max(width, rowWidth);
    const int areaHeight = std::max(height, rowHeight);
    scroll_.x = across ? std::clamp<LONG>(scroll_.x, 0, rowWidth - width) : 0;
    scroll_.y = down ? std::clamp<LONG>(scroll_.y, 0, rowHeight - height) : 0;

    const auto setBar = [this](int bar, bool shown, int range, int page, int position) {
        ShowScrollBar(window_, bar, shown);
        if (shown)
            SetScrollBar(window_, bar, range, page, position);
    };
    setBar(SB_HORZ, across, rowWidth, width, scroll_.x);
    setBar(SB_VERT, down, rowHeight, height, scroll_.y);

    HDWP moves = BeginDeferWindowPos(static_cast<int>(std::size(kControls)));
    for (const TChildControl& control : kControls) {
        const TRect at = control.id == kReportText ? PlaceTextBox(areaWidth, areaHeight, scale_) : RowPlace(control.id);
        if (moves != nullptr)
            moves = DeferWindowPos(moves, Control(control.id), nullptr, at.left - scroll_.x, at.top - scroll_.y,
                                   at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves != nullptr)
        EndDeferWindowPos(moves);
    placing_ = false;
}

void TMainWindow::ScrollBy(int bar, WPARAM request)
{
    const std::optional<int> requested = RequestedPositionOn(window_, bar, request, Scaled(8));
    if (!requested)
        return;
    (bar == SB_HORZ ? scroll_.x : scroll_.y) = *requested;
    PlaceControls();
    InvalidateRect(window_, nullptr, TRUE);
}

void TMainWindow::Dispatch(MSG& message)
{
    if (map_->TakeDialogMessage(message) || history_->TakeDialogMessage(message))
        return;
    if (PressFocusedButtonOnEnter(window_, message))
        return;
    if (window_ != nullptr && IsDialogMessageW(window_, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT TMainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Enter on a control other than the button arrives as IDOK, Esc as IDCANCEL:
        // the window has no default button and nothing to cancel.
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        if (LOWORD(wParam) == kLoadButton)
            session_.Run();  // one whole report run
        if (LOWORD(wParam) == kMapButton)
            session_.PressMap();  // the map of the save of the last run that made a report
        if (LOWORD(wParam) == kHistoryButton)
            session_.PressHistory();  // the chooser of saves, then their history
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam == 0)  // the window's own bars, not the text box's
            ScrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam));
        MoveToSuggested(window_, lParam);
        PlaceControls();
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        KeepFocusOnActivate(window_, wParam, focus_, Control(kLoadButton));
        return 0;
    case WM_SETFOCUS:
        if (focus_ != nullptr)
            SetFocus(focus_);
        return 0;
    case WM_DROPFILES:
        TakeDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SHOWWINDOW:
        if (wParam != FALSE && std::exchange(framePending_, false))
            PostMessageW(window_, kPlaceOnceFramed, 0, 0);
        return DefWindowProcW(window_, message, wParam, lParam);
    case kPlaceOnceFramed:
        // The frame the system or a window manager gave the window may not be the one
        // assumed: the same rule again for the frame as it is.
        PlaceAgainOnceFramed(window_, asked_,
                             [this](int width, int height) { return PlaceOnTheWorkArea(width, height); });
        return 0;
    case kStartPendingRun: {
        const std::wstring path = std::exchange(pendingFile_, std::wstring());
        if (!path.empty())
            RunOnFile(path);
        return 0;
    }
    case WM_DESTROY:
        DragAcceptFiles(window_, FALSE);
        if (quitWhenClosed_)
            PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void TMainWindow::TakeDrop(HDROP drop)
{
    // One file at a time, and none while a run is under way (its boxes are modal, but
    // a drop reaches the window all the same).
    std::wstring path;
    if (!session_.Running() && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        path.resize(length + 1);
        DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(length);
    }
    DragFinish(drop);
    if (!path.empty())
        StartRunOnFile(path);
}

void TMainWindow::StartRunOnFile(const std::wstring& path)
{
    pendingFile_ = path;
    PostMessageW(window_, kStartPendingRun, 0, 0);
}

TRunEnd TMainWindow::RunOnFile(const std::wstring& path)
{
    return session_.RunOnFile(platform::AbsolutePath(platform::WideToUtf8(path)));
}

std::optional<std::string> TMainWindow::ChooseEFile()
{
    const std::optional<std::wstring> path = ChooseFile(window_, kEFileChooser, lastEFile_);
    if (!path)
        return std::nullopt;
    return platform::WideToUtf8(*path);
}

void TMainWindow::RememberEFile(const std::string& path)
{
    lastEFile_ = platform::Utf8ToWide(path);
}

void TMainWindow::EnableMap()
{
    EnableWindow(Control(kMapButton), TRUE);
}

bool TMainWindow::MapOpen()
{
    return map_->Handle() != nullptr;
}

void TMainWindow::ShowMap(std::string_view title, const TCampaignMapRun& map, TMapPlace place)
{
    const bool opens = !MapOpen();
    if (!map_->Open(window_, RowBand()))
        return;
    map_->ShowMap(DecodeMessage(title), map.map, map.text, map.filesRead);
    if (opens || place == TMapPlace::InFront)
        map_->ToFront();
}

void TMainWindow::ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause)
{
    if (MapOpen())
        map_->ShowFailure(DecodeMessage(title), DecodeMessage(text) + L"\r\n" + DecodeMessage(cause));
}

std::vector<std::string> TMainWindow::ChooseSaves()
{
    // In the folder of the last e-file, no name typed yet.
    const std::size_t cut = lastEFile_.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : lastEFile_.substr(0, cut + 1);
    const TChosenFiles chosen = ChooseFiles(window_, kSavesChooser, folder);
    if (!chosen.failure.empty())
        ShowMessageBox(window_, TMessageKind::Error, DecodeMessage(kSavesChooserNotOpened), chosen.failure);
    std::vector<std::string> paths;
    for (const std::wstring& path : chosen.paths)
        paths.push_back(platform::WideToUtf8(path));
    return paths;
}

void TMainWindow::ShowReadingProgress(std::size_t read, std::size_t total)
{
    progress_.Show(window_, read, total);
}

void TMainWindow::EndReadingProgress()
{
    progress_.Close();
}

void TMainWindow::SetHistoryReading(TWindowSession::TClock clock, unsigned workers)
{
    session_.SetHistoryReading(std::move(clock), workers);
}

void TMainWindow::ShowHistory(std::string_view title, const THistoryRun& history)
{
    if (!history_->Open(window_, RowBand()))
        return;
    // The Changes pane first: the window, placed as it first shows, asks room for it.
    history_->ShowChanges(history.changes, history.changesText,
                          [this](std::size_t from, std::size_t to) { return session_.ChangesText(from, to); });
    history_->ShowHistory(DecodeMessage(title), history.history, history.text);
    history_->ToFront();
}

void TMainWindow::CloseMap()
{
    map_->Close();
}

TReportOptions TMainWindow::ChosenOptions()
{
    const auto checked = [this](TControlId id) { return IsDlgButtonChecked(window_, id) == BST_CHECKED; };
    TReportOptions options;
    options.showName = checked(kNameBox);
    options.showNation = checked(kNationBox);
    options.showOverstr = checked(kOverstrBox);
    options.showKilled = checked(kKilledBox);
    options.ezboard = checked(kEzboardBox);
    return options;
}

void TMainWindow::ShowText(std::string_view text)
{
    // The text box takes each CR LF as one line break.
    ShowFromTheStart(Control(kReportText), DecodeWindows1252(text));
}

void TMainWindow::DeliverReport(std::string_view text)
{
    PutOnClipboard(window_, DecodeWindows1252(text));
}

bool TMainWindow::AskSaveAsCsv(std::string_view question)
{
    return AskYesNo(window_, DecodeMessage(question), IDYES);
}

bool TMainWindow::AskToReplace(std::string_view question)
{
    return AskYesNo(window_, DecodeMessage(question), IDNO);
}

std::optional<std::string> TMainWindow::ChooseCsvFile()
{
    const std::optional<std::wstring> path = ChooseFile(window_, kCsvChooser, lastCsvFile_);
    if (!path)
        return std::nullopt;
    return platform::WideToUtf8(*path);
}

void TMainWindow::ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail)
{
    ShowMessageBox(window_, kind, DecodeMessage(text), DecodeMessage(detail));
}

}  // namespace tarvik::win32
