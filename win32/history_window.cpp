// The history window: the core's chart in the drawing view, the history's text, Save
// Picture and Save Table.
#include "history_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <commctrl.h>

#include "dpi.h"
#include "opened_window.h"
#include "platform/files.h"
#include "report/history_chart.h"
#include "report/map_look.h"
#include "run/save_file.h"
#include "saving.h"

namespace tarvik::win32 {

namespace {

// At 96 dots per inch: the window, the row of buttons above the chart, the texts other
// than the chart's in points.
constexpr int kWidth = 720;
constexpr int kHeight = 700;
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 90;

const TChildControl kControls[] = {
    {kHistorySavePicture, WC_BUTTONW, L"Save Picture", BS_PUSHBUTTON | WS_TABSTOP},
    {kHistorySaveTable, WC_BUTTONW, L"Save Table", BS_PUSHBUTTON | WS_TABSTOP},
    {kHistoryChart, nullptr, nullptr, 0},  // the drawing view
    {kHistoryText, WC_EDITW, L"", kReadOnlyTextStyle},
    kChangesControls[0],
    kChangesControls[1],
    kChangesControls[2],
    kChangesControls[3],
    kChangesControls[4],
    kChangesControls[5],
};
static_assert(std::size(kChangesControls) == 6);

}  // namespace

THistoryWindow::~THistoryWindow()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool THistoryWindow::Open(HWND owner)
{
    if (window_ != nullptr)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kHistoryWindowClass, TBaseWindow<THistoryWindow>::WindowProc))
        return false;
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kHistoryWindowClass, L"Campaign History",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight,
                              owner, nullptr, instance, this);
    if (window_ == nullptr)
        return false;
    if (!MakeControls(window_, kControls, chart_)) {
        DestroyWindow(window_);
        return false;
    }
    // The chart's height follows the zoom.
    chart_.OnZoom([this] { PlaceControls(); });
    ApplyDpi(DpiOfWindow(window_));
    PlaceBesideOwner(window_, owner, Scaled(kWidth), Scaled(kHeight));
    return true;
}

void THistoryWindow::ShowHistory(const std::wstring& title, const THistory& history, std::string_view text)
{
    if (window_ == nullptr)
        return;
    SetWindowTextW(window_, title.c_str());
    history_ = history;
    chartData_ = FirstBlockChart(history_);
    showsChart_ = CountsOf(history_).rows > 0;
    // The focus, now or when the window is next activated, leaves the controls taken away.
    HWND save = Control(kHistorySavePicture);
    HWND chart = chart_.Handle();
    HWND table = Control(kHistorySaveTable);
    if (!showsChart_) {
        if (GetFocus() == save || GetFocus() == chart)
            SetFocus(table);
        if (focus_ == save || focus_ == chart)
            focus_ = table;
    }
    EnableWindow(save, showsChart_);
    ShowWindow(chart, showsChart_ ? SW_SHOWNA : SW_HIDE);
    LayOut();
    HWND box = Control(kHistoryText);
    ShowFromTheStart(box, platform::Utf8ToWide(text));
    // The zoom that shows the whole chart where it can.
    chart_.SetView(1.0, 0, 0);
    PlaceControls();
    RECT view{};
    GetClientRect(chart, &view);
    const TDrawing& drawing = chart_.Drawing();
    chart_.SetView(OpeningZoom(drawing.width, drawing.height, view.right, view.bottom), 0, 0);
    PlaceControls();
}

void THistoryWindow::ShowChanges(const TChangesChoice& choice, const std::string& text, TChangesPane::TTextFor textFor)
{
    if (window_ == nullptr)
        return;
    changes_.Attach(window_, std::move(textFor));
    changes_.Show(choice, text);
    PlaceControls();
}

void THistoryWindow::ToFront()
{
    BringToFront(window_);
}

void THistoryWindow::Close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool THistoryWindow::TakeDialogMessage(MSG& message)
{
    return TakeDialogMessageOf(window_, message);
}

void THistoryWindow::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    scale_ = static_cast<double>(dpi) / kDesignedDpi;
    fonts_.Apply(window_, kControls, dpi);
    chart_.ApplyDpi(dpi);
}

int THistoryWindow::Scaled(int designed) const
{
    return static_cast<int>(std::lround(designed * scale_));
}

void THistoryWindow::LayOut()
{
    if (!showsChart_) {
        chart_.Show({});
        return;
    }
    chart_.Show(chart_.LayOut([this](const TMeasureText& measure, const TTextLine& line) {
        return DrawHistoryChart(chartData_, measure, line);
    }));
}

void THistoryWindow::PlaceControls()
{
    if (window_ == nullptr || placing_)
        return;
    placing_ = true;
    RECT client{};
    GetClientRect(window_, &client);
    const int gap = Scaled(kGap);
    const int height = Scaled(kButtonHeight);
    const int width = Scaled(kButtonWidth);
    const int top = gap + height + gap;
    // The chart gets the room it needs, up to three quarters; the text the rest.
    const int room = std::max(0, static_cast<int>(client.bottom) - top - gap);
    const int chartHeight = showsChart_ ? std::min(chart_.WantedHeight(dpi_), room * 3 / 4) : 0;
    const int textTop = showsChart_ ? top + chartHeight + gap / 2 : top;
    // The Changes pane takes the right of the text's room.
    const int textWidth = changes_.Visible() ? static_cast<int>(client.right) * 3 / 5 : static_cast<int>(client.right);

    struct TPlace {
        THistoryControlId id;
        int x, y, w, h;
    };
    const TPlace places[] = {
        {kHistorySavePicture, gap, gap, width, height},
        {kHistorySaveTable, gap + width + gap, gap, width, height},
        {kHistoryChart, 0, top, static_cast<int>(client.right), chartHeight},
        {kHistoryText, 0, textTop, textWidth, std::max(0, static_cast<int>(client.bottom) - textTop)},
    };
    for (const TPlace& place : places)
        MoveWindow(Control(place.id), place.x, place.y, place.w, place.h, TRUE);
    if (changes_.Visible())
        changes_.Place(textWidth + gap, textTop, std::max(0, static_cast<int>(client.right) - textWidth - 2 * gap),
                       std::max(0, static_cast<int>(client.bottom) - textTop - gap), height, gap / 2);
    placing_ = false;
    chart_.UpdateBars();
}

void THistoryWindow::SavePicture()
{
    if (window_ == nullptr || !showsChart_)
        return;
    win32::SavePicture(
        window_, lastPicture_, history_.filesRead, [this] { return HistoryChartSvg(history_); },
        [this] { return chart_.Picture(); },
        [this](const std::string& path, std::string_view bytes) {
            SaveFileAtomically(path, bytes, history_.filesRead);
        });
}

void THistoryWindow::SaveTable()
{
    if (window_ == nullptr)
        return;
    SaveCsvFile(window_, lastTable_, history_.filesRead,
                [this](const std::string& path) { SaveHistoryCsv(path, history_); });
}

LRESULT THistoryWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (changes_.Command(wParam))
            return 0;
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kHistorySavePicture)
            SavePicture();
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kHistorySaveTable)
            SaveTable();
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel over the window's other parts still moves the chart.
        if (showsChart_)
            return SendMessageW(chart_.Handle(), message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        KeepFocusOnActivate(window_, wParam, focus_,
                            showsChart_ ? Control(kHistorySavePicture) : Control(kHistorySaveTable));
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        LayOut();
        MoveToSuggested(window_, lParam);
        PlaceControls();
        return 0;
    }
    case WM_NCDESTROY:
        focus_ = nullptr;
        return DefWindowProcW(window_, message, wParam, lParam);
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace tarvik::win32
