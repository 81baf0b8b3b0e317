// The windows that show a drawing of the core's: the one painter of any drawing, the
// picture that scrolls and zooms, the text below it and Save Picture.
#include "picture_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextLayout>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "boxes.h"
#include "choosers.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_file.h"
#include "run/window_place.h"
#include "screen_pixels.h"
#include "windows1252.h"

namespace {

QColor ColourOf(tarvik::TColour colour)
{
    return {colour.red, colour.green, colour.blue};
}

// The points, moved by `shift` across and down.
QPolygonF PolygonOf(const std::vector<tarvik::TPoint>& points, double shift)
{
    QPolygonF polygon;
    for (const tarvik::TPoint& point : points)
        polygon << QPointF(point.x + shift, point.y + shift);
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
    if (style.dashed) {  // as the saved picture has it, in the pen's widths
        QList<qreal> pattern;
        for (const int length : DashLengths(style))
            pattern << static_cast<qreal>(length) / style.width;
        pen.setDashPattern(pattern);
    }
    return pen;
}

// A style without a fill leaves what was painted earlier visible inside the shape.
QBrush BrushOf(const tarvik::TStyle& style)
{
    return style.fill ? QBrush(ColourOf(*style.fill)) : QBrush(Qt::NoBrush);
}

// Paints any drawing, item by item in its order.
class TPainterOfDrawing {
public:
    // `crisp`: strokes of an odd width lie on half pixels, as in the saved picture.
    TPainterOfDrawing(QPainter& painter, const QFont& font, bool crisp) : painter_(painter), font_(font), crisp_(crisp)
    {
    }

    void operator()(const tarvik::TDrawnRect& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(BrushOf(item.style));
        const double shift = Shift(item.style);
        painter_.drawRoundedRect(QRectF(item.rect.left + shift, item.rect.top + shift, item.rect.width,
                                        item.rect.height),
                                 item.corner, item.corner);
    }
    void operator()(const tarvik::TDrawnLine& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(PolygonOf(item.points, Shift(item.style)));
    }
    void operator()(const tarvik::TDrawnPolygon& item) const
    {
        painter_.setPen(PenOf(item.style));
        painter_.setBrush(BrushOf(item.style));
        painter_.drawPolygon(PolygonOf(item.points, Shift(item.style)));
    }
    // Each glyph stands on a whole pixel of the device, so that at any zoom and density
    // a text's glyphs stand as evenly as its advances allow, and alike glyphs look alike.
    void operator()(const tarvik::TDrawnText& item) const
    {
        QFont font = font_;
        font.setPixelSize(item.size);
        font.setBold(item.style.bold);
        painter_.setPen(ColourOf(item.style.stroke));
        QTextLayout layout(DecodeWindows1252(item.text), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return;
        const QTransform toDevice = painter_.deviceTransform();
        const QTransform fromDevice = toDevice.inverted();
        const QPointF origin(item.x, item.baseline - line.ascent());
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) {
                const QPointF device = toDevice.map(origin + position);
                position = fromDevice.map(QPointF(std::round(device.x()), std::round(device.y()))) - origin;
            }
            run.setPositions(positions);
            painter_.drawGlyphRun(origin, run);
        }
    }

private:
    double Shift(const tarvik::TStyle& style) const { return crisp_ && style.width % 2 == 1 ? 0.5 : 0.0; }

    QPainter& painter_;
    const QFont& font_;
    bool crisp_;
};

// The filter of the picture chooser whose label is `label` (the first when none is).
const tarvik::TPictureFilter& FilterAt(const QString& label)
{
    for (const tarvik::TPictureFilter& filter : tarvik::kPictureFilters)
        if (label == QString::fromLatin1(filter.label.data(), static_cast<int>(filter.label.size())))
            return filter;
    return tarvik::kPictureFilters[0];
}

// The picture's save: a name without ".png" or ".svg" gets the selected filter's
// extension, and the chooser starts on the file saved the next time.
class TPictureSave final : public TChooserSave {
public:
    using TChooserSave::TChooserSave;

    // Stores the format along with the path, because RunSaveFlow hands the writer only a path.
    // SavePicture's writer then asks Format() which kind of bytes to make, so the target must have
    // been chosen before that.
    std::optional<std::string> ChooseTarget() override
    {
        const std::optional<QString> chosen = ChooseWith(chooser_, last_);
        if (!chosen)
            return std::nullopt;
        const tarvik::TPictureTarget target =
            tarvik::PictureTarget(NativePath(*chosen), FilterAt(chooser_.selectedNameFilter()).format);
        // The completed path is remembered, not the name as typed, since the extension may have
        // been added to it.
        last_ = QFile::decodeName(QByteArray::fromStdString(target.path));
        format_ = target.format;
        return target.path;
    }

    tarvik::TPictureFormat Format() const { return format_; }

private:
    tarvik::TPictureFormat format_ = tarvik::TPictureFormat::Png;
};

}  // namespace

std::optional<std::string> TChooserSave::ChooseTarget()
{
    const std::optional<QString> chosen = ChooseWith(chooser_, last_);
    if (!chosen)
        return std::nullopt;
    return NativePath(*chosen);
}

bool TChooserSave::AskToReplace(std::string_view question)
{
    return AskYesNo(&window_, QStringLiteral("replace"), DecodeMessage(question), false);
}

// The picture: a drawing at the window's zoom, in the picture's own font.
class TDrawingPicture final : public QWidget {
public:
    explicit TDrawingPicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picture"));
        QFont font = QApplication::font();
        font.setPixelSize(tarvik::kPictureTextPixels);
        setFont(font);
    }

    // The zoom stays as it was; ShowDrawing picks a new one afterwards through OpenOnWholePicture.
    void SetDrawing(tarvik::TDrawing drawing)
    {
        drawing_ = std::move(drawing);
        Resize();
    }
    const tarvik::TDrawing& Drawing() const { return drawing_; }

    double Zoom() const { return zoom_; }
    // `zoom` within `least` and the most zoom.
    void SetZoom(double zoom, double least)
    {
        zoom_ = std::clamp(zoom, least, tarvik::kMapMostZoom);
        Resize();
    }

    void Draw(QPainter& painter) const { Draw(painter, drawing_); }
    void Draw(QPainter& painter, const tarvik::TDrawing& drawing) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, 0, drawing.width, drawing.height), ColourOf(drawing.background));
        const TPainterOfDrawing paint(painter, font(), drawing.crispStrokes);
        for (const tarvik::TDrawnItem& item : drawing.items)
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
        // Adding 0.5 before the cast rounds to the nearest pixel: a width of 333 at zoom 0.5 is
        // 166.5 and becomes 167. The fixed size is also what the scroll area takes its scroll
        // ranges from.
        setFixedSize(static_cast<int>(drawing_.width * zoom_ + 0.5), static_cast<int>(drawing_.height * zoom_ + 0.5));
        // A new drawing of the same size causes no resize, so the repaint has to be asked for.
        update();
    }

    tarvik::TDrawing drawing_;
    double zoom_ = 1.0;
};

TPictureWindow::TPictureWindow(TShowError showError, const QString& name, const QString& textName, QWidget* parent)
    : QWidget(parent, Qt::Window), showError_(std::move(showError))
{
    setObjectName(name);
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
    wholePicture_ = makeButton("wholePicture", QStringLiteral("Whole Picture"));
    save_ = makeButton("savePicture", QStringLiteral("Save Picture"));
    connect(zoomOut_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() / tarvik::kMapZoomStep); });
    connect(zoomIn_, &QPushButton::clicked, this, [this] { SetZoom(Zoom() * tarvik::kMapZoomStep); });
    connect(actualSize_, &QPushButton::clicked, this, [this] { SetZoom(1.0); });
    connect(wholePicture_, &QPushButton::clicked, this, [this] {
        const QSize room = ViewRoom();
        SetZoom(WholePictureZoom(room.width(), room.height()));
    });
    connect(save_, &QPushButton::clicked, this, &TPictureWindow::SavePicture);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(zoomOut_);
    buttons_->addWidget(zoomIn_);
    buttons_->addWidget(actualSize_);
    buttons_->addWidget(wholePicture_);
    buttons_->addWidget(save_);

    scrollArea_ = new QScrollArea;
    scrollArea_->setObjectName(QStringLiteral("pictureArea"));
    scrollArea_->setBackgroundRole(QPalette::Base);
    picture_ = new TDrawingPicture(scrollArea_);
    scrollArea_->setWidget(picture_);
    scrollArea_->viewport()->installEventFilter(this);
    picture_->installEventFilter(this);

    text_ = new QPlainTextEdit;
    text_->setObjectName(textName);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->addWidget(scrollArea_);
    splitter_->addWidget(text_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(splitter_, 1);

    // The same kind of chooser as the CSV file's: Qt's own. The core adds the selected
    // filter's extension to a name without ".png" or ".svg", so the chooser adds none.
    QStringList filters;
    for (const tarvik::TPictureFilter& filter : tarvik::kPictureFilters)
        filters << QString::fromLatin1(filter.label.data(), static_cast<int>(filter.label.size()));
    chooser_ = NewSaveChooser(this, QStringLiteral("pictureChooser"), filters.join(QStringLiteral(";;")), QString());
    chooser_->setWindowTitle(QStringLiteral("Save Picture"));

    resize(kWidth, kHeight);
    PlaceAgainWhenFramed(this, [this] { Place(); });
}

QSize TPictureWindow::WantedSize(const QMargins& frame) const
{
    QSize client(kWidth, kHeight);
    if (!scrollArea_->isHidden()) {
        // The picture at actual size in its area, the buttons above it, and below it the
        // text, which keeps at least a quarter of the split and room for a few lines.
        const tarvik::TDrawing& drawing = picture_->Drawing();
        const QMargins margins = layout()->contentsMargins();
        const int areaFrame = 2 * scrollArea_->frameWidth();
        const int pictureRoom = drawing.height + areaFrame;
        const int textRoom = std::max({pictureRoom / 3, BesideTextHeight(),
                                       8 * text_->fontMetrics().lineSpacing() + 2 * text_->frameWidth() +
                                           text_->horizontalScrollBar()->sizeHint().height()});
        const int width =
            std::max(drawing.width + areaFrame, layout()->minimumSize().width() - margins.left() - margins.right());
        const int height =
            buttons_->sizeHint().height() + layout()->spacing() + pictureRoom + splitter_->handleWidth() + textRoom;
        client = QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    }
    return client.grownBy(frame);
}

void TPictureWindow::Place()
{
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = main ? main->screen() : this->screen();
    if (screen == nullptr)
        return;
    // Before the window manager has framed this window, its frame is taken to be the main
    // window's: both come from the same window manager.
    const QMargins own = FrameOf(*this);
    const QMargins frame = own.isNull() && main ? FrameOf(*main) : own;
    const QSize wanted = WantedSize(frame);
    const QRect work = WorkAreaOnPixels(*screen, frame);
    const QRect opener = main ? main->frameGeometry() : QRect(work.topLeft(), QSize());
    const auto* row = dynamic_cast<const TPictureOpener*>(main);
    const tarvik::TRect band = row ? row->RowBand() : tarvik::TRect{opener.x(), opener.y(), 0, 0};
    tarvik::TRect placed =
        tarvik::PlacePictureWindow(RectOf(work), RectOf(opener), band, wanted.width(), wanted.height());
    // A side of the row narrower than the window can be made (its row of buttons) would
    // leave the window past the work area: it stands below the row then, as wide as it
    // asks, as tall as the room there.
    const int least = minimumSizeHint().width() + frame.left() + frame.right();
    if (placed.width < least) {
        const int width = std::min(wanted.width(), work.width());
        const int top = std::clamp(band.top + band.height, work.top(), work.bottom() + 1);
        placed = {std::clamp(opener.x(), work.left(), work.right() + 1 - width), top, width, work.bottom() + 1 - top};
    }
    resize(std::max(1, placed.width - frame.left() - frame.right()),
           std::max(1, placed.height - frame.top() - frame.bottom()));
    move(placed.left, placed.top);
}

tarvik::TMeasureText TPictureWindow::Measure() const
{
    // The metrics are copied into the function, so it doesn't depend on the window afterwards.
    // Bytes are decoded just as the painter decodes them, and one spare pixel is added to each
    // width.
    return [metrics = QFontMetrics(picture_->font())](std::string_view bytes) {
        return metrics.horizontalAdvance(DecodeWindows1252(bytes)) + 1;
    };
}

int TPictureWindow::LineHeight() const
{
    return QFontMetrics(picture_->font()).height() + 2;
}

tarvik::TTextLine TPictureWindow::TextLine() const
{
    // The texts in the middle of their lines.
    const QFontMetrics metrics(picture_->font());
    // The spare height is halved above and below the text. With ascent 12 and descent 4 the line
    // height is 18, so the baseline lies at (18 - 12 - 4) / 2 + 12 = 13, with one pixel free on
    // either side.
    const int inLine = (LineHeight() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    return {picture_->font().pixelSize(), inLine};
}

void TPictureWindow::PutBesideText(QWidget* widget)
{
    auto* row = new QSplitter(Qt::Horizontal);
    splitter_->replaceWidget(1, row);
    row->addWidget(text_);
    row->addWidget(widget);
    besideText_ = widget;
    row->setStretchFactor(0, 3);
    row->setStretchFactor(1, 2);
}

void TPictureWindow::ShowDrawing(tarvik::TDrawing drawing, const QString& text)
{
    for (QPushButton* button : {zoomOut_, zoomIn_, actualSize_, wholePicture_, save_})
        button->setEnabled(true);
    scrollArea_->show();
    picture_->SetDrawing(std::move(drawing));
    text_->setPlainText(text);
    if (!shownOnce_)
        Place();
    Open();
}

void TPictureWindow::ShowTextOnly(const QString& text)
{
    for (QPushButton* button : {zoomOut_, zoomIn_, actualSize_, wholePicture_, save_})
        button->setEnabled(false);
    picture_->SetDrawing({});
    scrollArea_->hide();
    text_->setPlainText(text);
    if (!shownOnce_)
        Place();
}

TPictureWindow::TOpening TPictureWindow::Opening(int viewWidth, int viewHeight) const
{
    const tarvik::TDrawing& drawing = picture_->Drawing();
    return {tarvik::OpeningZoom(drawing.width, drawing.height, viewWidth, viewHeight), {}};
}

double TPictureWindow::WholePictureZoom(int viewWidth, int viewHeight) const
{
    const tarvik::TDrawing& drawing = picture_->Drawing();
    if (drawing.width <= 0 || drawing.height <= 0)
        return 1.0;
    const double fits =
        std::min(static_cast<double>(viewWidth) / drawing.width, static_cast<double>(viewHeight) / drawing.height);
    return std::clamp(fits, kLeastWholeZoom, tarvik::kMapMostZoom);
}

QSize TPictureWindow::ViewRoom() const
{
    return scrollArea_->maximumViewportSize();
}

void TPictureWindow::Open()
{
    if (scrollArea_->isHidden())
        return;
    // The picture may take up to three quarters of the window's height: the opening zoom
    // for a view of that room, then the split that gives the picture the room it needs at
    // that zoom, then the scroll for the view as it then is.
    const int room = std::max(100, splitter_->height());
    const int frame = 2 * scrollArea_->frameWidth();
    const int bar = scrollArea_->horizontalScrollBar()->sizeHint().height();
    SetZoom(Opening(std::max(1, splitter_->width() - frame - bar), std::max(1, room * 3 / 4 - frame - bar)).zoom);
    FitSplit();
    // The scroll bars take their ranges once the picture's new size has been laid out.
    QTimer::singleShot(0, this, [this] {
        const tarvik::TScroll scroll =
            Opening(scrollArea_->viewport()->width(), scrollArea_->viewport()->height()).scroll;
        scrollArea_->horizontalScrollBar()->setValue(scroll.x);
        scrollArea_->verticalScrollBar()->setValue(scroll.y);
    });
}

void TPictureWindow::FitSplit()
{
    if (scrollArea_->isHidden())
        return;
    // The picture gets the room it needs, up to three quarters of the window, or more
    // where what stands beside the text still gets the height it asks for; the text the
    // rest.
    const int room = std::max(100, splitter_->height());
    const int wanted =
        picture_->height() + 2 * scrollArea_->frameWidth() + scrollArea_->horizontalScrollBar()->sizeHint().height();
    const int beside = BesideTextHeight();
    const int pictureHeight =
        std::min(wanted, beside > 0 ? std::max(room * 3 / 4, room - splitter_->handleWidth() - beside) : room * 3 / 4);
    splitter_->setSizes({pictureHeight, room - pictureHeight});
}

int TPictureWindow::BesideTextHeight() const
{
    return besideText_ != nullptr && besideText_->isVisibleTo(this) ? besideText_->sizeHint().height() : 0;
}

void TPictureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sized only now: the first view and split are made again for the window's own size.
    if (!shownOnce_) {
        shownOnce_ = true;
        layout()->activate();
        Open();
    }
}

void TPictureWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the split follows a resize, not the zoom. A divider the user has dragged is set back
    // here.
    FitSplit();
}

const tarvik::TDrawing& TPictureWindow::Drawing() const
{
    return picture_->Drawing();
}

QImage TPictureWindow::Picture() const
{
    const tarvik::TDrawing drawing = SavedDrawing();
    QImage image(std::max(1, drawing.width), std::max(1, drawing.height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture_->Draw(painter, drawing);
    return image;
}

void TPictureWindow::ReplaceDrawing(tarvik::TDrawing drawing)
{
    picture_->SetDrawing(std::move(drawing));
}

int TPictureWindow::ViewWidth() const
{
    const QSize room = ViewRoom();
    const bool down = picture_->height() > room.height();
    return std::max(1, room.width() - (down ? scrollArea_->verticalScrollBar()->sizeHint().width() : 0));
}

QWidget* TPictureWindow::PictureWidget() const
{
    return picture_;
}

double TPictureWindow::Zoom() const
{
    return picture_->Zoom();
}

void TPictureWindow::SetZoom(double zoom)
{
    // Never below the least zoom, unless it takes less to see the whole picture.
    const QSize room = ViewRoom();
    picture_->SetZoom(zoom, std::min(tarvik::kMapLeastZoom, WholePictureZoom(room.width(), room.height())));
}

bool TPictureWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollArea_->viewport() && event->type() == QEvent::Resize)
        ViewResized();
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
    if (watched == picture_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPointF at = mouse->position() / picture_->Zoom();
            PictureClicked(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPictureWindow::SavePicture()
{
    if (!save_->isEnabled())  // no picture on show
        return;
    TPictureSave save(*this, *chooser_, lastPicture_);
    // The flow asks for the target through `save`, and the writer below then makes the bytes in
    // the format chosen there. KeptFiles names the files that the picture must not replace.
    const tarvik::TSaveResult saved = tarvik::RunSaveFlow(save, KeptFiles(), [&](const std::string& path) {
        std::string bytes;
        if (save.Format() == tarvik::TPictureFormat::Svg) {
            // The SVG comes from the subclass, which draws it anew from its own data, while the
            // PNG is painted from the drawing on show.
            bytes = PictureSvg();
        } else {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            Picture().save(&buffer, "PNG");
            bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
        }
        WritePicture(path, bytes);
    });
    // Only a failed save brings up a box; other ends of the flow, such as a cancelled chooser,
    // pass silently here.
    if (saved.end == tarvik::TSaveEnd::NotSaved)
        ShowError(tarvik::kPictureNotSaved, saved.cause);
}
