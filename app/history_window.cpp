// The history window: the core's chart of the first block's saves, laid out with the
// window's font, the history's text, and the picture and the table saved through the
// core's saves.
#include "history_window.h"

#include <algorithm>
#include <optional>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>

#include "choosers.h"
#include "report/history_chart.h"
#include "run/history.h"
#include "run/report_run.h"
#include "run/save_file.h"

THistoryWindow::THistoryWindow(TShowError showError, TChangesPane::TTextFor changesText, QWidget* parent)
    : TPictureWindow(std::move(showError), QStringLiteral("historyWindow"), QStringLiteral("historyText"), parent)
{
    changes_ = new TChangesPane(std::move(changesText));
    // The pane scrolls where the window is short, so that the chart keeps its share of
    // the height instead of giving it up to the pane's lists and button.
    changesArea_ = new QScrollArea;
    changesArea_->setObjectName(QStringLiteral("changesArea"));
    changesArea_->setFrameShape(QFrame::NoFrame);
    changesArea_->setWidgetResizable(true);
    changesArea_->setWidget(changes_);
    PutBesideText(changesArea_);
    setWindowTitle(QStringLiteral("Campaign History"));
    Buttons().insertStretch(AfterZoom(), 1);
    saveTable_ = new QPushButton(QStringLiteral("Save Table"), this);
    saveTable_->setObjectName(QStringLiteral("saveTable"));
    saveTable_->setAutoDefault(false);
    connect(saveTable_, &QPushButton::clicked, this, &THistoryWindow::SaveTable);
    Buttons().addWidget(saveTable_);
    // As the report's CSV file is chosen.
    tableChooser_ = NewCsvChooser(this, QStringLiteral("tableChooser"));
    tableChooser_->setWindowTitle(QStringLiteral("Save Table"));
    PictureWidget()->setMouseTracking(true);
    PictureWidget()->installEventFilter(this);
}

void THistoryWindow::ShowHistory(const tarvik::THistoryRun& run)
{
    history_ = run.history;
    const QString text = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
    changes_->setVisible(run.changes.Present());
    changesArea_->setVisible(run.changes.Present());
    changes_->Show(run.changes, run.changesText);
    chartData_ = tarvik::FirstBlockChart(history_);
    if (tarvik::CountsOf(history_).rows == 0) {
        chartData_ = {};
        chart_ = {};
        ShowTextOnly(text);
        return;
    }
    // At its own width first, which the window asks room for; then for the view's width.
    chart_ = tarvik::LayOutHistoryChart(chartData_, Measure(), TextLine(),
                                        tarvik::HistoryChartWidth(chartData_, Measure(), TextLine()));
    ShowDrawing(chart_.drawing, text);
    FitChartToView();
}

TPictureWindow::TOpening THistoryWindow::Opening(int, int) const
{
    return {};
}

void THistoryWindow::ViewResized()
{
    FitChartToView();
}

void THistoryWindow::FitChartToView()
{
    if (chartData_.points.empty() || !isVisible())
        return;
    const int width = std::min(tarvik::kHistoryChartMostWidth, static_cast<int>(ViewWidth() / Zoom()));
    if (width == chart_.drawing.width)
        return;
    chart_ = tarvik::LayOutHistoryChart(chartData_, Measure(), TextLine(), width);
    ReplaceDrawing(chart_.drawing);
}

tarvik::TDrawing THistoryWindow::SavedDrawing() const
{
    return tarvik::DrawHistoryChart(chartData_, Measure(), TextLine());
}

bool THistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Pointing at a save's place, or clicking it, tells its name, scenario and figures.
    if (watched == PictureWidget() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        PointAt(mouse->position().toPoint().x(), mouse->globalPosition().toPoint());
    }
    return TPictureWindow::eventFilter(watched, event);
}

void THistoryWindow::PointAt(int x, const QPoint& at)
{
    const std::optional<std::size_t> save = tarvik::HistorySaveAt(chart_, static_cast<int>(x / Zoom()));
    if (!save) {
        QToolTip::hideText();
        return;
    }
    const std::string told = tarvik::HistoryPointText(chartData_, *save);
    QToolTip::showText(at, QString::fromUtf8(told.data(), static_cast<qsizetype>(told.size())), PictureWidget());
}

void THistoryWindow::PictureClicked(int x, int)
{
    if (const std::optional<std::size_t> save = tarvik::HistorySaveAt(chart_, x))
        changes_->PickSave(*save);
}

std::string THistoryWindow::PictureSvg() const
{
    return tarvik::HistoryChartSvg(history_);
}

void THistoryWindow::WritePicture(const std::string& path, std::string_view bytes) const
{
    tarvik::SaveFileAtomically(path, bytes, history_.filesRead);
}

void THistoryWindow::SaveTable()
{
    TChooserSave save(*this, *tableChooser_, lastTable_);
    const tarvik::TSaveResult saved = tarvik::RunSaveFlow(save, history_.filesRead, [this](const std::string& path) {
        tarvik::SaveHistoryCsv(path, history_);
    });
    if (saved.end == tarvik::TSaveEnd::NotSaved)
        ShowError(tarvik::kCsvNotSaved, saved.cause);
}
