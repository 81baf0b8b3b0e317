#include "boxes.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "screen_pixels.h"

namespace {

// Keeps a dialog where it belongs whenever it is sized: message boxes in the middle of
// the window's screen, choosers centred horizontally with their top at a third of the
// free height, both with the window manager's frame counted. Before its first showing a
// dialog has no frame yet: it is placed as if it had the main window's, since both come
// from the same window manager, and placed again once its own frame is known.
class TPlacer final : public QObject {
public:
    TPlacer(QWidget* dialog, const QWidget* window, TPlace where) : QObject(dialog), window_(window), where_(where)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            Place(*dialog);
            break;
        case QEvent::Paint:
        case QEvent::WindowActivate:
            // The first of these comes once the window manager has framed the dialog.
            if (dialog->frameGeometry().size() != placedFor_)
                Place(*dialog);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Place(QWidget& dialog)
    {
        const QScreen* screen = window_->screen();
        if (screen == nullptr)
            return;
        const QMargins own = FrameOf(dialog);
        const QMargins frame = own.isNull() ? FrameOf(*window_) : own;
        const QRect free = WorkAreaOnPixels(*screen, frame);
        if (!free.isValid())
            return;
        const QSize size = dialog.size().grownBy(frame);
        const int x = free.left() + (free.width() - size.width()) / 2;
        const int spare = free.height() - size.height();
        const int y = free.top() + (where_ == TPlace::Centre ? spare / 2 : spare / 3);
        // move() places the frame as far as Qt knows it: a frame that is not there yet is
        // added to the position.
        const QPoint to = QPoint(std::max(x, free.left()), std::max(y, free.top())) +
                          QPoint(frame.left() - own.left(), frame.top() - own.top());
        placedFor_ = size;
        if (dialog.pos() != to)
            dialog.move(to);
    }

    const QWidget* window_;
    TPlace where_;
    QSize placedFor_;  // the frame's size that the dialog was last placed for
};

// A message box at least this wide (at 96 dots per inch), so that the window manager has
// room for a title such as "Information"; with long texts near the second width, never
// wider than half the screen; and what it needs beside its texts.
constexpr int kMessageBoxWidth = 240;
constexpr int kBoxWidth = 480;
constexpr int kBeside = 100;

double ScaleOf(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

// The box's texts wrapped as the program wraps them, and Ctrl+C copying them as given.
class TBoxTexts final : public QObject {
public:
    TBoxTexts(QMessageBox& box, const QWidget* owner) : QObject(&box), text_(box.text()), detail_(box.informativeText())
    {
        // The texts as given, for what reads the box; it shows them wrapped.
        box.setProperty("givenText", text_);
        box.setProperty("givenDetail", detail_);
        const double scale = ScaleOf(owner);
        if (auto* buttons = box.findChild<QDialogButtonBox*>())
            buttons->setMinimumWidth(static_cast<int>(kMessageBoxWidth * scale + 0.5));
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const int half = screen ? screen->availableGeometry().width() / 2 : 0;
        // The box near 480 pixels wide and within half the screen; what it needs beside
        // its texts is the icon and the margins.
        int boxWidth = static_cast<int>(kBoxWidth * scale + 0.5);
        if (half > 0)
            boxWidth = std::min(boxWidth, half);
        const int width = std::max(1, boxWidth - static_cast<int>(kBeside * scale + 0.5));
        for (QLabel* label : box.findChildren<QLabel*>()) {
            const bool main = label->objectName() == QLatin1String("qt_msgbox_label");
            const bool informative = label->objectName() == QLatin1String("qt_msgbox_informativelabel");
            if (!main && !informative)
                continue;
            label->setWordWrap(false);
            // A name from a shared save may hold markup: it is shown as the text it is.
            label->setTextFormat(Qt::PlainText);
            label->setText(WrapLines(main ? text_ : detail_, label->fontMetrics(), width).join(QLatin1Char('\n')));
        }
        box.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(detail_.isEmpty() ? text_ : text_ + QLatin1Char('\n') + detail_);
            return true;
        }
        return false;
    }

private:
    QString text_;
    QString detail_;
};

// The parts of a line between the places where it may break: each ends after a space,
// a "/" or a "\".
QStringList PartsOf(const QString& line)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            parts << line.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < line.size())
        parts << line.mid(start);
    return parts;
}

}  // namespace

QMargins FrameOf(const QWidget& widget)
{
    const QRect frame = widget.frameGeometry();
    const QRect client = widget.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

namespace {

// Waits for the first frame around a window, then has it placed again once.
class TFramedPlacer final : public QObject {
public:
    TFramedPlacer(QWidget* window, std::function<void()> place) : QObject(window), place_(std::move(place))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (window->isVisible() && !FrameOf(*window).isNull()) {
                window->removeEventFilter(this);
                // Not from inside the event: placing moves and sizes the window.
                QTimer::singleShot(0, window, place_);
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> place_;
};

}  // namespace

void PlaceAgainWhenFramed(QWidget* window, std::function<void()> place)
{
    new TFramedPlacer(window, std::move(place));
}

void KeepPlaced(QWidget* dialog, const QWidget* window, TPlace where)
{
    new TPlacer(dialog, window, where);
}

void FitMessageBox(QMessageBox& box, const QWidget* owner)
{
    new TBoxTexts(box, owner);
    KeepPlaced(&box, owner, TPlace::Centre);
}

QStringList WrapLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate.trimmed()) <= width; };
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (QString part : PartsOf(paragraph)) {
            if (fits(line + part)) {
                line += part;
                continue;
            }
            if (!line.isEmpty())
                lines << line.trimmed();
            line.clear();
            // A part wider than a line of its own breaks where it reaches the edge.
            while (!fits(part)) {
                qsizetype take = 1;
                while (take < part.size() && fits(part.left(take + 1)))
                    ++take;
                lines << part.left(take);
                part = part.mid(take);
            }
            line = part;
        }
        lines << line.trimmed();
    }
    return lines;
}

void ShowMessageBox(QWidget* owner, tarvik::TMessageKind kind, const QString& text, const QString& detail)
{
    const bool information = kind == tarvik::TMessageKind::Information;
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::Critical,
                    information ? QStringLiteral("Information") : QStringLiteral("Error"), text, QMessageBox::Ok,
                    owner);
    box.setObjectName(QStringLiteral("message"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    FitMessageBox(box, owner);
    box.exec();
}

bool AskYesNo(QWidget* owner, const QString& name, const QString& question, bool yesIsDefault)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                    owner);
    box.setObjectName(name);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);  // Esc and the close box
    FitMessageBox(box, owner);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}
