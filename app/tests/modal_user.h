// The Qt window tests' stand-in for the user at modal boxes and choosers.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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

}  // namespace tarvik::testing
