// TPictureWindow: what the map window and the history window share. A drawing that the
// core laid out, painted by the program's one painter in a picture that scrolls and
// zooms, a text below it, the zoom buttons and Save Picture (PNG or SVG through the
// core's save), placed beside the main window. Not modal; it goes when closed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>

#include "gamefiles/save_rule.h"
#include "report/campaign_layout.h"
#include "report/drawing.h"
#include "run/save_file.h"
#include "run/window_place.h"

class QFileDialog;
class QHBoxLayout;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;

class TDrawingPicture;

// A save through a chooser of `window`'s and its question to replace a file; the chooser
// starts on `last`, the path it gave before, and the chosen path becomes `last`.
class TChooserSave : public tarvik::TSaveFlowFrontEnd {
public:
    TChooserSave(QWidget& window, QFileDialog& chooser, QString& last) : window_(window), chooser_(chooser), last_(last)
    {
    }
    std::optional<std::string> ChooseTarget() override;
    bool AskToReplace(std::string_view question) override;

protected:
    QWidget& window_;
    QFileDialog& chooser_;
    QString& last_;
};

// The window that opens picture windows: where its row of controls stands, which they
// never cover.
class TPictureOpener {
public:
    // The row's band on the screen (run/window_place.h).
    virtual tarvik::TRect RowBand() const = 0;

protected:
    ~TPictureOpener() = default;
};

class TPictureWindow : public QWidget {
    Q_OBJECT

public:
    // How the window tells of a failed save: the message and its cause, shown as the
    // program shows every error, in a box that `owner` (this window) owns.
    using TShowError = std::function<void(QWidget* owner, std::string_view text, std::string_view cause)>;

    // The drawing on show (none while the window shows only its text).
    const tarvik::TDrawing& Drawing() const;
    // The picture as Save Picture writes it as a PNG file: the drawing that is saved, at
    // its own size.
    QImage Picture() const;
    double Zoom() const;
    void SetZoom(double zoom);

public Q_SLOTS:
    // The save chooser, then the picture as a PNG or an SVG file (run/save_file.h).
    void SavePicture();

protected:
    // `name` is the window's object name and `textName` its text box's.
    TPictureWindow(TShowError showError, const QString& name, const QString& textName, QWidget* parent);

    // The row of buttons: Zoom Out, Zoom In, Actual Size, Whole Picture, then what the
    // window adds at `afterZoom`, then Save Picture, then what it adds at the end.
    QHBoxLayout& Buttons() { return *buttons_; }
    int AfterZoom() const { return 4; }

    // Texts measured and placed in lines as the picture's font draws them.
    tarvik::TMeasureText Measure() const;
    int LineHeight() const;  // the font's height and 2 pixels
    tarvik::TTextLine TextLine() const;

    // Shows `drawing` and `text` below it, the whole picture in view where it can.
    void ShowDrawing(tarvik::TDrawing drawing, const QString& text);
    // Shows `text` alone: no picture, and no Save Picture.
    void ShowTextOnly(const QString& text);
    // Puts `widget` on the right of the text, in a split of its own; the window owns it.
    void PutBesideText(QWidget* widget);
    // The height that what stands beside the text asks for; 0 where nothing is shown there.
    int BesideTextHeight() const;

    void ShowError(std::string_view text, std::string_view cause) { showError_(this, text, cause); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // How the picture opens in a view of that size: its zoom and where it is scrolled to
    // (the picture's zoomed pixel at the view's top left).
    struct TOpening {
        double zoom = 1.0;
        tarvik::TScroll scroll;
    };
    // The whole picture where it fits the view at actual size or less, not below half size.
    virtual TOpening Opening(int viewWidth, int viewHeight) const;
    // The zoom that shows the whole picture in a view of that size (below the least zoom
    // of the buttons where it must, but not below kLeastWholeZoom).
    double WholePictureZoom(int viewWidth, int viewHeight) const;
    static constexpr double kLeastWholeZoom = 0.01;

    // The drawing that Save Picture writes as a PNG file: the one on show unless the
    // window draws another.
    virtual tarvik::TDrawing SavedDrawing() const { return Drawing(); }
    // Puts `drawing` on show in place of the one there, at the same zoom and scroll.
    void ReplaceDrawing(tarvik::TDrawing drawing);
    // The view's width for a picture as tall as the one on show: its room, less a scroll
    // bar down where the picture needs one.
    int ViewWidth() const;
    // Called when the view's size has changed.
    virtual void ViewResized() {}
    // The widget that shows the picture, in zoomed pixels.
    QWidget* PictureWidget() const;

private:
    // What Save Picture writes: the SVG file's bytes, the files it never replaces, and
    // the core's save of the picture's bytes at `path`.
    virtual std::string PictureSvg() const = 0;
    virtual const tarvik::TGameFilesRead& KeptFiles() const = 0;
    virtual void WritePicture(const std::string& path, std::string_view bytes) const = 0;
    // A press of the left button on the picture at `x`, `y`, in the drawing's own pixels.
    virtual void PictureClicked(int, int) {}

    // The opening zoom, the split, and the opening scroll.
    void Open();
    // The split between picture and text: the picture's room at its zoom, up to three
    // quarters of the height.
    void FitSplit();
    // The view's size without scroll bars: the picture's room in the window as it is.
    QSize ViewRoom() const;
    // The window's size, frame included, for the picture at actual size and the text
    // below it; 900 x 640 for a text alone.
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 640;
    QSize WantedSize(const QMargins& frame) const;
    // Where that size stands beside the main window (run/window_place.h), for the frame
    // the window has now, or the main window's before it has one.
    void Place();

    bool shownOnce_ = false;
    TDrawingPicture* picture_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* besideText_ = nullptr;  // what PutBesideText put there
    QHBoxLayout* buttons_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* actualSize_ = nullptr;
    QPushButton* wholePicture_ = nullptr;
    QPushButton* save_ = nullptr;
    QFileDialog* chooser_ = nullptr;
    TShowError showError_;
    QString lastPicture_;  // the chooser's last chosen path while the program runs
};
