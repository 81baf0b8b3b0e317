// The map window: draws the layout that the core computes (boxes, arrows, labels), lets
// it scroll and zoom, shows the map's text and saves the picture through the core's save.
#include "map_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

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
#include "run/campaign_run.h"
#include "run/csv_export.h"
#include "run/save_flow.h"
#include "run/window_place.h"
#include "windows1252.h"

namespace {

using tarvik::TArrowWay;
using tarvik::TBoxKind;
using tarvik::TLayoutArrow;
using tarvik::TLayoutBox;
using tarvik::TMapLayout;

constexpr double kZoomStep = 1.25;
constexpr double kLeastZoom = 0.25;
constexpr double kMostZoom = 4.0;

const QColor kAlwaysColour(55, 55, 55);
const QColor kFlagColour(25, 85, 190);
const QColor kTakenNowColour(200, 40, 20);

QPen ArrowPen(const TLayoutArrow& arrow)
{
    QPen pen(arrow.way == TArrowWay::Always ? kAlwaysColour : arrow.takenNow ? kTakenNowColour : kFlagColour);
    pen.setWidthF(arrow.takenNow ? 2.5 : 1.2);
    // A flag's way taken when it is clear is dashed, the one taken when it is set solid.
    if (arrow.way == TArrowWay::FlagClear)
        pen.setStyle(Qt::DashLine);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QColor BoxFill(const TLayoutBox& box)
{
    switch (box.kind) {
    case TBoxKind::Win:
        return {205, 240, 200};
    case TBoxKind::Loss:
        return {245, 205, 200};
    case TBoxKind::Scenario:
        break;
    }
    return box.current ? QColor(255, 236, 160) : QColor(244, 244, 236);
}

}  // namespace

// The picture: the layout drawn at the window's zoom.
class TMapPicture final : public QWidget {
public:
    explicit TMapPicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picture"));
        QFont font = QApplication::font();
        font.setPixelSize(12);
        setFont(font);
    }

    tarvik::TLayoutMetrics Metrics() const
    {
        tarvik::TLayoutMetrics metrics;
        metrics.lineHeight = QFontMetrics(font()).height() + 2;
        return metrics;
    }

    void SetLayout(TMapLayout layout)
    {
        layout_ = std::move(layout);
        Resize();
    }
    const TMapLayout& Layout() const { return layout_; }

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom)
    {
        zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
        Resize();
    }

    void Draw(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font());
        painter.fillRect(QRect(0, 0, layout_.width, layout_.height), Qt::white);
        const int lineHeight = Metrics().lineHeight;
        for (const TLayoutArrow& arrow : layout_.arrows) {
            if (arrow.points.size() < 2)
                continue;
            const QPen pen = ArrowPen(arrow);
            QPainterPath path(QPointF(arrow.points.front().x, arrow.points.front().y));
            for (std::size_t p = 1; p < arrow.points.size(); ++p)
                path.lineTo(arrow.points[p].x, arrow.points[p].y);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            // The head, pointing right into the box.
            const QPointF tip(arrow.points.back().x, arrow.points.back().y);
            const QPointF head[3] = {tip, tip + QPointF(-8, -4), tip + QPointF(-8, 4)};
            painter.setPen(QPen(pen.color(), 1));
            painter.setBrush(pen.color());
            painter.drawPolygon(head, 3);
            QFont labelFont = font();
            labelFont.setBold(arrow.takenNow);
            painter.setFont(labelFont);
            painter.setPen(pen.color());
            painter.drawText(QRect(arrow.label.at.x, arrow.label.at.y, layout_.width, lineHeight),
                             Qt::AlignLeft | Qt::AlignBottom, DecodeWindows1252(arrow.label.text));
            painter.setFont(font());
        }
        for (const TLayoutBox& box : layout_.boxes) {
            const QRect rect(box.rect.x, box.rect.y, box.rect.width, box.rect.height);
            painter.setPen(QPen(Qt::black, box.current ? 3 : 1));
            painter.setBrush(BoxFill(box));
            painter.drawRoundedRect(rect, 4, 4);
            painter.setPen(Qt::black);
            for (const tarvik::TLayoutText& line : box.lines)
                painter.drawText(QRect(line.at.x, line.at.y, rect.right() - line.at.x, lineHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, DecodeWindows1252(line.text));
        }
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
    connect(zoomOut_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() / kZoomStep); });
    connect(zoomIn_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() * kZoomStep); });
    connect(actualSize_, &QPushButton::clicked, this, [this] { SetZoom(1.0); });
    connect(save_, &QPushButton::clicked, this, &TMapWindow::SavePicture);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomOut_);
    buttons->addWidget(zoomIn_);
    buttons->addWidget(actualSize_);
    auto* legend = new QLabel(QStringLiteral("A flag's two ways: solid when it is set, dashed when it is clear; "
                                             "red and bold: the way it takes now."),
                              this);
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

    // The same kind of chooser as the CSV file's: Qt's own, asking before it replaces a file.
    chooser_ = NewSaveChooser(this, QStringLiteral("pictureChooser"), QStringLiteral("PNG pictures (*.png *.PNG)"),
                              QStringLiteral("png"));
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
    gameFiles_ = gameFiles;
    save_->setEnabled(true);
    const QFontMetrics metrics(picture_->font());
    const tarvik::TMeasureText measure = [&metrics](std::string_view bytes) {
        return metrics.horizontalAdvance(DecodeWindows1252(bytes)) + 1;
    };
    picture_->SetLayout(tarvik::LayOutCampaignMap(map, measure, picture_->Metrics()));
    text_->setPlainText(DecodeWindows1252(text));
    // The picture gets the room it needs, up to three quarters of the window; the text
    // the rest.
    const int room = std::max(100, splitter_->height());
    const int wanted =
        picture_->height() + 2 * scrollArea_->frameWidth() + scrollArea_->horizontalScrollBar()->sizeHint().height();
    const int pictureHeight = std::min(wanted, room * 3 / 4);
    splitter_->setSizes({pictureHeight, room - pictureHeight});
}

void TMapWindow::ShowFailure(const QString& text)
{
    gameFiles_ = {};
    save_->setEnabled(false);
    picture_->SetLayout({});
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
                SetZoom(Zoom() * std::pow(kZoomStep, steps));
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
    std::optional<std::string> ChooseTarget() override
    {
        const std::optional<QString> chosen = ChooseWith(chooser_, last_);
        if (!chosen)
            return std::nullopt;
        return NativePath(*chosen);
    }
    bool AskToReplace(std::string_view question) override
    {
        return AskYesNo(&window_, QStringLiteral("replace"),
                        QFile::decodeName(QByteArray(question.data(), static_cast<qsizetype>(question.size()))), false);
    }

private:
    QWidget& window_;
    QFileDialog& chooser_;
    QString& last_;
};

}  // namespace

void TMapWindow::SavePicture()
{
    if (!save_->isEnabled())  // no map on show
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Picture().save(&buffer, "PNG");
    TPictureSave save(*this, *chooser_, lastPicture_);
    const tarvik::TSaveResult saved = tarvik::RunSaveFlow(save, gameFiles_, [&](const std::string& path) {
        tarvik::SaveFileAtomically(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                                   gameFiles_);
    });
    if (saved.end == tarvik::TSaveEnd::NotSaved)
        showError_(this, "Could not save the picture.", saved.cause);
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
