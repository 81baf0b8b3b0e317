// TChangesPane: the history window's Changes pane, beside its text. Two lists, From and
// To, of the first campaign's saves in the order of play; the text of what changed from
// one to the other (run/changes_pane.h); Copy puts that text on the clipboard.
#pragma once

#include <cstddef>
#include <string>

#include <QWidget>

#include "run/changes_pane.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TChangesPane final : public QWidget {
    Q_OBJECT

public:
    // The text for the saves `from` and `to` (TWindowSession::ChangesText).
    using TTextFor = tarvik::TChangesPaneState::TTextFor;

    explicit TChangesPane(TTextFor textFor, QWidget* parent = nullptr);

    // Shows the saves of `choice`, its pair chosen, and that pair's `text`.
    void Show(const tarvik::TChangesChoice& choice, const std::string& text);
    // The save `save` (its place among the saves), picked on the chart.
    void PickSave(std::size_t save);

    // The text on show, UTF-8 as the core gave it.
    const std::string& Text() const { return state_.Text(); }

public Q_SLOTS:
    // Puts the text on the clipboard.
    void Copy();

private:
    void ListChosen();
    void ShowChoice();

    tarvik::TChangesPaneState state_;
    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
    QPlainTextEdit* textBox_ = nullptr;
    QPushButton* copy_ = nullptr;
};
