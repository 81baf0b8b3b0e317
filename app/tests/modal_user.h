// The Qt window tests' stand-in for the user at modal boxes and choosers, and the steps
// it plays there.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace tarvik::testing {

// Plays the user at the modal boxes and choosers of a run: each step acts on the next
// modal widget that comes up. A modal widget that no step expects is noted by its name
// and cancelled, so that a wrong run ends instead of waiting.
class TUser {
public:
    using TStep = std::function<void(QWidget*)>;

    void Then(TStep step) { steps_.push_back(std::move(step)); }

    void Play(const std::function<void()>& action)
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] { Look(); });
        watch.start(0);
        action();
        watch.stop();
    }

    bool Done() const { return steps_.empty(); }
    QStringList unexpected;

private:
    void Look()
    {
        // A widget already acted on counts again only once it has been hidden.
        std::erase_if(handled_, [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() ||
            std::find(handled_.begin(), handled_.end(), modal) != handled_.end())
            return;
        handled_.emplace_back(modal);
        QPointer<QWidget> target(modal);
        if (steps_.empty()) {
            unexpected << modal->objectName();
            QTimer::singleShot(0, modal, [target] {
                if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                    dialog->reject();
            });
            return;
        }
        TStep step = std::move(steps_.front());
        steps_.erase(steps_.begin());
        // Acting may open a nested modal widget; the watch must go on meanwhile.
        QTimer::singleShot(0, modal, [target, step] {
            if (target)
                step(target);
        });
    }

    std::vector<TStep> steps_;
    std::vector<QPointer<QWidget>> handled_;
};

// What the user saw in a message box.
struct TSeenBox {
    QString title;
    QString text;
    QString detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect frame;              // where it stands on the screen
    QString shownDetail;      // the cause as the box shows it, in its lines
    QPointer<QWidget> owner;  // the window it belongs to
};

// What the user saw when a chooser opened.
struct TSeenChooser {
    QString name;  // its object name
    QStringList selected;
    QString memoText;  // the main window's text box behind it, if it has one
    QString filter;    // the file type it shows
    QRect frame;       // where it stands on the screen
    QString folder;    // the folder it shows
    int fileMode = 0;  // what it chooses (QFileDialog::FileMode)
};

inline QMessageBox* AsBox(QWidget* widget)
{
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr)
        qWarning("expected a message box, got %s", qPrintable(widget->objectName()));
    return box;
}

inline TSeenBox See(QMessageBox* box)
{
    // The texts as the program gave them; the box shows them wrapped.
    const QVariant text = box->property("givenText");
    const QVariant detail = box->property("givenDetail");
    TSeenBox seen{box->windowTitle(),
                  text.isValid() ? text.toString() : box->text(),
                  detail.isValid() ? detail.toString() : box->informativeText(),
                  box->icon(),
                  {},
                  box->frameGeometry(),
                  box->informativeText(),
                  box->parentWidget()};
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    return seen;
}

// A step that notes the box and presses one of its buttons with the mouse.
inline TUser::TStep Press(QMessageBox::StandardButton which, TSeenBox* seen = nullptr)
{
    return [which, seen](QWidget* widget) {
        QMessageBox* box = AsBox(widget);
        if (box == nullptr)
            return;
        if (seen)
            *seen = See(box);
        if (QAbstractButton* button = box->button(which))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
    };
}

inline QFileDialog* AsChooser(QWidget* widget)
{
    auto* chooser = qobject_cast<QFileDialog*>(widget);
    if (chooser == nullptr)
        qWarning("expected a chooser, got %s", qPrintable(widget->objectName()));
    return chooser;
}

// What a chooser shows; the text box behind it is the main window's Memo1, when it has one.
inline TSeenChooser See(QFileDialog* chooser)
{
    const auto* memo = chooser->parentWidget()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    return {chooser->objectName(),   chooser->selectedFiles(),
            memo ? memo->toPlainText() : QString(),
            chooser->selectedNameFilter(), chooser->frameGeometry(),
            chooser->directory().absolutePath(), int(chooser->fileMode())};
}

// A step that types `path` into the chooser's file name field (when not empty) and
// presses its Open or Save button.
inline TUser::TStep Choose(const QString& path, TSeenChooser* seen = nullptr)
{
    return [path, seen](QWidget* widget) {
        QFileDialog* chooser = AsChooser(widget);
        if (chooser == nullptr)
            return;
        if (seen)
            *seen = See(chooser);
        if (!path.isEmpty()) {
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->clear();
            QTest::keyClicks(name, path);
        }
        auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* accept = buttons->button(
            chooser->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        QTest::mouseClick(accept, Qt::LeftButton);
    };
}

// A step that goes to `folder` in a chooser of several files, types `names` into its
// file name field, each in double quotes, and presses Open.
inline TUser::TStep ChooseSeveral(const QString& folder, const QStringList& names, TSeenChooser* seen = nullptr)
{
    return [folder, names, seen](QWidget* widget) {
        QFileDialog* chooser = AsChooser(widget);
        if (chooser == nullptr)
            return;
        if (seen)
            *seen = See(chooser);
        chooser->setDirectory(folder);
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        Choose(quoted.join(QLatin1Char(' ')))(widget);
    };
}

inline TUser::TStep Cancel(TSeenChooser* seen = nullptr)
{
    return [seen](QWidget* widget) {
        QFileDialog* chooser = AsChooser(widget);
        if (chooser == nullptr)
            return;
        if (seen)
            *seen = See(chooser);
        auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    };
}

}  // namespace tarvik::testing
