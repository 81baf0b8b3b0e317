// THistoryWindow: the campaign's history of the saves chosen, the chart of its first
// block above the history's text, with "Save Picture" and "Save Table". The main window
// keeps one, reused, not modal.
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "changes_pane.h"
#include "picture_window.h"
#include "report/history_chart.h"
#include "run/window_session.h"

class QFileDialog;
class QPushButton;
class QScrollArea;

class THistoryWindow final : public TPictureWindow {
    Q_OBJECT

public:
    // `changesText` gives the Changes pane its text for a pair of saves.
    THistoryWindow(TShowError showError, TChangesPane::TTextFor changesText, QWidget* parent = nullptr);

    // Shows the chart of `run`, laid out with this window's font, and its text (UTF-8,
    // each line ended by CR LF), with the Changes pane beside it; the text alone, without
    // Save Picture and the pane, when no save was read.
    void ShowHistory(const tarvik::THistoryRun& run);

    // The chart on show: laid out for the view's width.
    const tarvik::THistoryChart& Chart() const { return chart_; }

public Q_SLOTS:
    // The save chooser for CSV files, then the history's table (run/save_file.h).
    void SaveTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // At actual size, the chart as wide as the view and its left end in view.
    TOpening Opening(int viewWidth, int viewHeight) const override;
    // The chart laid out again for the view's width, when that has changed.
    void ViewResized() override;
    void FitChartToView();
    // The chart at its own width, as `tarvik-report --history --svg` draws it.
    tarvik::TDrawing SavedDrawing() const override;
    // The save nearest `x` (in zoomed pixels of the picture) told at `at` on the screen,
    // or nothing where no save is near.
    void PointAt(int x, const QPoint& at);

    std::string PictureSvg() const override;
    const tarvik::TGameFilesRead& KeptFiles() const override { return history_.filesRead; }
    void WritePicture(const std::string& path, std::string_view bytes) const override;
    // A click on the chart picks the save nearest by x for the Changes pane.
    void PictureClicked(int x, int y) override;

    tarvik::THistory history_;
    tarvik::THistoryChartData chartData_;
    tarvik::THistoryChart chart_;
    TChangesPane* changes_ = nullptr;
    QScrollArea* changesArea_ = nullptr;  // holds the pane
    QPushButton* saveTable_ = nullptr;
    QFileDialog* tableChooser_ = nullptr;
    QString lastTable_;  // the table chooser's last chosen path while the program runs
};
