// TfMain, the program's one window: the button, the five option boxes, the report's text
// box, the two file choosers and the message boxes. It is the desktop front end of the
// report run and the window of a window session (run/window_session.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "gamefiles/file_source.h"
#include "picture_window.h"
#include "run/front_end.h"
#include "run/report_run.h"
#include "run/run_tables.h"
#include "run/window_row.h"
#include "run/window_session.h"

class QCheckBox;
class QFileDialog;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class THistoryWindow;
class TMapWindow;

// The project's icon, in every size it is drawn at.
QIcon TarvikIcon();

class TfMain final : public QWidget, public tarvik::TWindowFrontEnd, public TPictureOpener {
    Q_OBJECT

public:
    // The tables and the file source belong to the process and outlive the window.
    TfMain(tarvik::TRunTables& tables, tarvik::TFileSource& files, QWidget* parent = nullptr);

    // One run on `path`, as if it had been chosen in the open dialog.
    tarvik::TRunEnd RunOnFile(const QString& path);
    // The same, started from the event loop once the caller has returned (a drop, or a
    // file given on the command line): the run shows modal boxes.
    void RunOnFileLater(const QString& path);

    // The run's front end: the open dialog, the check boxes, Memo1, the clipboard, the
    // question box, SD and the message boxes.
    std::optional<std::string> ChooseEFile() override;
    tarvik::TReportOptions ChosenOptions() override;
    void ShowText(std::string_view text) override;
    void DeliverReport(std::string_view text) override;
    bool AskSaveAsCsv(std::string_view question) override;
    std::optional<std::string> ChooseCsvFile() override;
    bool AskToReplace(std::string_view question) override;
    void ShowMessage(tarvik::TMessageKind kind, std::string_view text, std::string_view detail) override;

    // The session's window: the open dialog's last path, the Campaign Map button, the
    // map window, the saves chooser and the history window.
    void RememberEFile(const std::string& path) override;
    void EnableMap() override;
    bool MapOpen() override;
    void ShowMap(std::string_view title, const tarvik::TCampaignMapRun& map, tarvik::TMapPlace place) override;
    void ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause) override;
    void CloseMap() override;
    std::vector<std::string> ChooseSaves() override;
    void ShowReadingProgress(std::size_t read, std::size_t total) override;
    void EndReadingProgress() override;
    void ShowHistory(std::string_view title, const tarvik::THistoryRun& history) override;
    // How Campaign History reads the saves chosen (run/window_session.h): for tests.
    void SetHistoryReading(tarvik::TWindowSession::TClock clock, unsigned workers);

    // The band of the row of controls on the screen, caption included (run/window_place.h).
    tarvik::TRect RowBand() const override;

public Q_SLOTS:
    // The button's handler: one whole report run.
    void Button1Click();
    // The Campaign Map button: the map of the save of the last run that made a report.
    void MapButtonClick();
    // The Campaign History button: the saves chooser, then their history in its window.
    void HistoryButtonClick();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Scaled(int designed) const;
    // Places the row of buttons and check boxes for the room their captions need.
    tarvik::TMainRow PlaceRow();
    // The window at its designed place on the work area of its screen, as large as it opens
    // (run/window_place.h), for the frame it has now.
    void PlaceOnWorkArea();
    // A message box owned by `owner`: this window or one it opened.
    void ShowMessageFor(QWidget* owner, tarvik::TMessageKind kind, std::string_view text, std::string_view detail);
    // How a window this one opened shows a failed save: an error box it owns.
    TPictureWindow::TShowError ErrorsShown();
    void PlaceMemo();
    // A drop of one local file starts a run on it once the drop has finished.
    bool TakeDrop(QEvent* event);

    tarvik::TWindowSession session_;
    double scale_ = 1.0;       // the controls' lengths to the designed ones
    double placeScale_ = 1.0;  // the window's pixels to device-independent ones
    QSize openingClient_;      // the client area the window opens with
    int rowBottom_ = 0;        // the row's bottom in the client area
    QString lastEFile_;        // the open dialog's last chosen path
    QString lastCsvFile_;      // SD's last chosen path

    QScrollArea* scrollArea_ = nullptr;
    QWidget* client_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* savesDialog_ = nullptr;  // Campaign History's chooser, while it is open
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* cbName = nullptr;
    QCheckBox* cbNation = nullptr;
    QCheckBox* cbOverstr = nullptr;
    QCheckBox* cbKill = nullptr;
    QCheckBox* cbEz = nullptr;
    QFileDialog* SD = nullptr;

    QPushButton* bMap = nullptr;
    QPointer<TMapWindow> mapWindow_;
    QPushButton* bHistory = nullptr;
    QPointer<THistoryWindow> historyWindow_;
    QProgressDialog* readingProgress_ = nullptr;  // while Campaign History reads, once it takes a while
};
