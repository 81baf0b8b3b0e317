// The window TfMain: its controls as designed, scaled to the screen's density, the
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

#include "choose_file.h"
#include "clipboard.h"
#include "dpi.h"
#include "fonts.h"
#include "history_window.h"
#include "map_window.h"
#include "message_box.h"
#include "platform/files.h"
#include "run/campaign_run.h"
#include "run/window_row.h"
#include "scrolling.h"
#include "text.h"
#include "window_class.h"

namespace tarvik::win32 {

namespace {

// The window as designed at 96 dots per inch: 492 x 332 with its frame, at 148, 101 on
// the screen (a position that is never scaled).
constexpr int kLeft = 148;
constexpr int kTop = 101;
constexpr int kWidth = 492;
constexpr int kHeight = 332;
// The client area as designed.
constexpr int kClientWidth = 484;
// Memo1 at 0, 40 in a client area of 484 x 305 as designed: 1 pixel short of its right
// edge and 2 of its bottom, distances it keeps when the window is sized.
constexpr int kMemoLeft = 0;
constexpr int kMemoTop = 40;
constexpr int kMemoRight = 1;
constexpr int kMemoBottom = 2;
constexpr int kFontPoints = 8;

constexpr UINT kStartPendingRun = WM_APP + 1;

struct TControl {
    TControlId id;
    const wchar_t* type;
    const wchar_t* caption;
    DWORD style;
};

// The controls in their tab order. The row places the buttons and check boxes
// (run/window_row.h); Memo1 follows the client area.
const TControl kControls[] = {
    {kButton1, WC_BUTTONW, L"Load Saved Game", BS_PUSHBUTTON},
    {kMemo1, WC_EDITW, L"",
     ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL},
    {kCbName, WC_BUTTONW, L"Name", BS_AUTOCHECKBOX},
    {kCbNation, WC_BUTTONW, L"Nation", BS_AUTOCHECKBOX},
    {kCbOverstr, WC_BUTTONW, L"Overstr", BS_AUTOCHECKBOX},
    {kCbKill, WC_BUTTONW, L"Killed", BS_AUTOCHECKBOX},
    {kCbEz, WC_BUTTONW, L"Ezboard", BS_AUTOCHECKBOX},
    // After the check boxes, enabled once a run has made a report.
    {kBMap, WC_BUTTONW, L"Campaign Map", BS_PUSHBUTTON | WS_DISABLED},
    {kBHistory, WC_BUTTONW, L"Campaign History", BS_PUSHBUTTON},
};

constexpr TControlId kOptionBoxes[kOptionBoxCount] = {kCbName, kCbNation, kCbOverstr, kCbKill, kCbEz};

// The width of `control`'s caption in `font`.
int CaptionWidth(HWND control, HFONT font)
{
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(control, caption.data(), static_cast<int>(caption.size()))));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// What the button tells of the width it needs (common controls 6), or nothing.
int IdealWidth(HWND button)
{
    SIZE ideal{};
    return SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) ? ideal.cx : 0;
}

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
// The chooser has room for this many full names at a time.
constexpr std::size_t kSavesRoom = 1000;

}  // namespace

TfMain::TfMain(TRunTables& tables, TFileSource& files)
    : session_(tables, files, *this), map_(std::make_unique<TMapWindow>()), history_(std::make_unique<THistoryWindow>())
{
}

TfMain::~TfMain()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

bool TfMain::Create(int showCommand)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kWindowClass, TBaseWindow<TfMain>::WindowProc))
        return false;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, kCaption, style, kLeft, kTop,
                              kWidth, kHeight, nullptr, nullptr, instance, this);
    if (window_ == nullptr)
        return false;

    for (const TControl& control : kControls) {
        HWND child = CreateWindowExW(control.id == kMemo1 ? WS_EX_CLIENTEDGE : 0, control.type, control.caption,
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | control.style, 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (child == nullptr)
            return false;
    }
    HWND memo = Control(kMemo1);
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
    LetTabLeave(memo);
    DragAcceptFiles(window_, TRUE);

    // The density of the monitor at the window's place; the position stays as designed.
    ApplyDpi(DpiOfWindow(window_));
    SetWindowPos(window_, nullptr, kLeft, kTop, Scaled(kWidth), Scaled(kHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    // As designed, or as wide as the row where its captions need more room.
    const int wider = row_.width - Scaled(kClientWidth);
    if (wider > 0)
        SetWindowPos(window_, nullptr, 0, 0, Scaled(kWidth) + wider, Scaled(kHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControls();
    focus_ = Control(kButton1);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    return true;
}

void TfMain::ApplyDpi(UINT dpi)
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
    for (const TControl& control : kControls)
        SendMessageW(Control(control.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    LayOutRow();
}

void TfMain::LayOutRow()
{
    // A check box needs its square, the gap after it and its caption, and a pixel on each
    // side of the caption for the focus frame.
    const int square = MetricForDpi(SM_CXMENUCHECK, dpi_);
    const auto boxNeeds = [&](TControlId id) {
        HWND box = Control(id);
        return std::max(IdealWidth(box), square + Scaled(4) + CaptionWidth(box, font_) + 2);
    };
    const auto buttonNeeds = [&](TControlId id) {
        HWND button = Control(id);
        return std::max(IdealWidth(button), CaptionWidth(button, font_) + Scaled(16));
    };
    TRowNeeds needs;
    needs.loadButton = buttonNeeds(kButton1);
    for (int i = 0; i < kOptionBoxCount; ++i)
        needs.optionBoxes[static_cast<std::size_t>(i)] = boxNeeds(kOptionBoxes[i]);
    needs.trailingButtons = {buttonNeeds(kBMap), buttonNeeds(kBHistory)};
    row_ = LayOutMainRow(needs, scale_);
}

int TfMain::Scaled(int designed) const
{
    return ScaledLength(designed, scale_);
}

RECT TfMain::RowPlace(TControlId id) const
{
    TPixelRect at = row_.loadButton;
    if (id == kBMap)
        at = row_.trailingButtons[0];
    if (id == kBHistory)
        at = row_.trailingButtons[1];
    for (int i = 0; i < kOptionBoxCount; ++i)
        if (kOptionBoxes[i] == id)
            at = row_.optionBoxes[static_cast<std::size_t>(i)];
    return {at.left, at.top, at.width, at.height};
}

void TfMain::PlaceControls()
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
    scrollX_ = across ? std::clamp(scrollX_, 0, rowWidth - width) : 0;
    scrollY_ = down ? std::clamp(scrollY_, 0, rowHeight - height) : 0;

    const auto setBar = [this](int bar, bool shown, int range, int page, int position) {
        ShowScrollBar(window_, bar, shown);
        if (shown)
            SetScrollBar(window_, bar, range, page, position);
    };
    setBar(SB_HORZ, across, rowWidth, width, scrollX_);
    setBar(SB_VERT, down, rowHeight, height, scrollY_);

    HDWP moves = BeginDeferWindowPos(static_cast<int>(std::size(kControls)));
    for (const TControl& control : kControls) {
        RECT at{Scaled(kMemoLeft), Scaled(kMemoTop), std::max(0, areaWidth - Scaled(kMemoLeft) - Scaled(kMemoRight)),
                std::max(0, areaHeight - Scaled(kMemoTop) - Scaled(kMemoBottom))};
        if (control.id != kMemo1)
            at = RowPlace(control.id);
        const int x = at.left - scrollX_;
        const int y = at.top - scrollY_;
        const int w = at.right;
        const int h = at.bottom;
        if (moves != nullptr)
            moves = DeferWindowPos(moves, Control(control.id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves != nullptr)
        EndDeferWindowPos(moves);
    placing_ = false;
}

void TfMain::ScrollBy(int bar, WPARAM request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window_, bar, &info))
        return;
    const std::optional<int> requested = RequestedScrollPosition(info, request, Scaled(8));
    if (!requested)
        return;
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    (bar == SB_HORZ ? scrollX_ : scrollY_) = std::clamp(*requested, 0, last);
    PlaceControls();
    InvalidateRect(window_, nullptr, TRUE);
}

void TfMain::Dispatch(MSG& message)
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

LRESULT TfMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Enter on a control other than the button arrives as IDOK, Esc as IDCANCEL:
        // the window has no default button and nothing to cancel.
        if (LOWORD(wParam) == kButton1 && HIWORD(wParam) == BN_CLICKED)
            Button1Click();
        if (LOWORD(wParam) == kBMap && HIWORD(wParam) == BN_CLICKED)
            MapButtonClick();
        if (LOWORD(wParam) == kBHistory && HIWORD(wParam) == BN_CLICKED)
            HistoryButtonClick();
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam == 0)  // the window's own bars, not the text box's
            ScrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceControls();
        return 0;
    }
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus))
                focus_ = focus;
        } else if (focus_ != nullptr && !IsIconic(window_)) {
            SetFocus(focus_);
        }
        return 0;
    case WM_SETFOCUS:
        if (focus_ != nullptr)
            SetFocus(focus_);
        return 0;
    case WM_DROPFILES:
        TakeDrop(reinterpret_cast<HDROP>(wParam));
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

void TfMain::TakeDrop(HDROP drop)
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

void TfMain::StartRunOnFile(const std::wstring& path)
{
    pendingFile_ = path;
    PostMessageW(window_, kStartPendingRun, 0, 0);
}

void TfMain::Button1Click()
{
    session_.Run();
}

TRunEnd TfMain::RunOnFile(const std::wstring& path)
{
    return session_.RunOnFile(platform::AbsolutePath(platform::WideToUtf8(path)));
}

void TfMain::MapButtonClick()
{
    session_.PressMap();
}

void TfMain::HistoryButtonClick()
{
    session_.PressHistory();
}

std::optional<std::string> TfMain::ChooseEFile()
{
    const std::optional<std::wstring> path = ChooseFile(window_, kEFileChooser, lastEFile_);
    if (!path)
        return std::nullopt;
    return platform::WideToUtf8(*path);
}

void TfMain::RememberEFile(const std::string& path)
{
    lastEFile_ = platform::Utf8ToWide(path);
}

void TfMain::EnableMap()
{
    EnableWindow(Control(kBMap), TRUE);
}

bool TfMain::MapOpen()
{
    return map_->Handle() != nullptr;
}

void TfMain::ShowMap(std::string_view title, const TCampaignMapRun& map, TMapPlace place)
{
    const bool opens = !MapOpen();
    if (!map_->Open(window_))
        return;
    map_->ShowMap(DecodeMessage(title), map.map, map.text, map.filesRead);
    if (opens || place == TMapPlace::InFront)
        map_->ToFront();
}

void TfMain::ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause)
{
    if (MapOpen())
        map_->ShowFailure(DecodeMessage(title), DecodeMessage(text) + L"\r\n" + DecodeMessage(cause));
}

std::vector<std::string> TfMain::ChooseSaves()
{
    // In the folder of the last e-file, no name typed yet.
    const std::size_t cut = lastEFile_.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : lastEFile_.substr(0, cut + 1);
    const TChosenFiles chosen = ChooseFiles(window_, kSavesChooser, folder, kSavesRoom);
    if (chosen.tooMany)
        ShowMessageBox(window_, TMessageKind::Error, L"Too many saves were chosen.",
                       L"The chooser has room for " + std::to_wstring(kSavesRoom) +
                           L" names at a time: choose fewer, or a folder's saves with tarvik-report --history.");
    std::vector<std::string> paths;
    for (const std::wstring& path : chosen.paths)
        paths.push_back(platform::WideToUtf8(path));
    return paths;
}

void TfMain::ShowHistory(std::string_view title, const THistoryRun& history)
{
    if (!history_->Open(window_))
        return;
    history_->ShowHistory(DecodeMessage(title), history.history, history.text);
    history_->ShowChanges(history.changes, history.changesText,
                          [this](std::size_t from, std::size_t to) { return session_.ChangesText(from, to); });
    history_->ToFront();
}

void TfMain::CloseMap()
{
    map_->Close();
}

TReportOptions TfMain::ChosenOptions()
{
    const auto checked = [this](TControlId id) { return IsDlgButtonChecked(window_, id) == BST_CHECKED; };
    TReportOptions options;
    options.showName = checked(kCbName);
    options.showNation = checked(kCbNation);
    options.showOverstr = checked(kCbOverstr);
    options.showKilled = checked(kCbKill);
    options.ezboard = checked(kCbEz);
    return options;
}

void TfMain::ShowText(std::string_view text)
{
    // The text box takes each CR LF as one line break. Nothing selected, the caret and
    // the view at the start.
    HWND memo = Control(kMemo1);
    SetWindowTextW(memo, DecodeWindows1252(text).c_str());
    SendMessageW(memo, EM_SETSEL, 0, 0);
    SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(memo, WM_HSCROLL, SB_LEFT, 0);
    SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

void TfMain::DeliverReport(std::string_view text)
{
    PutOnClipboard(window_, DecodeWindows1252(text));
}

bool TfMain::AskSaveAsCsv(std::string_view question)
{
    return AskYesNo(window_, DecodeMessage(question), IDYES);
}

bool TfMain::AskToReplace(std::string_view question)
{
    return AskYesNo(window_, DecodeMessage(question), IDNO);
}

std::optional<std::string> TfMain::ChooseCsvFile()
{
    const std::optional<std::wstring> path = ChooseFile(window_, kCsvChooser, lastCsvFile_);
    if (!path)
        return std::nullopt;
    return platform::WideToUtf8(*path);
}

void TfMain::ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail)
{
    ShowMessageBox(window_, kind, DecodeMessage(text), DecodeMessage(detail));
}

}  // namespace tarvik::win32
