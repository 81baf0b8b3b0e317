// The window TfMain: its controls as designed, the choosers, the message boxes and the
// window operations through which the report run reaches them.
#include "main_window.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "boxes.h"
#include "choosers.h"
#include "history_window.h"
#include "map_window.h"
#include "run/campaign_run.h"
#include "run/display_text.h"
#include "run/messages.h"
#include "run/window_place.h"
#include "run/window_row.h"
#include "screen_pixels.h"
#include "tarvik_version.h"
#include "windows1252.h"

namespace {

using tarvik::TMessageKind;
using tarvik::TRunEnd;

constexpr int kDesignedFontPixels = 11;

}  // namespace

QIcon TarvikIcon()
{
    Q_INIT_RESOURCE(tarvik);  // the icons live in a static library
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tarvik-%1.png").arg(size), QSize(size, size));
    return icon;
}

TfMain::TfMain(tarvik::TRunTables& tables, tarvik::TFileSource& files, QWidget* parent)
    : QWidget(parent), session_(tables, files, *this)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Tarvik v" TARVIK_VERSION_MAJOR_MINOR));
    setWindowIcon(TarvikIcon());
    setAcceptDrops(true);

    // Designed at 96 dots per inch: the font follows the screen's density, the controls
    // the ratio of the resulting text height to the designed one.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Where Qt does not scale for the density, the window's pixels are the screen's.
    placeScale_ = dpi / 96.0;
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    QFont designed = font;
    designed.setPixelSize(kDesignedFontPixels);
    font.setPixelSize(std::max(1, static_cast<int>(kDesignedFontPixels * dpi / 96.0 + 0.5)));
    if (font.pixelSize() != kDesignedFontPixels)
        scale_ = QFontMetricsF(font).height() / QFontMetricsF(designed).height();
    setFont(font);
    setBackgroundRole(QPalette::Button);

    // The window's own scroll bars appear only when the client area is smaller than the row.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the window may get as small as the user likes
    layout->addWidget(scrollArea_);
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));
    client_->installEventFilter(this);
    scrollArea_->setWidget(client_);

    Button1 = new QPushButton(QStringLiteral("Load Saved Game"), client_);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(true);  // Enter presses it as Space does
    connect(Button1, &QPushButton::clicked, this, &TfMain::Button1Click);

    Memo1 = new QPlainTextEdit(client_);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);  // for the caret when Tab brings the focus
    Memo1->viewport()->installEventFilter(this);

    const auto makeBox = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), client_);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    cbName = makeBox("cbName", "Name");
    cbNation = makeBox("cbNation", "Nation");
    cbOverstr = makeBox("cbOverstr", "Overstr");
    cbKill = makeBox("cbKill", "Killed");
    cbEz = makeBox("cbEz", "Ezboard");

    // After the check boxes; enabled once a run has made a report.
    bMap = new QPushButton(QStringLiteral("Campaign Map"), client_);
    bMap->setObjectName(QStringLiteral("bMap"));
    bMap->setEnabled(false);
    bMap->setAutoDefault(true);
    connect(bMap, &QPushButton::clicked, this, &TfMain::MapButtonClick);
    // After Campaign Map; enabled from the start.
    bHistory = new QPushButton(QStringLiteral("Campaign History"), client_);
    bHistory->setObjectName(QStringLiteral("bHistory"));
    bHistory->setAutoDefault(true);
    connect(bHistory, &QPushButton::clicked, this, &TfMain::HistoryButtonClick);

    QWidget* const order[] = {Button1, Memo1, cbName, cbNation, cbOverstr, cbKill, cbEz, bMap, bHistory};
    for (QWidget* widget : order)
        widget->setFocusPolicy(Qt::StrongFocus);
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The choosers are Qt's own on every platform, so that they behave alike everywhere.
    openDialog_ = NewOpenChooser(this, QStringLiteral("openDialog"), QFileDialog::AnyFile);
    KeepPlaced(openDialog_, this, TPlace::UpperThird);
    openDialog_->installEventFilter(this);  // for the boxes it shows

    SD = NewCsvChooser(this, QStringLiteral("SD"));
    KeepPlaced(SD, this, TPlace::UpperThird);
    SD->installEventFilter(this);  // for the boxes it shows

    const tarvik::TMainRow row = PlaceRow();
    rowBottom_ = row.height;
    const tarvik::TRect client = tarvik::OpeningClientArea(row, scale_);
    openingClient_ = QSize(client.width, client.height);
    PlaceOnWorkArea();
    PlaceAgainWhenFramed(this, [this] { PlaceOnWorkArea(); });
    PlaceMemo();
}

void TfMain::PlaceOnWorkArea()
{
    const QMargins frame = FrameOf(*this);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(openingClient_);
        move(tarvik::kDesignedMainWindow.left, tarvik::kDesignedMainWindow.top);
        return;
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QRect work = WorkAreaOnPixels(*screen, frame);
    const tarvik::TRect placed = tarvik::PlaceMainWindow(RectOf(work), placeScale_, openingClient_.width() + frameWidth,
                                                         openingClient_.height() + frameHeight);
    resize(std::max(1, placed.width - frameWidth), std::max(1, placed.height - frameHeight));
    move(placed.left, placed.top);
}

tarvik::TRect TfMain::RowBand() const
{
    const QRect outer = frameGeometry();
    const int rowBottom = client_->mapToGlobal(QPoint(0, rowBottom_)).y();
    return tarvik::RowBandOf(RectOf(outer), rowBottom);
}

int TfMain::Scaled(int designed) const
{
    return tarvik::ScaledLength(designed, scale_);
}

tarvik::TMainRow TfMain::PlaceRow()
{
    tarvik::TRowNeeds needs;
    needs.loadButton = Button1->sizeHint().width();
    QCheckBox* const boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        needs.optionBoxes[i] = boxes[i]->sizeHint().width();
    needs.trailingButtons = {bMap->sizeHint().width(), bHistory->sizeHint().width()};
    const tarvik::TMainRow row = tarvik::LayOutMainRow(needs, scale_);
    const auto place = [](QWidget* control, const tarvik::TRect& at) {
        control->setGeometry(at.left, at.top, at.width, at.height);
    };
    place(Button1, row.loadButton);
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        place(boxes[i], row.optionBoxes[i]);
    place(bMap, row.trailingButtons[0]);
    place(bHistory, row.trailingButtons[1]);
    // The window's own scroll bars appear only when the client area is smaller than the row.
    client_->setMinimumSize(row.width, row.height);
    return row;
}

// Memo1 keeps its designed distances to the four edges of the client area.
void TfMain::PlaceMemo()
{
    const tarvik::TRect at = tarvik::PlaceTextBox(client_->width(), client_->height(), scale_);
    Memo1->setGeometry(at.left, at.top, at.width, at.height);
}

bool TfMain::eventFilter(QObject* watched, QEvent* event)
{
    if (Memo1 == nullptr)  // still being built
        return false;
    if (watched == client_ && event->type() == QEvent::Resize)
        PlaceMemo();
    // Tab into the text box puts the caret at the start and selects nothing, so that a
    // key typed next never replaces the report.
    if (watched == Memo1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            Memo1->moveCursor(QTextCursor::Start);
    }
    if (watched == Memo1->viewport())
        return TakeDrop(event);
    // A box that a chooser shows is polished, its texts set, just before it first shows.
    if ((watched == openDialog_ || watched == savesDialog_ || watched == SD) &&
        event->type() == QEvent::ChildPolished) {
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child()))
            FitMessageBox(*box, this);
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// A drag that brings files is the window's to take or refuse, never the text box's: the
// box would insert their names and might tell the source that they had been moved.
bool BringsFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QString DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

// A save is only ever taken as a copy, or as a link where the source offers no copy:
// a move would tell a file manager to delete the player's save once it is dropped.
Qt::DropAction TakenAs(Qt::DropActions offered)
{
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace

bool TfMain::TakeDrop(QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);  // the base of both drag events
    if (!BringsFiles(drop->mimeData()))
        return false;
    const QString path = DroppedFile(drop->mimeData());
    const Qt::DropAction action = TakenAs(drop->possibleActions());
    if (session_.Running() || path.isEmpty() || action == Qt::IgnoreAction) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (event->type() == QEvent::Drop)
        RunOnFileLater(path);
    return true;
}

void TfMain::dragEnterEvent(QDragEnterEvent* event)
{
    TakeDrop(event);
}

void TfMain::dragMoveEvent(QDragMoveEvent* event)
{
    TakeDrop(event);
}

void TfMain::dropEvent(QDropEvent* event)
{
    TakeDrop(event);
}

void TfMain::Button1Click()
{
    session_.Run();
}

void TfMain::RunOnFileLater(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] { RunOnFile(path); });
}

TRunEnd TfMain::RunOnFile(const QString& path)
{
    return session_.RunOnFile(NativePath(path));
}

void TfMain::MapButtonClick()
{
    session_.PressMap();
}

void TfMain::HistoryButtonClick()
{
    session_.PressHistory();
}

std::optional<std::string> TfMain::ChooseEFile()
{
    const std::optional<QString> path = ChooseWith(*openDialog_, lastEFile_);
    if (!path)
        return std::nullopt;
    return NativePath(*path);
}

void TfMain::RememberEFile(const std::string& path)
{
    lastEFile_ = QFile::decodeName(QByteArray::fromStdString(path));
}

void TfMain::EnableMap()
{
    bMap->setEnabled(true);
}

bool TfMain::MapOpen()
{
    return mapWindow_ && mapWindow_->isVisible();
}

void TfMain::ShowMap(std::string_view title, const tarvik::TCampaignMapRun& map, tarvik::TMapPlace place)
{
    const bool opens = !MapOpen();
    if (!mapWindow_)
        mapWindow_ = new TMapWindow(ErrorsShown(), this);
    mapWindow_->setWindowTitle(DecodeMessage(title));
    mapWindow_->ShowMap(map.map, map.text, map.filesRead);
    if (opens || place == tarvik::TMapPlace::InFront)
        mapWindow_->show();
    if (place == tarvik::TMapPlace::InFront) {
        mapWindow_->raise();
        mapWindow_->activateWindow();
    }
}

void TfMain::ShowMapFailure(std::string_view title, std::string_view text, std::string_view cause)
{
    if (!mapWindow_)
        return;
    mapWindow_->setWindowTitle(DecodeMessage(title));
    mapWindow_->ShowFailure(DecodeMessage(text) + QLatin1Char('\n') + DecodeMessage(cause));
}

std::vector<std::string> TfMain::ChooseSaves()
{
    // A chooser of its own each time, so that it opens with no name typed in it: in the
    // folder of the last e-file, or before there is one where such a chooser was last.
    const std::unique_ptr<QFileDialog> chooser(
        NewOpenChooser(this, QStringLiteral("savesDialog"), QFileDialog::ExistingFiles));
    chooser->setWindowTitle(QStringLiteral("Campaign History"));
    // The history reads a folder's files ending in .sav: the chooser starts on them.
    chooser->setNameFilters({QStringLiteral("Saved games (*.sav *.SAV)"), QStringLiteral("All files (*)")});
    chooser->selectNameFilter(QStringLiteral("Saved games (*.sav *.SAV)"));
    KeepPlaced(chooser.get(), this, TPlace::UpperThird);
    chooser->installEventFilter(this);  // for the boxes it shows
    if (!lastEFile_.isEmpty())
        chooser->setDirectory(QFileInfo(lastEFile_).absolutePath());
    savesDialog_ = chooser.get();
    const bool chosen = chooser->exec() == QDialog::Accepted;
    savesDialog_ = nullptr;
    std::vector<std::string> paths;
    if (chosen)
        for (const QString& file : chooser->selectedFiles())
            paths.push_back(NativePath(file));
    return paths;
}

void TfMain::ShowReadingProgress(std::size_t read, std::size_t total)
{
    if (readingProgress_ == nullptr) {
        readingProgress_ = new QProgressDialog(this);
        readingProgress_->setObjectName(QStringLiteral("readingProgress"));
        readingProgress_->setWindowTitle(QStringLiteral("Campaign History"));
        readingProgress_->setCancelButton(nullptr);
        readingProgress_->setMinimumDuration(0);
        readingProgress_->setAutoClose(false);
        readingProgress_->setAutoReset(false);
        KeepPlaced(readingProgress_, this, TPlace::Centre);
    }
    const int most = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
    readingProgress_->setMaximum(most);
    readingProgress_->setValue(static_cast<int>(std::min<std::size_t>(read, static_cast<std::size_t>(most))));
    readingProgress_->setLabelText(QString::fromStdString(tarvik::ReadingProgressText(read, total)));
    readingProgress_->show();
    // The bar is drawn while the reading goes on; the player's input waits until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfMain::EndReadingProgress()
{
    delete readingProgress_;
    readingProgress_ = nullptr;
}

void TfMain::SetHistoryReading(tarvik::TWindowSession::TClock clock, unsigned workers)
{
    session_.SetHistoryReading(std::move(clock), workers);
}

void TfMain::ShowHistory(std::string_view title, const tarvik::THistoryRun& history)
{
    if (!historyWindow_)
        historyWindow_ = new THistoryWindow(
            ErrorsShown(), [this](std::size_t from, std::size_t to) { return session_.ChangesText(from, to); }, this);
    historyWindow_->setWindowTitle(DecodeMessage(title));
    historyWindow_->ShowHistory(history);
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

void TfMain::CloseMap()
{
    if (mapWindow_)
        mapWindow_->close();
}

tarvik::TReportOptions TfMain::ChosenOptions()
{
    tarvik::TReportOptions options;
    options.showName = cbName->isChecked();
    options.showNation = cbNation->isChecked();
    options.showOverstr = cbOverstr->isChecked();
    options.showKilled = cbKill->isChecked();
    options.ezboard = cbEz->isChecked();
    return options;
}

void TfMain::ShowText(std::string_view text)
{
    // The text box takes each CR LF as one line break.
    Memo1->setPlainText(DecodeWindows1252(text));
    // Nothing selected, the caret and the view at the start.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->horizontalScrollBar()->setValue(0);
    Memo1->verticalScrollBar()->setValue(0);
}

void TfMain::DeliverReport(std::string_view text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(DecodeWindows1252(text));
}

bool TfMain::AskSaveAsCsv(std::string_view question)
{
    return AskYesNo(this, QStringLiteral("question"), DecodeMessage(question), true);
}

bool TfMain::AskToReplace(std::string_view question)
{
    return AskYesNo(this, QStringLiteral("replace"), DecodeMessage(question), false);
}

std::optional<std::string> TfMain::ChooseCsvFile()
{
    const std::optional<QString> path = ChooseWith(*SD, lastCsvFile_);
    if (!path)
        return std::nullopt;
    return NativePath(*path);
}

void TfMain::ShowMessage(TMessageKind kind, std::string_view text, std::string_view detail)
{
    ShowMessageFor(this, kind, text, detail);
}

TPictureWindow::TShowError TfMain::ErrorsShown()
{
    return [this](QWidget* owner, std::string_view text, std::string_view cause) {
        ShowMessageFor(owner, TMessageKind::Error, text, cause);
    };
}

void TfMain::ShowMessageFor(QWidget* owner, TMessageKind kind, std::string_view text, std::string_view detail)
{
    ShowMessageBox(owner, kind, DecodeMessage(text), DecodeMessage(detail));
}
