// The history window: the core's chart of the first block's saves, laid out with the
// window's font, the history's text, and the picture and the table saved through the
// core's saves.
#include "history_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "choosers.h"
#include "report/history_chart.h"
#include "run/history.h"
#include "run/report_run.h"
#include "run/save_file.h"

THistoryWindow::THistoryWindow(TShowError showError, TChangesPane::TTextFor changesText, QWidget* parent)
    : TPictureWindow(std::move(showError), QStringLiteral("historyWindow"), QStringLiteral("historyText"), parent)
{
    changes_ = new TChangesPane(std::move(changesText));
    PutBesideText(changes_);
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
}

void THistoryWindow::ShowHistory(const tarvik::THistoryRun& run)
{
    history_ = run.history;
    const QString text = QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()));
    changes_->setVisible(run.changes.Present());
    changes_->Show(run.changes, run.changesText);
    chart_ = {};
    if (tarvik::CountsOf(history_).rows == 0) {
        ShowTextOnly(text);
        return;
    }
    const tarvik::THistoryChartData data = tarvik::FirstBlockChart(history_);
    chart_ =
        tarvik::LayOutHistoryChart(data, Measure(), TextLine(), tarvik::HistoryChartWidth(data, Measure(), TextLine()));
    ShowDrawing(chart_.drawing, text);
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
    const tarvik::TSaveResult saved = tarvik::RunSaveFlow(
        save, history_.filesRead, [this](const std::string& path) { tarvik::SaveHistoryCsv(path, history_); });
    if (saved.end == tarvik::TSaveEnd::NotSaved)
        ShowError(tarvik::kCsvNotSaved, saved.cause);
}
