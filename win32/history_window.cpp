// The history window: the core's chart for the view's font and density, the history's
// text, Save Picture and Save Table.
#include "history_window.h"

#include <commctrl.h>

#include "platform/files.h"
#include "report/history_chart.h"
#include "report/map_look.h"
#include "run/save_file.h"
#include "saving.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kHistoryWindowClass[] = L"TarvikCampaignHistory";
constexpr TChildControl kHistoryControls[] = {
    {kSaveTable, WC_BUTTONW, L"Save Table", BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

THistoryWindow::THistoryWindow() : TPictureWindow(kHistoryWindowClass, L"Campaign History", kHistoryControls, 720, 700)
{
}

void THistoryWindow::ShowHistory(const std::wstring& title, const THistory& history, std::string_view text)
{
    if (Handle() == nullptr)
        return;
    history_ = history;
    chartData_ = FirstBlockChart(history_);
    const std::wstring shown = platform::Utf8ToWide(text);
    if (CountsOf(history_).rows > 0)
        ShowDrawing(title, shown);
    else
        ShowTextOnly(title, shown);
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
        return DrawHistoryChart(chartData_, measure, line);
    });
}

TPictureView THistoryWindow::OpeningView(int viewWidth, int viewHeight) const
{
    // The zoom that shows the whole chart where it can.
    const TDrawing& drawing = Drawing();
    return {OpeningZoom(drawing.width, drawing.height, viewWidth, viewHeight), 0, 0};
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
