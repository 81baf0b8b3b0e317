// THistoryWindow: the campaign's history on Windows, a picture window
// (picture_window.h): the core's chart of the first block's saves and the history's
// text below it, the Changes pane beside the text; Save Picture writes a PNG or the
// core's SVG of the chart, Save Table the history's CSV file.
#pragma once

#include "changes_pane.h"
#include "picture_window.h"
#include "report/history_chart.h"
#include "run/history.h"

namespace tarvik::win32 {

// Save Table, after Save Picture, and the figures of the save pointed at in the chart.
inline constexpr int kSaveTable = kFirstOwnControl;
inline constexpr int kPointedSave = kFirstOwnControl + 1;
// What the figures' place says while no save is pointed at: three lines, as a save's.
inline constexpr wchar_t kNoSavePointed[] =
    L"Point at a save in the chart\r\nto see its name, scenario\r\nand figures here.";

class THistoryWindow final : public TPictureWindow {
public:
    THistoryWindow();

    // The open window, titled `title`, shows `history`'s chart and `text` (UTF-8, each
    // line ended by CR LF). Without a save read, the text alone.
    void ShowHistory(const std::wstring& title, const THistory& history, std::string_view text);
    // The Changes pane beside the text shows `choice` and its pair's `text`; `textFor`
    // gives the text of another pair. No pane without a save read.
    void ShowChanges(const TChangesChoice& choice, const std::string& text, TChangesPane::TTextFor textFor);
    TChangesPane& Changes() { return changes_; }
    // The chart on show, laid out.
    const THistoryChart& Chart() const { return chart_; }

    // The CSV chooser, then the history's CSV file.
    void SaveTable();
    // The save whose point is nearest `x` along the chart (in the drawing's pixels), when
    // there is one near, shows its name, scenario and figures.
    void PointAt(int x);

private:
    void OwnCommand(int id) override;
    bool OwnNotification(WPARAM wParam) override;
    int BesideTextWidth(int width) const override;
    void PlaceBesideText(int x, int y, int width, int height, int row, int gap) override;
    int BesideTextHeight(int row, int gap, bool least) const override;
    bool LaysOutForTheView() const override { return true; }
    TDrawing LayOut() override;
    TPictureView OpeningView(int viewWidth, int viewHeight) const override;
    TDrawing SavedDrawing() const override;
    std::string PictureSvg() const override;
    const TGameFilesRead& KeptFiles() const override { return history_.filesRead; }
    void WritePicture(const std::string& path, std::string_view bytes) const override;

    THistory history_;
    THistoryChartData chartData_;
    THistoryChart chart_;
    TChangesPane changes_;
    std::wstring lastTable_;  // the table chooser's last chosen path while the program runs
};

}  // namespace tarvik::win32
