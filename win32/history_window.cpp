// The history window: the core's chart for the view's font and density, the history's
// text, Save Picture and Save Table.
#include "history_window.h"

#include <algorithm>

#include <commctrl.h>

#include "platform/files.h"
#include "report/history_chart.h"
#include "report/map_look.h"
#include "run/save_file.h"
#include "run/window_place.h"
#include "saving.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kHistoryWindowClass[] = L"TarvikCampaignHistory";
constexpr TChildControl kHistoryControls[] = {
    {kSaveTable, WC_BUTTONW, L"Save Table", BS_PUSHBUTTON | WS_TABSTOP},
    {kPointedSave, WC_STATICW, kNoSavePointed, SS_LEFT | SS_NOPREFIX},
};

}  // namespace

THistoryWindow::THistoryWindow()
    : TPictureWindow(kHistoryWindowClass, L"Campaign History", kHistoryControls, 720, 700, kChangesControls)
{
}

void THistoryWindow::ShowHistory(const std::wstring& title, const THistory& history, std::string_view text)
{
    if (Handle() == nullptr)
        return;
    history_ = history;
    chartData_ = FirstBlockChart(history_);
    chart_ = {};
    const std::wstring shown = platform::Utf8ToWide(text);
    SetWindowTextW(Control(kPointedSave), kNoSavePointed);
    View().OnPoint([this](int x, int) { PointAt(x); });
    if (CountsOf(history_).rows > 0)
        ShowDrawing(title, shown);
    else
        ShowTextOnly(title, shown);
}

void THistoryWindow::ShowChanges(const TChangesChoice& choice, const std::string& text, TChangesPane::TTextFor textFor)
{
    if (Handle() == nullptr)
        return;
    changes_.Attach(Handle(), std::move(textFor));
    changes_.Show(choice, text);
    // A click on the chart picks the save nearest by x.
    View().OnClick([this](int x, int) {
        if (const std::optional<std::size_t> save = HistorySaveAt(chart_, x))
            changes_.PickSave(*save);
    });
    PlaceControls();
}

bool THistoryWindow::OwnNotification(WPARAM wParam)
{
    return changes_.Command(wParam);
}

int THistoryWindow::BesideTextWidth(int width) const
{
    return changes_.Visible() ? width * 2 / 5 : 0;
}

void THistoryWindow::PlaceBesideText(int x, int y, int width, int height, int row, int gap)
{
    changes_.Place({x, y, width, height}, row, gap);
}

int THistoryWindow::BesideTextHeight(int row, int gap, bool least) const
{
    return changes_.Visible() ? changes_.Height(row, gap, least) : 0;
}

void THistoryWindow::PointAt(int x)
{
    const std::optional<std::size_t> save = HistorySaveAt(chart_, x);
    const std::wstring shown =
        save ? platform::Utf8ToWide(HistoryPointText(chartData_, *save)) : std::wstring(kNoSavePointed);
    HWND figures = Control(kPointedSave);
    std::wstring now(static_cast<std::size_t>(GetWindowTextLengthW(figures)) + 1, L'\0');
    now.resize(static_cast<std::size_t>(GetWindowTextW(figures, now.data(), static_cast<int>(now.size()))));
    if (now == shown)
        return;
    SetWindowTextW(figures, shown.c_str());
    PlaceControls();
}

void THistoryWindow::SaveTable()
{
    if (Handle() == nullptr)
        return;
    SaveCsvFile(Handle(), lastTable_, history_.filesRead,
                [this](const std::string& path) { SaveHistoryCsv(path, history_); });
}

void THistoryWindow::OwnCommand(int id)
{
    if (id == kSaveTable)
        SaveTable();
}

TDrawing THistoryWindow::LayOut()
{
    return View().LayOut([this](const TMeasureText& measure, const TTextLine& line) {
        // At its own width until the window is placed, which it asks room for; then for
        // the view's width (never wider than a chart may be): both scales stay in view.
        const int view = ViewWidth();
        chart_ = LayOutHistoryChart(chartData_, measure, line,
                                    view > 0 ? std::min(kHistoryChartMostWidth, view)
                                             : HistoryChartWidth(chartData_, measure, line));
        return chart_.drawing;
    });
}

TPictureView THistoryWindow::OpeningView(int viewWidth, int viewHeight) const
{
    // At actual size: the chart is laid out for the view. Where it is taller than the
    // view, the plot with a line above and below it, both scales' span, in the middle.
    const TRect& plot = chart_.plot;
    const int line = View().LineHeight();
    const TScroll scroll = ScrollToShow({0, plot.top - line, 1, plot.height + 2 * line}, Drawing().width,
                                        Drawing().height, viewWidth, viewHeight, 0);
    return {1.0, 0, scroll.y};
}

TDrawing THistoryWindow::SavedDrawing() const
{
    // The chart at its own width, as the saved SVG has it, whatever the view's width.
    return View().LayOut([this](const TMeasureText& measure, const TTextLine& line) {
        return DrawHistoryChart(chartData_, measure, line);
    });
}

std::string THistoryWindow::PictureSvg() const
{
    return HistoryChartSvg(history_);
}

void THistoryWindow::WritePicture(const std::string& path, std::string_view bytes) const
{
    SaveFileAtomically(path, bytes, history_.filesRead);
}

}  // namespace tarvik::win32
