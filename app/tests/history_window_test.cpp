// Tests of the Campaign History button and the history window: the button from the start
// and in the tab order, the chooser of several saves, the one window it opens with the
// chart and the history's text, the Changes pane beside it, Save Picture and Save Table
// and their refusals.
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "changes_pane.h"
#include "history_window.h"
#include "main_window.h"
#include "modal_user.h"
#include "report/history_chart.h"
#include "run/changes.h"
#include "run/history.h"
#include "testkit/campaign_saves.h"
#include "window_helpers.h"
#include "windows1252.h"

using namespace tarvik;
using namespace tarvik::writer;
using namespace tarvik::testing;

namespace {

// An installation with three saves of one campaign, and a save too short to be read.
class TSaves {
public:
    // The folder member exists before this body runs, so the whole installation can be built in
    // memory first and written to it in one go at the end.
    TSaves()
    {
        // Each save's path, scenario, turn, prestige, result counts and first kill total.
        const std::vector<std::tuple<const char*, int, int, int, std::array<std::uint16_t, 4>, int>> made = {
            {"SAVE/R01.SAV", 0, 1, 1200, {0, 0, 0, 0}, 0},
            {"SAVE/R02.SAV", 1, 4, 1450, {1, 0, 0, 0}, 38},
            {"SAVE/R03.SAV", 1, 9, 1510, {1, 1, 0, 0}, 52},
        };
        std::vector<TCampaignSave> list;
        for (const auto& [path, scenario, turn, prestige, results, killed] : made) {
            // The reference into the vector holds until the next emplace_back, so each save is
            // filled completely within its own round.
            TCampaignSave& save = list.emplace_back();
            save.path = path;
            save.scenario = static_cast<std::uint16_t>(scenario);
            save.currentTurn = static_cast<std::uint16_t>(turn);
            save.prestige = static_cast<std::uint16_t>(prestige);
            save.resultCounts = results;
            save.killedAd = killed;
        }
        TInstallation installation = CampaignSaves(TSmallGame::Make(), list);
        // Added after the campaign's saves are built, so this file is plain text in the SAVE
        // folder and not one of the list. The tests use it as the save that is listed under "Not
        // read" and not counted in the title.
        installation.PutText("SAVE/BROKEN.SAV", "too short");
        installation.WriteTo(folder.path().toStdString());
    }

    QString Saves() const { return folder.filePath(QStringLiteral("SAVE")); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Save(const QString& name) const { return Saves() + QLatin1Char('/') + name; }

    // The history of the saves `names`, straight from the core.
    THistory History(const QStringList& names) const
    {
        // The core takes paths as bytes in the file system's encoding, hence encodeName rather
        // than a conversion to UTF-8.
        std::vector<std::string> paths;
        for (const QString& name : names)
            paths.push_back(QFile::encodeName(Save(name)).toStdString());
        // The files are read from the disk at each call, so the result follows what the folder
        // holds at that moment.
        return ReadHistory(MakeSaveList(paths));
    }

    // Deletes the installation with this object. The tests declare their TSaves before the window,
    // so the window is destroyed first and the folder after it.
    QTemporaryDir folder;
};

// The pointer moved to `at` over `widget`, no button pressed.
void MoveMouse(QWidget* widget, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The core ends its lines with "\r\n", while a text box gives its plain text with "\n" alone;
// without the replacement no text of several lines would compare equal. The bytes are read as
// UTF-8 here.
QString AsShown(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The members are built in the order they stand in and destroyed in reverse: the tables and the
// file source must come before the window, which is constructed from them, and they outlast it.
struct TWindowUnderTest {
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    TfMain window{*tables, files};

    QPushButton* HistoryButton() { return window.findChild<QPushButton*>(QStringLiteral("bHistory")); }

    // Presses Campaign History; `answers` meets the chooser and the boxes.
    void PressHistory(TUser& answers)
    {
        // The click does not return while a modal chooser or box is open, so the caller queues its
        // answers with Then before this call.
        answers.Play([this] { QTest::mouseClick(HistoryButton(), Qt::LeftButton); });
    }
    // Presses Campaign History and chooses `names` among the saves.
    void ShowHistoryOf(const TSaves& saves, const QStringList& names)
    {
        TUser answers;
        answers.Then(ChooseSeveral(saves.Saves(), names));
        PressHistory(answers);
        // A failed check in a helper returns from the helper alone, and the test goes on. That is
        // why the tests check the window they fetch next for null before they use it.
        QVERIFY(answers.Done());
        QCOMPARE(answers.unexpected, QStringList());
    }

    // Lists the visible history windows, after windows that were closed have really been deleted.
    QList<THistoryWindow*> HistoryWindows()
    {
        // A deferred deletion normally waits for the event loop. Sending those events here carries
        // it out at once, so that a closed window is gone from the children and a QPointer to it
        // is null when this returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<THistoryWindow*> shown;
        for (THistoryWindow* history : window.findChildren<THistoryWindow*>())
            if (history->isVisible())
                shown << history;
        return shown;
    }
    // Null both when no window is visible and when there are several, so a test that gets a
    // pointer also knows that the window is the only one.
    THistoryWindow* TheHistoryWindow()
    {
        const QList<THistoryWindow*> shown = HistoryWindows();
        return shown.size() == 1 ? shown.first() : nullptr;
    }

    // Presses `button` of the history window; `answers` meets its chooser and boxes.
    void Press(const char* button, TUser& answers)
    {
        // The result of TheHistoryWindow is used unchecked: exactly one history window must be
        // visible when this is called.
        auto* pressed = TheHistoryWindow()->findChild<QPushButton*>(QString::fromLatin1(button));
        answers.Play([&] { QTest::mouseClick(pressed, Qt::LeftButton); });
    }
};

}  // namespace

class THistoryWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and sends Qt's standard locations to test folders, away from
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theButtonIsThereFromTheStartAndFollowsCampaignMapInTheTabOrder()
    {
        TWindowUnderTest w;
        w.window.show();
        QCOMPARE(w.HistoryButton()->text(), QStringLiteral("Campaign History"));
        QVERIFY(w.HistoryButton()->isEnabled());
        QApplication::setActiveWindow(&w.window);
        // Keyboard focus moves only in an active window, so the tab order cannot be followed
        // before this has succeeded.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Campaign Map waits for a report, and the tab passes it by until then.
        QCOMPARE(TabFrom(w.window.findChild<QWidget*>(QStringLiteral("cbEz")), 2),
                 (QStringList{"bHistory", "Button1"}));
    }

    void theChooserTakesSeveralSavesFromTheFolderOfTheLastEFileAndCancellingShowsNothing()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        // Stands in for an earlier run on R02.SAV: the path is remembered without a report being
        // made, and the chooser must then open on that file's folder.
        w.window.RememberEFile(QFile::encodeName(saves.Save(QStringLiteral("R02.SAV"))).toStdString());
        TSeenChooser seen;
        TUser answers;
        // Cancel notes the chooser's settings in `seen` as it dismisses it, so one step serves
        // both the checks of the chooser and the check that no window opens.
        answers.Then(Cancel(&seen));
        w.PressHistory(answers);
        QVERIFY(answers.Done());
        QCOMPARE(seen.name, QStringLiteral("savesDialog"));
        QCOMPARE(seen.fileMode, int(QFileDialog::ExistingFiles));
        QCOMPARE(seen.folder, saves.Saves());
        QCOMPARE(seen.filter, QStringLiteral("Saved games (*.sav *.SAV)"));
        QCOMPARE(w.HistoryWindows().size(), 0);
    }

    void pressingItShowsTheChosenSavesHistoryInOneWindowThatASecondPressReuses()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        const QStringList first{"R03.SAV", "R01.SAV"};
        w.ShowHistoryOf(saves, first);
        QPointer<THistoryWindow> history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QVERIFY(!history->isModal());
        QCOMPARE(history->windowTitle(), QStringLiteral("Campaign History - 2 saves"));
        auto* text = history->findChild<QPlainTextEdit*>(QStringLiteral("historyText"));
        QCOMPARE(text->toPlainText(), AsShown(HistoryText(saves.History(first))));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));  // as the map's text

        // The chart is the core's drawing, laid out with the picture's font. The chooser
        // opens with none of the names chosen before.
        const QStringList second{"R01.SAV", "R02.SAV", "BROKEN.SAV", "R03.SAV"};
        TSeenChooser seen;
        TUser answers;
        answers.Then(ChooseSeveral(saves.Saves(), second, &seen));
        w.PressHistory(answers);
        QVERIFY(answers.Done());
        QVERIFY2(!seen.selected.join(' ').contains(QStringLiteral("R03.SAV")), qPrintable(seen.selected.join(' ')));
        QCOMPARE(w.HistoryWindows(), QList<THistoryWindow*>{history.data()});
        QCOMPARE(history->windowTitle(), QStringLiteral("Campaign History - 3 saves"));
        const THistory expected = saves.History(second);
        QCOMPARE(text->toPlainText(), AsShown(HistoryText(expected)));
        QVERIFY(text->toPlainText().contains(QStringLiteral("\nNot read:\n  ") + saves.Save("BROKEN.SAV")));
        const QFont font = history->findChild<QWidget*>(QStringLiteral("picture"))->font();
        const QFontMetrics metrics(font);
        const int lineHeight = metrics.height() + 2;
        const TMeasureText measure = [&](std::string_view bytes) {
            return metrics.horizontalAdvance(DecodeWindows1252(bytes)) + 1;
        };
        const TTextLine line{font.pixelSize(),
                             (lineHeight - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent()};
        // On show, the chart laid out for the view's width, at actual size; the picture
        // saved, the chart at its own width.
        const TDrawing shown =
            LayOutHistoryChart(FirstBlockChart(expected), measure, line, history->Drawing().width).drawing;
        QCOMPARE(history->Zoom(), 1.0);
        QCOMPARE(history->Drawing().height, shown.height);
        QCOMPARE(history->Drawing().items.size(), shown.items.size());
        const TDrawing chart = DrawHistoryChart(FirstBlockChart(expected), measure, line);
        QCOMPARE(history->Picture().size(), QSize(chart.width, chart.height));
        // The whole chart is in view, as wide as the view.
        auto* area = history->findChild<QScrollArea*>(QStringLiteral("pictureArea"));
        QVERIFY(area->isVisible());
        QVERIFY2(area->viewport()->width() >= area->widget()->width(), qPrintable(QString::number(history->Zoom())));
        QVERIFY2(area->viewport()->width() - area->widget()->width() <= area->verticalScrollBar()->sizeHint().width(),
                 qPrintable(QString::number(area->widget()->width())));

        // Closed, it is gone; the next press opens a new one.
        history->close();
        QCOMPARE(w.HistoryWindows().size(), 0);
        QVERIFY(history.isNull());
        w.ShowHistoryOf(saves, first);
        QCOMPARE(w.HistoryWindows().size(), 1);
    }

    // Also run on screens of 1920 x 1080 and 1024 x 768 at 96 and 144 dots per inch.
    void theWindowOpensOnTheWorkAreaWithoutCoveringTheMainWindowsRow()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SettleFrames();
        w.ShowHistoryOf(saves, {"R01.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        SettleFrames();
        const QRect work = history->screen()->availableGeometry();
        QVERIFY2(history->minimumSizeHint().width() <= work.width(),
                 qPrintable(QString::number(history->minimumSizeHint().width())));
        CheckOpenedBesideTheMainWindow(*history, w.window);
        for (const char* name : {"savePicture", "saveTable"}) {
            auto* button = history->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(history->rect().contains(QRect(button->mapTo(history, QPoint(0, 0)), button->size())), name);
        }
    }

    // In a short window (the room a 1024 x 768 screen at 144 dots per inch leaves below the
    // main window's row) the chart keeps its share of the height, three quarters of the
    // split or all it needs: the Changes pane beside the text scrolls instead.
    void theChartKeepsItsShareOfTheHeightInAShortWindow()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.ShowHistoryOf(saves, {"R01.SAV", "R02.SAV", "R03.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QVERIFY(history->findChild<TChangesPane*>(QStringLiteral("changesPane"))->isVisible());
        history->resize(history->width(), 340);
        QCoreApplication::processEvents();
        auto* area = history->findChild<QScrollArea*>(QStringLiteral("pictureArea"));
        const auto* splitter = qobject_cast<const QSplitter*>(area->parentWidget());
        QVERIFY(splitter != nullptr);
        const int split = splitter->height();
        const int wanted =
            area->widget()->height() + 2 * area->frameWidth() + area->horizontalScrollBar()->sizeHint().height();
        QVERIFY2(area->height() >= std::min(wanted, split * 3 / 4) - splitter->handleWidth() - 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(area->height()).arg(split)));
    }

    // The chart follows the view's width, never wider than the most a chart may be, and
    // pointing at a save's place, or clicking it, tells the save's name, scenario and
    // figures.
    void theChartFillsTheViewsWidthAndTellsOfTheSavePointedAt()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.ShowHistoryOf(saves, {"R01.SAV", "R02.SAV", "R03.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        auto* area = history->findChild<QScrollArea*>(QStringLiteral("pictureArea"));
        for (const int width : {700, 1000, 2400}) {
            history->resize(width, history->height());
            QCoreApplication::processEvents();
            const int room = area->maximumViewportSize().width();
            QVERIFY2(history->Drawing().width <= std::min(room, kHistoryChartMostWidth),
                     qPrintable(QStringLiteral("%1 in %2").arg(history->Drawing().width).arg(room)));
            QVERIFY2(history->Drawing().width >=
                         std::min(room, kHistoryChartMostWidth) - area->verticalScrollBar()->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 in %2").arg(history->Drawing().width).arg(room)));
        }
        QWidget* picture = history->findChild<QWidget*>(QStringLiteral("picture"));
        const THistoryChart& chart = history->Chart();
        QCOMPARE(chart.saveX.size(), std::size_t{3});
        const THistoryChartData data = FirstBlockChart(saves.History({"R01.SAV", "R02.SAV", "R03.SAV"}));
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string told = HistoryPointText(data, k);
            const QPoint at(chart.saveX[k], chart.plot.top + chart.plot.height / 2);
            QToolTip::hideText();
            MoveMouse(picture, at);
            QCOMPARE(QToolTip::text(), QString::fromStdString(told));
            QToolTip::hideText();
            QTest::mouseClick(picture, Qt::LeftButton, {}, at);
            QCOMPARE(QToolTip::text(), QString::fromStdString(told));
        }
    }

    // The chooser takes any number of saves: 5,000 chosen by name open in the window.
    void fiveThousandSavesChosenOpenInTheWindow()
    {
        QTemporaryDir folder;
        std::vector<TCampaignSave> list(5000);
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].path = "SAVE/" + QStringLiteral("S%1.SAV").arg(i, 4, 10, QLatin1Char('0')).toStdString();
            list[i].scenario = static_cast<std::uint16_t>(i / 2000);  // the small game's three
        }
        CampaignSaves(TSmallGame::Make(), list).WriteTo(folder.path().toStdString());
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // All of the folder's saves selected in the chooser's list, as Ctrl+A there does
        // (typed one key at a time, 5,000 names take Qt's chooser minutes).
        w.window.RememberEFile(QFile::encodeName(folder.filePath(QStringLiteral("SAVE/S0000.SAV"))).toStdString());
        TUser answers;
        answers.Then([&](QWidget* widget) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            if (chooser == nullptr)
                return;
            auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
            const QModelIndex root = list->rootIndex();
            QDeadlineTimer loading(60000);  // a guard only: the folder is listed in the background
            while (list->model()->rowCount(root) < 5000 && !loading.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            list->setFocus();
            list->selectAll();
            auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        w.PressHistory(answers);
        QVERIFY(answers.Done());
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QCOMPARE(history->windowTitle(), QStringLiteral("Campaign History - 5000 saves"));
        QCOMPARE(history->Chart().saveX.size(), std::size_t{5000});
    }

    // Reading that has taken a second shows a bar of the saves read; it goes before the
    // history shows.
    void aReadingThatTakesASecondShowsItsProgressUntilTheHistoryShows()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        std::chrono::steady_clock::time_point now{};
        QStringList seen;  // the bar each time the clock is read
        w.window.SetHistoryReading(
            [&] {
                auto* bar = w.window.findChild<QProgressDialog*>(QStringLiteral("readingProgress"));
                seen << (bar == nullptr || !bar->isVisible() ? QStringLiteral("none")
                                                             : QStringLiteral("%1 of %2, %3")
                                                                   .arg(bar->value())
                                                                   .arg(bar->maximum())
                                                                   .arg(bar->labelText()));
                now += std::chrono::milliseconds(600);
                return now;
            },
            1);
        w.ShowHistoryOf(saves, {"R01.SAV", "R02.SAV", "R03.SAV", "BROKEN.SAV"});
        QVERIFY(w.TheHistoryWindow() != nullptr);
        // The clock is read as the reading starts and after each save but the last: the
        // bar shows from the second save, when a second has passed.
        QCOMPARE(seen, (QStringList{"none", "none", "none", "2 of 4, Reading the saves: 2 of 4"}));
        QCOMPARE(w.window.findChild<QProgressDialog*>(QStringLiteral("readingProgress")), nullptr);
    }

    void withNoSaveReadTheWindowShowsTheTextAloneAndSavesTheTablesHeader()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        w.ShowHistoryOf(saves, {"BROKEN.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        QCOMPARE(history->windowTitle(), QStringLiteral("Campaign History - 0 saves"));
        const THistory expected = saves.History({"BROKEN.SAV"});
        QCOMPARE(history->findChild<QPlainTextEdit*>(QStringLiteral("historyText"))->toPlainText(),
                 AsShown(HistoryText(expected)));
        QVERIFY(!history->findChild<QScrollArea*>(QStringLiteral("pictureArea"))->isVisible());
        QVERIFY(!history->findChild<QPushButton*>(QStringLiteral("savePicture"))->isEnabled());

        TUser answers;
        answers.Then(Choose(saves.Path(QStringLiteral("empty"))));
        w.Press("saveTable", answers);
        QVERIFY(answers.Done());
        QCOMPARE(answers.unexpected, QStringList());
        QCOMPARE(ReadAll(saves.Path(QStringLiteral("empty.CSV"))), QByteArray::fromStdString(HistoryCsv(expected)));
        QVERIFY(ReadAll(saves.Path(QStringLiteral("empty.CSV")))
                    .startsWith("\xEF\xBB\xBF"
                                "Campaign,Save,"));

        // A history with saves brings the chart and Save Picture back.
        w.ShowHistoryOf(saves, {"R01.SAV"});
        QCOMPARE(w.TheHistoryWindow(), history);
        QVERIFY(history->findChild<QScrollArea*>(QStringLiteral("pictureArea"))->isVisible());
        QVERIFY(history->findChild<QPushButton*>(QStringLiteral("savePicture"))->isEnabled());
    }

    void theChangesPaneShowsThePairChosenAndCopyGivesItsTextAsUtf8()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        w.ShowHistoryOf(saves, {"R03.SAV", "R01.SAV", "R02.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        auto* pane = history->findChild<TChangesPane*>(QStringLiteral("changesPane"));
        auto* from = history->findChild<QComboBox*>(QStringLiteral("changesFrom"));
        auto* to = history->findChild<QComboBox*>(QStringLiteral("changesTo"));
        auto* text = history->findChild<QPlainTextEdit*>(QStringLiteral("changesText"));
        auto* copy = history->findChild<QPushButton*>(QStringLiteral("changesCopy"));
        QVERIFY(pane->isVisible());
        // The saves in the order of play, named as the Save column names them; the last two chosen.
        QCOMPARE(from->count(), 3);
        QCOMPARE(from->itemText(0), saves.Save("R01.SAV"));
        QCOMPARE(to->itemText(2), saves.Save("R03.SAV"));
        QCOMPARE(from->currentIndex(), 1);
        QCOMPARE(to->currentIndex(), 2);
        const auto changes = [&](const char* older, const char* newer) {
            auto tables = std::make_unique<TRunTables>();
            TDiskFileSource disk;
            return RunChanges(*tables, disk, QFile::encodeName(saves.Save(older)).toStdString(),
                              QFile::encodeName(saves.Save(newer)).toStdString())
                .text;
        };
        QCOMPARE(pane->Text(), changes("R02.SAV", "R03.SAV"));
        QCOMPARE(text->toPlainText(), AsShown(changes("R02.SAV", "R03.SAV")));
        // From may come after To: the player moves To to the first save.
        QTest::keyClick(to, Qt::Key_Home);
        QCOMPARE(to->currentIndex(), 0);
        QCOMPARE(pane->Text(), changes("R02.SAV", "R01.SAV"));
        QCOMPARE(text->toPlainText(), AsShown(pane->Text()));
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8().toStdString(), changes("R02.SAV", "R01.SAV"));
        // The same save chosen again reads the saves again, as they are on disk now.
        const std::string before = pane->Text();
        std::filesystem::copy_file(QFile::encodeName(saves.Save("R03.SAV")).toStdString(),
                                   QFile::encodeName(saves.Save("R01.SAV")).toStdString(),
                                   std::filesystem::copy_options::overwrite_existing);
        Q_EMIT to->activated(to->currentIndex());  // as the list does for the save on show chosen in its popup
        QCOMPARE(pane->Text(), changes("R02.SAV", "R01.SAV"));
        QVERIFY(pane->Text() != before);

        // A click on the chart sets To to the save nearest by x and From to the one
        // before; the first save sets both to it.
        auto* picture = history->findChild<QWidget*>(QStringLiteral("picture"));
        const auto clickOn = [&](std::size_t save) {
            const int x = static_cast<int>(std::lround(history->Chart().saveX.at(save) * history->Zoom()));
            QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(x, picture->height() / 2));
        };
        clickOn(0);
        QCOMPARE(from->currentIndex(), 0);
        QCOMPARE(to->currentIndex(), 0);
        QCOMPARE(pane->Text(), changes("R01.SAV", "R01.SAV"));
        clickOn(2);
        QCOMPARE(from->currentIndex(), 1);
        QCOMPARE(to->currentIndex(), 2);
        QCOMPARE(text->toPlainText(), AsShown(changes("R02.SAV", "R03.SAV")));

        // One save: the pane says so and Copy is off; none read: no pane.
        w.ShowHistoryOf(saves, {"R01.SAV"});
        QCOMPARE(text->toPlainText(), QString::fromUtf8(kOneSaveToCompare.data(), kOneSaveToCompare.size()));
        QVERIFY(!copy->isEnabled());
        w.ShowHistoryOf(saves, {"BROKEN.SAV"});
        QVERIFY(!pane->isVisible());
    }

    void savePictureWritesTheCoresSvgAndThePictureAsPngAndSaveTableTheCoresCsv()
    {
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        const QStringList chosen{"R02.SAV", "R01.SAV", "R03.SAV"};
        w.ShowHistoryOf(saves, chosen);
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        const THistory expected = saves.History(chosen);

        TSeenChooser picture;
        TSeenChooser table;
        TUser answers;
        answers.Then(Choose(saves.Path(QStringLiteral("chart.svg")), &picture));
        w.Press("savePicture", answers);
        answers.Then(Choose(saves.Path(QStringLiteral("chart"))));
        w.Press("savePicture", answers);
        answers.Then(Choose(saves.Path(QStringLiteral("table")), &table));
        w.Press("saveTable", answers);
        QVERIFY(answers.Done());
        QCOMPARE(answers.unexpected, QStringList());
        QCOMPARE(picture.name, QStringLiteral("pictureChooser"));
        QCOMPARE(picture.filter, QStringLiteral("PNG picture (*.png)"));
        QCOMPARE(table.name, QStringLiteral("tableChooser"));
        QCOMPARE(table.filter, QStringLiteral("CSV Excel files (*.CSV *.csv)"));

        QCOMPARE(ReadAll(saves.Path(QStringLiteral("chart.svg"))),
                 QByteArray::fromStdString(HistoryChartSvg(expected)));
        const QByteArray png = ReadAll(saves.Path(QStringLiteral("chart.png")));
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QImage saved;
        QVERIFY(saved.loadFromData(png, "PNG"));
        QCOMPARE(saved.size(), history->Picture().size());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), history->Picture().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(ReadAll(saves.Path(QStringLiteral("table.CSV"))), QByteArray::fromStdString(HistoryCsv(expected)));
    }

    void aRefusedSaveShowsItsMessageWithTheCauseAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");  // in the installation's folder
        QTest::addColumn<QString>("linkTo");  // a save the target is a link to; none: a read-only file
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("causeEnd");
        const QString picture = QStringLiteral("Could not save the picture.");
        const QString table = QStringLiteral("Could not save the CSV file.");
        const QString refused = QStringLiteral("is one of the game's files, which are only ever read");
        QTest::newRow("a picture over a read-only file") << "savePicture"
                                                         << "locked.png"
                                                         << "" << picture << "locked.png: is read-only";
        QTest::newRow("a picture over a save read") << "savePicture"
                                                    << "r01.png"
                                                    << "R01.SAV" << picture << refused;
        QTest::newRow("a table over a read-only file") << "saveTable"
                                                       << "locked.csv"
                                                       << "" << table << "locked.csv: is read-only";
        QTest::newRow("a table over a save read") << "saveTable"
                                                  << "r03.csv"
                                                  << "R03.SAV" << table << refused;
        QTest::newRow("a table over a save that could not be read") << "saveTable"
                                                                    << "broken.csv"
                                                                    << "BROKEN.SAV" << table << refused;
    }

    void aRefusedSaveShowsItsMessageWithTheCauseAndKeepsTheFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(QString, linkTo);
        QFETCH(QString, message);
        QFETCH(QString, causeEnd);
        TSaves saves;
        TWindowUnderTest w;
        w.window.show();
        // Each save that a row links to has to be among these three, because the refusal is about
        // files of the history on show.
        w.ShowHistoryOf(saves, {"R01.SAV", "R03.SAV", "BROKEN.SAV"});
        THistoryWindow* history = w.TheHistoryWindow();
        QVERIFY(history != nullptr);
        const QString path = saves.Path(target);
        if (linkTo.isEmpty()) {
            WriteAll(path, "keep me");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else {
            QVERIFY(QFile::link(saves.Save(linkTo), path));
        }
        // Read before the save is tried. Through a link this gives the bytes of the save itself,
        // so the last check covers the linked file too.
        const QByteArray before = ReadAll(path);

        TSeenBox seen;
        TUser answers;
        answers.Then(Choose(path));  // refused before anything is asked
        answers.Then(Press(QMessageBox::Ok, &seen));
        // The temporary byte array lives until the whole call has returned, so the pointer stays
        // valid while Press runs.
        w.Press(button.toLatin1().constData(), answers);
        QVERIFY(answers.Done());
        QCOMPARE(answers.unexpected, QStringList());
        QCOMPARE(seen.text, message);
        // Only the end is compared, since the cause starts with a path in a temporary folder whose
        // name differs from run to run.
        QVERIFY2(seen.detail.endsWith(causeEnd), qPrintable(seen.detail));
        // The box has to belong to the history window rather than to the main window, so that it
        // comes up in front of the window it is about.
        QCOMPARE(seen.owner.data(), static_cast<QWidget*>(history));
        QCOMPARE(ReadAll(path), before);
    }
};

// Makes the main function with its QApplication. The class with Q_OBJECT is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(THistoryWindowTest)
#include "history_window_test.moc"
