// The program's dialogs where they belong on the screen, and its message boxes: sized,
// placed and wrapped alike wherever they are shown, each owned by the window it is for.
#pragma once

#include <functional>

#include <QMargins>
#include <QString>
#include <QStringList>

#include "run/front_end.h"

class QFontMetrics;
class QMessageBox;
class QWidget;

enum class TPlace {
    Centre,      // message boxes
    UpperThird,  // choosers: centred across, their top at a third of the free height
};

// The frame that the window manager drew around a top-level widget; none before it has.
QMargins FrameOf(const QWidget& widget);

// Calls `place` once the window manager has framed `window` (a frame is known only after
// the window is mapped), so that the window is placed and sized again for its frame.
void PlaceAgainWhenFramed(QWidget* window, std::function<void()> place);

// Keeps `dialog` where it belongs on the screen of `window` whenever it is sized.
void KeepPlaced(QWidget* dialog, const QWidget* window, TPlace where);

// Makes `box` wide enough for its title, wraps its texts and keeps it in the middle of
// the screen of `owner`; Ctrl+C copies its texts as they were given. For the program's
// own boxes and those that a chooser shows. The texts as given stay in the box's
// properties "givenText" and "givenDetail".
void FitMessageBox(QMessageBox& box, const QWidget* owner);

// The lines of `text` within `width`: broken at spaces and after "/" or "\", and only
// where one part is wider than `width` inside it; its own line breaks are kept.
QStringList WrapLines(const QString& text, const QFontMetrics& metrics, int width);

// A box owned by `owner` with the one button OK: the information or the error icon and
// title, `text` and below it `detail` (none when empty).
void ShowMessageBox(QWidget* owner, tarvik::TMessageKind kind, const QString& text, const QString& detail);

// A question owned by `owner`, titled "Confirm", with "&Yes" and "&No"; Esc and the close
// box answer No, Enter the default. True for Yes.
bool AskYesNo(QWidget* owner, const QString& name, const QString& question, bool yesIsDefault);
