// The map window: paints the drawing that the core makes of the map, lets it scroll and
// zoom, shows the map's text and saves the picture (PNG or SVG) through the core's save.
#include "map_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "boxes.h"
#include "choosers.h"
#include "gamefiles/run_error.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_flow.h"
#include "run/window_place.h"
#include "windows1252.h"

namespace {

using tarvik::TMapLayout;

QColor ColourOf(tarvik::TColour colour)
{
    return {colour.red, colour.green, colour.blue};
}

QPolygon PolygonOf(const std::vector<tarvik::TLayoutPoint>& points)
{
    QPolygon polygon;
    for (const tarvik::TLayoutPoint& point : points)
        polygon << QPoint(point.x, point.y);
    return polygon;
}

QPen PenOf(const tarvik::TStyle& style)
{
    if (style.width == 0)
        return Qt::NoPen;
    QPen pen(ColourOf(style.stroke));
    pen.setWidth(style.width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    if (style.dashed)  // 6 on, 4 off, as the saved picture has it
        pen.setDashPattern({6.0 / style.width, 4.0 / style.width});
    return pen;
}

QBrush BrushOf(const tarvik::TStyle& style)
{
    return style.fill ? QBrush(ColourOf(*style.fill)) : QBrush(Qt::NoBrush);
}

// Paints any drawing, item by item in its order.
class TPainterOfDrawing {
public:
    TPainterOfDrawing(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {}

    void operator()(const tarvik::TDrawnRect& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(BrushOf(item.style));
        painter_.drawRoundedRect(QRect(item.rect.x, item.rect.y, item.rect.width, item.rect.height), item.corner,
                                 item.corner);
    }
    void operator()(const tarvik::TDrawnLine& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(PolygonOf(item.points));
    }
    void operator()(const tarvik::TDrawnPolygon& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(BrushOf(item.style));
        painter_.drawPolygon(PolygonOf(item.points));
    }
    void operator()(const tarvik::TDrawnText& item) const
    {
        QFont font = font_;
        font.setPixelSize(item.size);
        font.setBold(item.style.bold);
        painter_.setFont(font);
        painter_.setPen(ColourOf(item.style.stroke));
        painter_.drawText(QPoint(item.x, item.baseline), DecodeWindows1252(item.text));
    }

private:
    QPainter& painter_;
    const QFont& font_;
};

// The filter of the picture chooser whose label is `label` (the first when none is).
const tarvik::TPictureFilter& FilterAt(const QString& label)
{
    for (const tarvik::TPictureFilter& filter : tarvik::kPictureFilters)
        if (label == QString::fromLatin1(filter.label.data(), static_cast<int>(filter.label.size())))
            return filter;
    return tarvik::kPictureFilters[0];
}

}  // namespace

// The picture: the map's drawing at the window's zoom.
class TMapPicture final : public QWidget {
public:
    explicit TMapPicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picture"));
        QFont font = QApplication::font();
        font.setPixelSize(tarvik::kMapTextPixels);
        setFont(font);
    }

    tarvik::TLayoutMetrics Metrics() const
    {
        tarvik::TLayoutMetrics metrics;
        metrics.lineHeight = QFontMetrics(font()).height() + 2;
        return metrics;
    }

    // Lays out `map` with this picture's font and draws it.
    void SetMap(const tarvik::TCampaignMap& map)
    {
        const QFontMetrics metrics(font());
        const tarvik::TMeasureText measure = [&metrics](std::string_view bytes) {
            return metrics.horizontalAdvance(DecodeWindows1252(bytes)) + 1;
        };
        const tarvik::TLayoutMetrics sizes = Metrics();
        layout_ = tarvik::LayOutCampaignMap(map, measure, sizes);
        const int inLine = (sizes.lineHeight - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        drawing_ = tarvik::DrawCampaignMap(layout_, measure, {font().pixelSize(), inLine});
        Resize();
    }
    // No picture, while the window shows why there is no map.
    void Clear()
    {
        layout_ = {};
        drawing_ = {};
        Resize();
    }
    const TMapLayout& Layout() const { return layout_; }

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom)
    {
        zoom_ = std::clamp(zoom, tarvik::kMapLeastZoom, tarvik::kMapMostZoom);
        Resize();
    }

    void Draw(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, 0, drawing_.width, drawing_.height), ColourOf(drawing_.background));
        const TPainterOfDrawing paint(painter, font());
        for (const tarvik::TDrawnItem& item : drawing_.items)
            std::visit(paint, item);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.scale(zoom_, zoom_);
        Draw(painter);
    }

private:
    void Resize()
    {
        const QSize size(static_cast<int>(layout_.width * zoom_ + 0.5), static_cast<int>(layout_.height * zoom_ + 0.5));
        setFixedSize(size);
        update();
    }

    TMapLayout layout_;
    tarvik::TDrawing drawing_;
    double zoom_ = 1.0;
};

TMapWindow::TMapWindow(TShowError showError, QWidget* parent)
    : QWidget(parent, Qt::Window), showError_(std::move(showError))
{
    setObjectName(QStringLiteral("mapWindow"));
    setWindowTitle(QStringLiteral("Campaign Map"));
    setAttribute(Qt::WA_DeleteOnClose);

    const auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    zoomOut_ = makeButton("zoomOut", QStringLiteral("Zoom Out"));
    zoomIn_ = makeButton("zoomIn", QStringLiteral("Zoom In"));
    actualSize_ = makeButton("actualSize", QStringLiteral("Actual Size"));
    save_ = makeButton("savePicture", QStringLiteral("Save Picture"));
    connect(zoomOut_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() / tarvik::kMapZoomStep); });
    connect(zoomIn_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() * tarvik::kMapZoomStep); });
    connect(actualSize_, &QPushButton::clicked, this, [this] { SetZoom(1.0); });
    connect(save_, &QPushButton::clicked, this, &TMapWindow::SavePicture);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomOut_);
    buttons->addWidget(zoomIn_);
    buttons->addWidget(actualSize_);
    auto* legend = new QLabel(DecodeWindows1252(tarvik::kMapLegend), this);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setWordWrap(true);  // on a narrow screen the legend takes two lines, not the buttons' room
    buttons->addWidget(legend, 1);
    buttons->addWidget(save_);

    scrollArea_ = new QScrollArea;
    scrollArea_->setObjectName(QStringLiteral("pictureArea"));
    scrollArea_->setBackgroundRole(QPalette::Base);
    picture_ = new TMapPicture(scrollArea_);
    scrollArea_->setWidget(picture_);
    scrollArea_->viewport()->installEventFilter(this);

    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("mapText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->addWidget(scrollArea_);
    splitter_->addWidget(text_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter_, 1);

    // The same kind of chooser as the CSV file's: Qt's own. The core adds the selected
    // filter's extension to a name without ".png" or ".svg", so the chooser adds none.
    QStringList filters;
    for (const tarvik::TPictureFilter& filter : tarvik::kPictureFilters)
        filters << QString::fromLatin1(filter.label.data(), static_cast<int>(filter.label.size()));
    chooser_ = NewSaveChooser(this, QStringLiteral("pictureChooser"), filters.join(QStringLiteral(";;")), QString());
    chooser_->setWindowTitle(QStringLiteral("Save Picture"));

    PlaceBesideMainWindow();
}

void TMapWindow::PlaceBesideMainWindow()
{
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(kWidth, kHeight);
        return;
    }
    // The frame the window manager will draw, taken to be the main window's.
    const QMargins frame = main ? FrameOf(*main) : QMargins();
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QRect work = screen->availableGeometry();
    const QRect opener = main ? main->frameGeometry() : QRect(work.topLeft(), QSize());
    const tarvik::TPixelRect placed =
        tarvik::PlaceBesideMainWindow({work.x(), work.y(), work.width(), work.height()},
                                      {opener.x(), opener.y(), opener.width(), opener.height()}, kWidth + frameWidth,
                                      kHeight + frameHeight);
    resize(std::max(1, placed.width - frameWidth), std::max(1, placed.height - frameHeight));
    move(placed.left, placed.top);
}

void TMapWindow::ShowMap(const tarvik::TCampaignMap& map, const std::string& text,
                         const tarvik::TGameFilesRead& gameFiles)
{
    map_ = map;
    gameFiles_ = gameFiles;
    save_->setEnabled(true);
    picture_->SetMap(map);
    text_->setPlainText(DecodeWindows1252(text));
    OpenOnWholeMap();
}

void TMapWindow::OpenOnWholeMap()
{
    // The picture may take up to three quarters of the window's height: the zoom that
    // shows it whole there, then the split that gives it the room it needs at that zoom.
    const int room = std::max(100, splitter_->height());
    const int frame = 2 * scrollArea_->frameWidth();
    const int bar = scrollArea_->horizontalScrollBar()->sizeHint().height();
    const tarvik::TMapLayout& layout = picture_->Layout();
    SetZoom(tarvik::OpeningZoom(layout.width, layout.height, std::max(1, scrollArea_->width() - frame - bar),
                                std::max(1, room * 3 / 4 - frame - bar)));
    FitSplit();
    const tarvik::TLayoutPoint scroll =
        tarvik::OpeningScroll(layout, Zoom(), scrollArea_->viewport()->width(), scrollArea_->viewport()->height());
    // The scroll bars take their ranges once the picture's new size has been laid out.
    QTimer::singleShot(0, this, [this, scroll] {
        scrollArea_->horizontalScrollBar()->setValue(scroll.x);
        scrollArea_->verticalScrollBar()->setValue(scroll.y);
    });
}

void TMapWindow::FitSplit()
{
    // The picture gets the room it needs, up to three quarters of the window; the text
    // the rest.
    const int room = std::max(100, splitter_->height());
    const int wanted =
        picture_->height() + 2 * scrollArea_->frameWidth() + scrollArea_->horizontalScrollBar()->sizeHint().height();
    const int pictureHeight = std::min(wanted, room * 3 / 4);
    splitter_->setSizes({pictureHeight, room - pictureHeight});
}

void TMapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sized only now: the first view and split are made again for the window's own size.
    if (!shownOnce_) {
        shownOnce_ = true;
        layout()->activate();
        OpenOnWholeMap();
    }
}

void TMapWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitSplit();
}

void TMapWindow::ShowFailure(const QString& text)
{
    gameFiles_ = {};
    save_->setEnabled(false);
    picture_->Clear();
    text_->setPlainText(text);
}

const tarvik::TMapLayout& TMapWindow::Layout() const
{
    return picture_->Layout();
}

QImage TMapWindow::Picture() const
{
    const TMapLayout& layout = picture_->Layout();
    QImage image(std::max(1, layout.width), std::max(1, layout.height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture_->Draw(painter);
    return image;
}

double TMapWindow::Zoom() const
{
    return picture_->Zoom();
}

void TMapWindow::SetZoom(double zoom)
{
    picture_->SetZoom(zoom);
}

bool TMapWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl and the wheel zoom; the wheel alone scrolls.
    if (watched == scrollArea_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0)
                SetZoom(Zoom() * std::pow(tarvik::kMapZoomStep, steps));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// The picture's save through this window's chooser and boxes.
class TPictureSave final : public tarvik::TSaveFlowFrontEnd {
public:
    TPictureSave(QWidget& window, QFileDialog& chooser, QString& last) : window_(window), chooser_(chooser), last_(last)
    {
    }
    // A name without ".png" or ".svg" gets the selected filter's extension; the chooser
    // starts on the file saved the next time.
    std::optional<std::string> ChooseTarget() override
    {
        const std::optional<QString> chosen = ChooseWith(chooser_, last_);
        if (!chosen)
            return std::nullopt;
        const tarvik::TPictureTarget target =
            tarvik::PictureTarget(NativePath(*chosen), FilterAt(chooser_.selectedNameFilter()).format);
        last_ = QFile::decodeName(QByteArray::fromStdString(target.path));
        format_ = target.format;
        return target.path;
    }
    bool AskToReplace(std::string_view question) override
    {
        return AskYesNo(&window_, QStringLiteral("replace"),
                        QFile::decodeName(QByteArray(question.data(), static_cast<qsizetype>(question.size()))), false);
    }

    tarvik::TPictureFormat Format() const { return format_; }

private:
    QWidget& window_;
    QFileDialog& chooser_;
    QString& last_;
    tarvik::TPictureFormat format_ = tarvik::TPictureFormat::Png;
};

}  // namespace

void TMapWindow::SavePicture()
{
    if (!save_->isEnabled())  // no map on show
        return;
    TPictureSave save(*this, *chooser_, lastPicture_);
    const tarvik::TSaveResult saved = tarvik::RunSaveFlow(save, gameFiles_, [&](const std::string& path) {
        std::string bytes;
        if (save.Format() == tarvik::TPictureFormat::Svg) {
            bytes = tarvik::CampaignMapSvg(map_);
        } else {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            Picture().save(&buffer, "PNG");
            bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
        }
        tarvik::SaveMapPicture(path, bytes, gameFiles_);
    });
    if (saved.end == tarvik::TSaveEnd::NotSaved)
        showError_(this, tarvik::kPictureNotSaved, saved.cause);
}

int MapScreenshot(const QString& efile, const QString& png)
{
    auto tables = std::make_unique<tarvik::TRunTables>();
    tarvik::TDiskFileSource files;
    const tarvik::TCampaignMapRun run = tarvik::RunCampaignMap(*tables, files, efile.toStdString());
    if (!run.ok)
        return 1;
    TMapWindow window([](QWidget*, std::string_view, std::string_view) {});  // the picture is grabbed, never saved
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.ShowMap(run.map, run.text, run.filesRead);
    const TMapLayout& layout = window.Layout();
    window.resize(std::min(layout.width + 40, 1240), std::min(layout.height + 320, 780));
    window.show();
    window.ShowMap(run.map, run.text, run.filesRead);  // again, now that the window has its size
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    return window.grab().save(png) ? 0 : 1;
}
