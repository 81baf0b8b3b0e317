// The Changes pane: the lists, the text box and Copy around the session's text.
#include "changes_pane.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Builds the widgets once and leaves the lists empty; they are filled by Show. The session's text
// function goes to `state_`, which holds the chosen pair and its text, so the widgets only mirror
// it.
TChangesPane::TChangesPane(TTextFor textFor, QWidget* parent) : QWidget(parent), state_(std::move(textFor))
{
    setObjectName(QStringLiteral("changesPane"));
    from_ = new QComboBox;
    from_->setObjectName(QStringLiteral("changesFrom"));
    to_ = new QComboBox;
    to_->setObjectName(QStringLiteral("changesTo"));
    // A save's full name may be long: the lists keep a width of their own.
    for (QComboBox* list : {from_, to_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(16);
    }
    textBox_ = new QPlainTextEdit;
    textBox_->setObjectName(QStringLiteral("changesText"));
    textBox_->setReadOnly(true);
    textBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textBox_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    copy_ = new QPushButton(QStringLiteral("Copy"));
    copy_->setObjectName(QStringLiteral("changesCopy"));
    copy_->setAutoDefault(false);

    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("From"), from_);
    lists->addRow(QStringLiteral("To"), to_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lists);
    layout->addWidget(textBox_, 1);
    layout->addWidget(copy_, 0, Qt::AlignRight);

    // A player's choice in either list, of another save or of the one chosen, reads the pair.
    const auto chosen = [this](int) { ListChosen(); };
    // `activated` is emitted for a user's choice only, so the setCurrentIndex calls in ShowChoice
    // do not come back here as new choices. It also fires when the entry already chosen is picked
    // again, which currentIndexChanged would not.
    for (QComboBox* list : {from_, to_})
        connect(list, &QComboBox::activated, this, chosen);
    connect(copy_, &QPushButton::clicked, this, &TChangesPane::Copy);
}

// The state takes the new choice first, since ShowChoice reads it back. The lists must be filled
// before ShowChoice sets their indexes: clearing a list drops its current entry, and an index can
// only be set for an entry that is there.
void TChangesPane::Show(const tarvik::TChangesChoice& choice, const std::string& text)
{
    state_.Show(choice, text);
    for (QComboBox* list : {from_, to_}) {
        list->clear();
        for (const std::string& save : choice.saves)
            list->addItem(FromUtf8(save));
    }
    ShowChoice();
}

// The state decides whether the pick changes anything; the widgets are refreshed only when it says
// so.
void TChangesPane::PickSave(std::size_t save)
{
    if (state_.PickSave(save))
        ShowChoice();
}

void TChangesPane::Copy()
{
    // Checked here as well as on the button, because this public slot can be called while the
    // button is disabled.
    if (state_.Choice().CanCompare())
        QGuiApplication::clipboard()->setText(FromUtf8(state_.Text()));
}

void TChangesPane::ListChosen()
{
    if (state_.ChooseSaves(from_->currentIndex(), to_->currentIndex()))
        ShowChoice();
}

// Brings the lists, the button and the text box in line with `state_`. Each path that changes the
// state ends here.
void TChangesPane::ShowChoice()
{
    const tarvik::TChangesChoice& choice = state_.Choice();
    from_->setCurrentIndex(static_cast<int>(choice.from));
    to_->setCurrentIndex(static_cast<int>(choice.to));
    const bool compare = choice.CanCompare();
    from_->setEnabled(compare);
    to_->setEnabled(compare);
    copy_->setEnabled(compare);
    // Set even when there is no pair to compare, so that the box shows whatever text the state
    // holds then.
    textBox_->setPlainText(FromUtf8(state_.Text()));
}
