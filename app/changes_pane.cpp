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

TChangesPane::TChangesPane(TTextFor textFor, QWidget* parent) : QWidget(parent), textFor_(std::move(textFor))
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

    const auto changed = [this](int) { ListsChanged(); };
    connect(from_, &QComboBox::currentIndexChanged, this, changed);
    connect(to_, &QComboBox::currentIndexChanged, this, changed);
    connect(copy_, &QPushButton::clicked, this, &TChangesPane::Copy);
}

void TChangesPane::Show(const tarvik::TChangesChoice& choice, const std::string& text)
{
    choice_ = choice;
    text_ = text;
    filling_ = true;
    for (QComboBox* list : {from_, to_}) {
        list->clear();
        for (const std::string& save : choice_.saves)
            list->addItem(FromUtf8(save));
    }
    filling_ = false;
    ShowChoice();
}

void TChangesPane::PickSave(std::size_t save)
{
    if (!choice_.CanCompare())
        return;
    tarvik::PickSave(choice_, save);
    text_ = textFor_(choice_.from, choice_.to);
    ShowChoice();
}

void TChangesPane::Copy()
{
    if (choice_.CanCompare())
        QGuiApplication::clipboard()->setText(FromUtf8(text_));
}

void TChangesPane::ListsChanged()
{
    if (filling_ || from_->currentIndex() < 0 || to_->currentIndex() < 0)
        return;
    const auto from = static_cast<std::size_t>(from_->currentIndex());
    const auto to = static_cast<std::size_t>(to_->currentIndex());
    if (from == choice_.from && to == choice_.to)
        return;
    choice_.from = from;
    choice_.to = to;
    text_ = textFor_(from, to);
    ShowChoice();
}

void TChangesPane::ShowChoice()
{
    filling_ = true;
    from_->setCurrentIndex(static_cast<int>(choice_.from));
    to_->setCurrentIndex(static_cast<int>(choice_.to));
    filling_ = false;
    const bool compare = choice_.CanCompare();
    from_->setEnabled(compare);
    to_->setEnabled(compare);
    copy_->setEnabled(compare);
    textBox_->setPlainText(FromUtf8(text_));
}
