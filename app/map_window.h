// TMapWindow: the campaign map of a save as a picture that scrolls and zooms, with the
// map's text below it and "Save Picture". The main window opens one at a time, not modal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QImage>
#include <QString>
#include <QWidget>

#include "gamefiles/save_rule.h"
#include "report/campaign_layout.h"
#include "report/campaign_map.h"

class QFileDialog;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;

class TMapPicture;

class TMapWindow final : public QWidget {
    Q_OBJECT

public:
    // How the window tells of a failed Save Picture: the message and its cause, shown as
    // the program shows every error, in a box that `owner` (this window) owns.
    using TShowError = std::function<void(QWidget* owner, std::string_view text, std::string_view cause)>;

    explicit TMapWindow(TShowError showError, QWidget* parent = nullptr);

    // Shows `map`, laid out with this window's font, and its text (single-byte, each
    // line ended by CR LF); `gameFiles` are the files the map was read from, which Save
    // Picture never replaces.
    void ShowMap(const tarvik::TCampaignMap& map, const std::string& text, const tarvik::TGameFilesRead& gameFiles);
    // Shows `text` in place of a map: no picture, and no Save Picture.
    void ShowFailure(const QString& text);

    const tarvik::TMapLayout& Layout() const;
    // The whole picture at its own size, as Save Picture writes it.
    QImage Picture() const;
    double Zoom() const;
    void SetZoom(double zoom);

public Q_SLOTS:
    // The save chooser, then the picture as a PNG or an SVG file (run/save_flow.h).
    void SavePicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The zoom that shows the whole picture where it can, the split, and the current
    // scenario in view.
    void OpenOnWholeMap();
    // The split between picture and text: the picture's room at its zoom, up to three
    // quarters of the height.
    void FitSplit();
    // 900 x 640 within the work area, beside the main window (run/window_place.h).
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 640;
    void PlaceBesideMainWindow();

    bool shownOnce_ = false;
    TMapPicture* picture_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* actualSize_ = nullptr;
    QPushButton* save_ = nullptr;
    QFileDialog* chooser_ = nullptr;
    TShowError showError_;
    tarvik::TCampaignMap map_;
    tarvik::TGameFilesRead gameFiles_;
    QString lastPicture_;  // the chooser's last chosen path while the program runs
};

// `tarvik --map-screenshot EFILE PNG`, used only by `make map-screenshot`: the map of
// EFILE in its window, grabbed into PNG. Status 0 when the map was made and saved.
int MapScreenshot(const QString& efile, const QString& png);
