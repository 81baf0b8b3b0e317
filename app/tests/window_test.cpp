// Tests of the window: its state at start-up, whole runs started with its button and
// answered through its real boxes and choosers, the options, the remembered paths, drops,
// the geometry that follows the window's size and the places of its boxes, Qt's own
// settings kept out, the start forms of the program, and the Windows-1252 decoding.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#ifdef __unix__
#include <signal.h>
#endif

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "boxes.h"
#include "gamefiles/save_rule.h"
#include "main_window.h"
#include "modal_user.h"
#include "private_settings.h"
#include "run/csv_export.h"
#include "run/game_read.h"
#include "run/window_place.h"
#include "screen_pixels.h"
#include "start_form.h"
#include "tarvik_version.h"
#include "testkit/game_writer.h"
#include "window_helpers.h"
#include "windows1252.h"

using namespace tarvik;
using namespace tarvik::writer;
using namespace tarvik::testing;

namespace {

// A small game on disk; its first equipment name holds bytes that Windows-1252 and
// Latin-1 read alike (0xE4) and others that they do not (0x93, 0x94).
class TGameOnDisk {
public:
    // Nothing reaches the disk here: the constructor only prepares the installation in memory, and
    // a test must call Write() before it hands EFile() to a window or calls Report(). `change`
    // sees the finished small game and may alter it, as the test without core units does by
    // clearing `efile.units`.
    explicit TGameOnDisk(const std::function<void(TSmallGame&)>& change = {})
    {
        TSmallGame game = TSmallGame::Make();
        // The name is cut into three literals because a hexadecimal escape takes in every hex
        // digit that follows it. Written in one piece, "\xE4d" would be read as the single escape
        // E4D and "\x93A" as 93A, both too large for a char.
        game.equipNames[1] =
            "Rifle Squ\xE4"
            "d \x93"
            "A\x94";
        // The default argument is an empty std::function, and calling an empty one throws
        // std::bad_function_call, so it is tested first.
        if (change)
            change(game);
        // This has to come after `change`: the installation is made from the game as it stands
        // now, and a later alteration of the local `game` would be lost when the constructor ends.
        installation = game.Install();
    }

    // Writes the installation, less the files named in `leaveOut`.
    void Write(const QStringList& leaveOut = {})
    {
        // Files are taken out of a copy, so `installation` stays whole and another Write() on the
        // same object starts again from the complete set.
        TInstallation written = installation;
        // A name has to be spelled as the installation spells it, with its folder, such as
        // "SCENARIO/CAMPAIGN.CAM"; the bare file name would not match that entry.
        for (const QString& name : leaveOut)
            written.files.erase(name.toStdString());
        written.WriteTo(folder.path().toStdString());
    }

    // This is the saved game that the tests type into the open chooser, drop on the window or pass
    // to the program.
    QString EFile() const { return folder.filePath(QStringLiteral("SAVE/GAME01.SAV")); }
    QString Path(const QString& name) const { return folder.filePath(name); }

    // The report the run builds for these options, straight from the core.
    std::string Report(const TReportOptions& options = {}) const
    {
        // Each call builds into fresh tables and not into those of a window under test, so the
        // expected text cannot be coloured by what a window's run left behind.
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource files;
        // A failed build gives an empty string, which a test sees as a difference from the text it
        // expects in the window.
        if (!BuildReport(*tables, files, EFile().toStdString(), options))
            return {};
        // The text is copied into a string of its own, because `tables` is destroyed when the
        // function returns.
        return std::string(tables->report.Text());
    }

    TInstallation installation;
    // QTemporaryDir makes a new folder for each game and deletes it with its contents on
    // destruction. CSV files that a test saves through Path() go with it, so they must be read
    // while the game object lives.
    QTemporaryDir folder;
};

// The report ends its lines with \r\n, while QPlainTextEdit::toPlainText() gives \n alone.
// Comparisons with the text box use this form; comparisons with the clipboard use
// DecodeWindows1252() directly, because there the \r\n is kept.
QString AsShown(const std::string& report)
{
    return DecodeWindows1252(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Gives the exact bytes that a saved file must hold. fromStdString() copies bytes without decoding
// them, so the report's Windows-1252 characters stay one byte each.
QByteArray CsvOf(const std::string& report)
{
    std::string csv;
    BuildCsv(report, csv);
    return QByteArray::fromStdString(csv);
}

// The window with the process's tables, as main() makes it.
struct TWindowUnderTest {
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    // The window is built from the tables and the file source above it. Members are constructed in
    // the order they are declared and destroyed in reverse, so this one has to stay last: then
    // both are there before the window and outlive it.
    TfMain window{*tables, files};

    // The lookup goes through the whole tree below the window and needs both the type and the
    // object name to match. A missing child ends the whole test program through qFatal(), not just
    // one test, which is why callers use the result without a null check.
    template <typename T>
    T* Get(const char* name)
    {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr)
            qFatal("no %s in the window", name);
        return child;
    }
    QPlainTextEdit* Memo() { return Get<QPlainTextEdit>("Memo1"); }
    // The steps must be queued with Then() before this call. The run opens modal boxes from inside
    // the click, each with its own event loop, so the click returns only once the run is over;
    // Play() keeps the user's watch going during that time.
    void PressButton(TUser& user)
    {
        user.Play([this] { QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton); });
    }
};

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// Every file below `folder`, hidden ones too, by its path within it, with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Only files are listed, so an empty folder does not show up in the result. Hidden files are
    // asked for by name because QDirIterator leaves them out otherwise, and settings are often
    // kept in them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to `folder`, and QMap keeps them sorted, so two snapshots can be
        // compared as a whole whatever order the iterator came in. A new file, a lost file and a
        // changed byte each make them differ.
        files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// The default status of -1 is what remains when the program did not start, ran past the time limit
// or crashed. The tests expect 0, 1 or 2, so such an end fails their first comparison.
struct TProgramEnd {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program itself with `arguments`, with the variables of `unset` taken out of
// this process's environment and those of `set` put in.
TProgramEnd RunProgram(const QStringList& arguments, const QStringList& unset,
                       const QList<std::pair<QString, QString>>& set = {})
{
    // The program inherits everything from the test's own environment except what the caller
    // names, so a test that depends on a variable being absent has to list it in `unset`.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        environment.remove(name);
    // Setting comes after removing, so a variable named in both lists ends up with the new value.
    // The tests without a display rely on this: DISPLAY is taken out for all rows and put back as
    // ":4711" for some.
    for (const auto& [name, value] : set)
        environment.insert(name, value);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TARVIK_PROGRAM), arguments);
    TProgramEnd end;
    // waitForFinished() returns false both when the program did not start and when 30 seconds were
    // not enough. A crash is caught by the exit status, since the exit code means nothing after
    // one.
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit) {
        // A program still running is killed and waited for, so that no process is left behind when
        // the QProcess object is destroyed. After a crash or a failed start both calls have
        // nothing to do.
        program.kill();
        program.waitForFinished();
        return end;
    }
    // QProcess gathers both channels while it waits, so they can be read once the program has
    // ended, and standard error stays apart from standard output.
    end.status = program.exitCode();
    end.out = program.readAllStandardOutput();
    end.err = program.readAllStandardError();
    return end;
}

// Settings as Qt 6.4's own chooser leaves them in the user's QtProject.conf, here naming
// `folder` as the last folder, in the history and among the shortcuts, and with the list
// view chosen. (Qt takes the history only together with a header state it can read.)
QByteArray ChooserSettingsNaming(const QString& folder)
{
    // The settings hold the folder as an encoded file URL and not as a plain path, so characters
    // such as spaces are written as percent escapes.
    const QByteArray url = QUrl::fromLocalFile(folder).toEncoded();
    // The raw string literals leave the backslash sequences as text, because the settings file
    // itself contains them in that form. In ordinary literals each \0 would become a NUL, and the
    // byte array would end at the first one.
    return "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url + "\nqtVersion=6.4.2\nshortcuts=file:, " + url +
           "\nsidebarWidth=90\ntreeViewHeader=" +
           R"(@ByteArray(\0\0\0\xff\0\0\0\0\0\0\0\x1\0\0\0\0\0\0\0\0\x1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x1\xec)"
           R"(\0\0\0\x4\x1\x1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x64\xff\xff\xff\xff\0\0\0\x81\0\0\0\0\0\0\0\x4\0\0\0)"
           R"(\xff\0\0\0\x1\0\0\0\0\0\0\0?\0\0\0\x1\0\0\0\0\0\0\0@\0\0\0\x1\0\0\0\0\0\0\0n\0\0\0\x1\0\0)"
           R"(\0\0\0\0\x3\xe8\0\xff\xff\xff\xff\0\0\0\0))"
           "\nviewMode=List\n";
}

// Where a dialog of this size stands when placed on `free`: centred across, and down
// either centred or with its top at a third of the free height.
QPoint PlacedAt(const QRect& free, const QSize& size, bool centred)
{
    // For a free area of 1920 x 1080 at 0,0 and a dialog of 640 x 480, the left edge is (1920 -
    // 640) / 2 = 640. The spare height is 600, which puts the top at 300 when centred and at 200
    // at a third. Division drops fractions, and the tests compare to the exact pixel.
    const int spare = free.height() - size.height();
    return {free.left() + (free.width() - size.width()) / 2, free.top() + (centred ? spare / 2 : spare / 3)};
}

}  // namespace

// Qt Test runs each private slot as a test and calls it once for every row that the slot of the
// same name ending in _data adds. The tests share no window: those that need one build a
// TWindowUnderTest of their own, usually with a TGameOnDisk, queue the user's steps, start the run
// and then compare the window, the clipboard and the files with what the core builds directly.
class TWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's own choosers keep their state in the user's settings: not in a test.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs before each test and before each data row. The known text lets the tests of cancelled
    // and failed runs show that the clipboard was left alone, and it keeps a report copied by an
    // earlier test from passing for a new one.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before the run")); }

    // The window is not shown here, so its size and position are the ones it gave itself on
    // construction, before a window manager could frame or move it.
    void theWindowStartsAsDesigned()
    {
        TWindowUnderTest w;
        QCOMPARE(w.window.objectName(), QStringLiteral("fMain"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Tarvik v3.5"));
        QCOMPARE(w.window.windowIcon().availableSizes(),
                 (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
        // As designed, or as wide as the row where its captions need more room, at its
        // designed place or moved just enough to lie wholly on the work area: where the
        // fonts make the row wider than the screen leaves room for at 148,101, the
        // placement's answer for the window's own size.
        const QSize opening(std::max(484, w.Memo()->parentWidget()->minimumWidth()), 305);
        // The margins are empty because a window that has not been shown has no frame to make room
        // for.
        const QRect work = WorkAreaOnPixels(*w.window.screen(), QMargins());
        // The expected place comes from the same placement function, fed with the work area, the
        // scale and the opening size. The scale is the screen's dots per inch over 96, so 144
        // gives 1.5.
        const tarvik::TRect placed =
            tarvik::PlaceMainWindow({work.x(), work.y(), work.width(), work.height()},
                                    w.window.screen()->logicalDotsPerInchY() / 96.0, opening.width(), opening.height());
        QCOMPARE(w.window.size(), QSize(placed.width, placed.height));
        QCOMPARE(w.window.pos(), QPoint(placed.left, placed.top));
        // QRect::right() is the last column inside the rectangle, hence the + 1. On a work area
        // 1920 pixels wide from 0, the room right of 148 is 1919 + 1 - 148 = 1772, so a window 484
        // wide must stand exactly at its designed place.
        if (opening.width() <= work.right() + 1 - 148)
            QCOMPARE(w.window.pos(), QPoint(148, 101));
        QPlainTextEdit* memo = w.Memo();
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(memo->tabChangesFocus());
        QVERIFY(!memo->isReadOnly());
        // Nothing but the designed controls and the Campaign Map and Campaign History
        // buttons is shown.
        const QWidget* client = memo->parentWidget();
        QCOMPARE(client->findChildren<QCheckBox*>().size(), 5);
        QCOMPARE(client->findChildren<QPushButton*>().size(), 3);
        // Nine is the five check boxes, the three buttons and the text box. Only direct children
        // are counted, because the text box has a viewport and scroll bars of its own below it.
        QCOMPARE(client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 9);
    }

    void theButtonAndTheTextBoxStartAtTheirDesignedPlaces()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // At another density the placement scales, so fixed pixel numbers would not apply; the
        // test of the row checks the layout in relative terms instead.
        if (w.window.screen()->logicalDotsPerInchY() != 96)
            QSKIP("the designed pixels hold at 96 dots per inch");
        auto* button = w.Get<QPushButton>("Button1");
        QCOMPARE(button->text(), QStringLiteral("Load Saved Game"));
        QCOMPARE(button->pos(), QPoint(8, 8));
        QCOMPARE(button->height(), 25);
        // The caption may need more than the designed width in the font at hand, so 105 is a lower
        // bound, whereas the height is exact.
        QVERIFY(button->width() >= 105);
        QCOMPARE(w.Memo()->geometry().topLeft(), QPoint(0, 40));
        // The client area is 305 high when the window opens: 40 above the text box and 2 below it
        // leave 263.
        QCOMPARE(w.Memo()->geometry().height(), 263);
        // Since right() is x + width - 1, a difference of 2 means that one column stays free. In a
        // client area 484 wide the text box covers columns 0 to 482, so its width is 483.
        QCOMPARE(w.Memo()->parentWidget()->width() - w.Memo()->geometry().right(), 2);
    }

    // The row's controls in their order: where each stands, that none overlaps another,
    // and that each has the room its caption needs, in the font and density of the test's
    // environment (the test runs at 96 and 144 dots per inch and with DejaVu Sans alone).
    void theRowGivesEachControlTheRoomItsCaptionNeeds()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QWidget* client = w.Memo()->parentWidget();
        // The list has to be in the order of the row from left to right, and `captions` below in
        // the same order: the loop pairs them by index and compares each control with the one
        // before it.
        QList<QWidget*> row{w.Get<QPushButton>("Button1")};
        for (const char* name : {"cbName", "cbNation", "cbOverstr", "cbKill", "cbEz"})
            row << w.Get<QCheckBox>(name);
        row << w.Get<QPushButton>("bMap") << w.Get<QPushButton>("bHistory");
        const QStringList captions{"Load Saved Game", "Name",    "Nation",       "Overstr",
                                   "Killed",          "Ezboard", "Campaign Map", "Campaign History"};
        // Campaign Map follows Ezboard after the gap of 4 designed pixels.
        const int gap = row[6]->x() - (row[5]->x() + row[5]->width());
        // The designed gap scales with the density, 4 pixels at 96 dots per inch and 6 at 144, and
        // one pixel either way is allowed for rounding. The measured gap then serves as the least
        // distance between all neighbours in the loop.
        QVERIFY(gap > 0 && std::abs(gap - 4 * w.window.screen()->logicalDotsPerInchY() / 96) <= 1);
        for (int i = 0; i < row.size(); ++i) {
            QWidget* control = row[i];
            QCOMPARE(qobject_cast<QAbstractButton*>(control)->text(), captions[i]);
            QVERIFY2(control->isVisible(), qPrintable(captions[i]));
            // The size hint is what the style needs for the caption in the current font. Buttons
            // may be wider than that; a check box has to be exactly that wide.
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(captions[i]));
            if (qobject_cast<QCheckBox*>(control))
                QCOMPARE(control->width(), control->sizeHint().width());
            // Starting at i + 1 compares each pair once. Checking all pairs and not just
            // neighbours also finds a control that reaches past the next one.
            for (int j = i + 1; j < row.size(); ++j)
                QVERIFY2(!control->geometry().intersects(row[j]->geometry()),
                         qPrintable(captions[i] + " and " + captions[j]));
            if (i > 0)
                QVERIFY2(control->x() >= row[i - 1]->x() + row[i - 1]->width() + gap, qPrintable(captions[i]));
        }
        // Campaign History keeps Load Saved Game's margin to the row's right end, which
        // the window shows whole when it opens.
        QCOMPARE(client->minimumWidth() - (row.last()->x() + row.last()->width()), row.first()->x());
        // The row's full width is the client area's minimum width, so a client area at least that
        // wide shows the last button without scrolling.
        QVERIFY(client->width() >= client->minimumWidth());
        QCOMPARE(w.window.width(), client->width());
    }

    // Run on screens of 1920 x 1080 and 1024 x 768 at 96 and 144 dots per inch: once the
    // window manager has framed it, the window lies on the work area, at its designed
    // place where it fits there, else moved left and up just enough; where the row is
    // wider than the work area, the window is as wide as the work area and its row
    // scrolls to every control.
    void theWindowLiesWhollyOnTheWorkAreaWithEveryControlInReach()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // The frame is known only after the window manager has answered, and the window may then
        // be placed again. The geometry read below would otherwise lack the frame or be out of
        // date.
        SettleFrames();
        const QRect work = w.window.screen()->availableGeometry();
        const QRect frame = w.window.frameGeometry();
        QVERIFY2(work.contains(frame), qPrintable(Described(frame) + " on " + Described(work)));
        CheckOnTheScreensPixels(w.window);
        // The designed place is in device-independent pixels: where Qt does not scale,
        // the window's pixels are the screen's.
        // The work area less what Qt's rounding to the screen's pixels could take.
        const QRect onPixels = WorkAreaOnPixels(*w.window.screen(), FrameOf(w.window));
        // The designed place of 148,101 is for 96 dots per inch. At 144 the scale is 1.5, which
        // gives 222 and 151.5, rounded to 152.
        const double scale = w.window.screen()->logicalDotsPerInchY() / 96.0;
        const int designedLeft = static_cast<int>(std::lround(148 * scale));
        const int designedTop = static_cast<int>(std::lround(101 * scale));
        // On an area from 0 to 1024 a frame 800 wide may start as far right as 224, so it stays at
        // 148; one 950 wide may start at 74 at most and is moved there. The outer max() wins when
        // the frame is wider than the area and keeps its left edge on the area.
        QCOMPARE(frame.x(),
                 std::max(onPixels.x(), std::min(designedLeft, onPixels.x() + onPixels.width() - frame.width())));
        QCOMPARE(frame.y(),
                 std::max(onPixels.y(), std::min(designedTop, onPixels.y() + onPixels.height() - frame.height())));
        const QWidget* client = w.Memo()->parentWidget();
        auto* area = w.window.findChild<QScrollArea*>();
        // The scroll area holds the client at its minimum width, so a viewport narrower than that
        // is the case in which the row has to scroll.
        const bool narrower = area->viewport()->width() < client->minimumWidth();
        if (narrower)
            QCOMPARE(frame.width(), onPixels.width());
        QCOMPARE(area->horizontalScrollBar()->isVisible(), narrower);
        // Scrolled to its far end, the row must bring the last button wholly into the viewport,
        // which shows that the controls at the right can be reached.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        auto* last = w.Get<QPushButton>("bHistory");
        // The button's place is mapped into the viewport's coordinates, which take the scrolling
        // into account; its own geometry is relative to the client area and does not change when
        // that moves.
        const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(Described(shown)));
    }

    void aWindowAnywhereOnTheNarrowedWorkAreaLiesOnTheScreensPixels_data()
    {
        QTest::addColumn<QSize>("pixels");  // the screen's own
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QMargins>("frame");  // the window manager's, in the screen's pixels
        const QMargins openbox(1, 26, 1, 5);
        // No window is made for these rows: the test works out by arithmetic what Qt would report
        // and draw, so densities can be covered that the machine's own screen does not have.
        QTest::newRow("1024 x 768 at 1.5, no frame") << QSize(1024, 768) << 1.5 << QMargins();
        QTest::newRow("1024 x 768 at 1.5, framed") << QSize(1024, 768) << 1.5 << openbox;
        QTest::newRow("1023 x 767 at 1.5, framed") << QSize(1023, 767) << 1.5 << openbox;
        QTest::newRow("1920 x 1080 at 1.25, framed") << QSize(1920, 1080) << 1.25 << QMargins(1, 20, 1, 5);
        QTest::newRow("1366 x 768 at 1.75, framed") << QSize(1366, 768) << 1.75 << QMargins(2, 31, 2, 2);
        QTest::newRow("1366 x 768 at 1.75, no frame") << QSize(1366, 768) << 1.75 << QMargins();
        QTest::newRow("1024 x 768 at 1, framed") << QSize(1024, 768) << 1.0 << QMargins(1, 20, 1, 5);
        QTest::newRow("2560 x 1440 at 2, no frame") << QSize(2560, 1440) << 2.0 << QMargins();
    }

    void aWindowAnywhereOnTheNarrowedWorkAreaLiesOnTheScreensPixels()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, ratio);
        QFETCH(QMargins, frame);
        // What Qt reports of them: each length and each side rounded on its own.
        const auto reported = [ratio](int pixels) { return qRound(pixels / ratio); };
        // This rounding is why an area may have to be narrowed. 1024 pixels at a ratio of 1.5 are
        // 682.67, reported as 683; a window of that width comes back as 683 * 1.5 = 1024.5, which
        // rounds to 1025, one pixel past the screen.
        const QRect work(0, 0, reported(pixels.width()), reported(pixels.height()));
        // The frame's sides lose precision as well: 1, 26, 1 and 5 pixels at 1.5 are reported as
        // 1, 17, 1 and 3. The reported 17 would be 25.5 pixels and not the 26 that are drawn, so
        // the check below uses the real sides.
        const QMargins sides(reported(frame.left()), reported(frame.top()), reported(frame.right()),
                             reported(frame.bottom()));
        const QRect area = WorkAreaOnPixels(work, ratio, sides);
        // The narrowed area may give up pixels but must not reach outside what Qt reports as the
        // work area.
        QVERIFY2(work.contains(area), qPrintable(Described(area)));
        // At most two pixels are given up on an edge.
        QVERIFY2(area.right() >= work.right() - 2 && area.bottom() >= work.bottom() - 2, qPrintable(Described(area)));
        // At a whole ratio each reported pixel is a whole number of the screen's pixels, so
        // nothing is lost to rounding and nothing may be given up.
        if (ratio == std::floor(ratio))
            QCOMPARE(area, work);
        // Windows of any size from the whole area down, at each of its corners: the frame's
        // place and the client's size rounded to pixels, the frame's sides as drawn.
        for (int less = 0; less < 6; ++less) {
            // Shrinking by 0 to 5 pixels runs through different remainders of the rounding; a size
            // that fits at one value could still be a pixel too large at the next.
            const QSize outer = area.size() - QSize(less, less);
            const QSize client = outer.shrunkBy(sides);
            // The first point is the area's top left corner. The second is moved in by as much as
            // the window was made smaller, so that its far edges touch the area's right and bottom
            // edges. With `less` at 0 both are the same.
            for (const QPoint& at : {area.topLeft(), QPoint(area.left() + less, area.top() + less)}) {
                const int left = qRound(at.x() * ratio);
                const int top = qRound(at.y() * ratio);
                // The window as drawn is the client rounded to pixels with the frame's real sides
                // around it. Left and top were rounded separately, which is how two roundings can
                // add up to a pixel too many.
                const QRect shown(left, top, frame.left() + qRound(client.width() * ratio) + frame.right(),
                                  frame.top() + qRound(client.height() * ratio) + frame.bottom());
                QVERIFY2(QRect(QPoint(0, 0), pixels).contains(shown),
                         qPrintable(Described(shown) + " for " + Described(QRect(at, outer))));
            }
        }
    }

    void eachSquareTogglesItsOwnOption()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QWidget* client = w.Memo()->parentWidget();
        const QStringList names{"cbName", "cbNation", "cbOverstr", "cbKill", "cbEz"};
        for (const QString& name : names) {
            // The temporary byte array behind constData() lives until the end of the full
            // expression, long enough for Get(), which has finished with the name when it returns.
            auto* box = w.Get<QCheckBox>(name.toLatin1().constData());
            QStyleOptionButton option;
            option.initFrom(box);
            // The style is asked where it draws the square, so the click falls on the mark itself
            // and not on the caption.
            const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QPoint at = box->mapTo(client, square.center());
            // Whatever the pointer meets there takes the click.
            QWidget* hit = client->childAt(at);
            QVERIFY2(hit != nullptr, qPrintable(name));
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(client, at));
            // All five boxes are looked at after the click, so a click that reached a neighbour or
            // set two options at once is caught.
            for (const QString& other : names)
                QCOMPARE(w.Get<QCheckBox>(other.toLatin1().constData())->isChecked(), other == name);
            // The second click switches the option off again, so the next name in the loop starts
            // with all five boxes unchecked.
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(client, at));
            QVERIFY(!box->isChecked());
        }
    }

    void theWindowScrollsAcrossOnlyWhenNarrowerThanTheRow()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QWidget* client = w.Memo()->parentWidget();
        const int rowWidth = client->minimumWidth();
        auto* area = w.window.findChild<QScrollArea*>();
        auto* last = w.Get<QPushButton>("bHistory");
        // The first three widths sit around the limit: at the row's own width there must be no
        // scroll bar, and one pixel less must bring it. The last two are fixed widths for a narrow
        // window.
        for (const int width : {rowWidth + 40, rowWidth, rowWidth - 1, 401, 300}) {
            w.window.resize(width, 200);
            QCoreApplication::processEvents();
            QCOMPARE(w.window.width(), width);
            QCOMPARE(area->horizontalScrollBar()->isVisible(), width < rowWidth);
            // Scrolled to the far end, the row's last button is whole and clear of the edge.
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            QCoreApplication::processEvents();
            const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
            QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(QString::number(width)));
            // At the far end the space right of the last button must be at least the margin that
            // the first button has on the left.
            QVERIFY(area->viewport()->width() - (shown.x() + shown.width()) >= w.Get<QPushButton>("Button1")->x());
        }
    }
    void tabMovesTheFocusInTheDesignedOrder()
    {
        TWindowUnderTest w;
        w.window.show();
        // The window has to be active first, because TabFrom() asks QApplication for the focus
        // widget after each key, and there is none while no window of the program is active.
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Campaign Map waits for a report; Campaign History is there from the start.
        QCOMPARE(TabFrom(w.Get<QPushButton>("Button1"), 8),
                 (QStringList{"Memo1", "cbName", "cbNation", "cbOverstr", "cbKill", "cbEz", "bHistory", "Button1"}));
    }

    // Whatever was selected or wherever the caret stood before, so that a key typed next
    // never replaces the report.
    void tabIntoTheTextBoxPutsTheCaretAtTheStartAndSelectsNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::newRow("Tab from Load Saved Game") << QStringLiteral("Button1") << int(Qt::Key_Tab);
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab, so this row names that key and
        // the test adds the Shift modifier when it sends it.
        QTest::newRow("Shift+Tab from Name") << QStringLiteral("cbName") << int(Qt::Key_Backtab);
    }
    void tabIntoTheTextBoxPutsTheCaretAtTheStartAndSelectsNothing()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // A run on a small game, answered with No, fills the text box with a report first, so that
        // there is something to select and something to lose.
        TUser user;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::No));
        w.PressButton(user);
        QVERIFY(user.Done());
        QPlainTextEdit* memo = w.Memo();
        QVERIFY(memo->toPlainText().size() > 100);
        // The chooser and the question were windows of their own and may have taken the activation
        // with them; the window is made active again so that the focus can move.
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        memo->setFocus();
        // The whole text is selected beforehand, the state in which the next typed key would
        // replace the report. Reaching the box by key must clear that selection and put the caret
        // back to 0.
        memo->selectAll();
        QVERIFY(memo->textCursor().hasSelection());
        QWidget* start = w.Get<QWidget>(from.toLatin1().constData());
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), memo);
        QVERIFY(!memo->textCursor().hasSelection());
        QCOMPARE(memo->textCursor().position(), 0);
    }

    void enterPressesTheFocusedButtonAndNothingElse_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opensTheChooser");
        // The two Enter keys are different key codes in Qt, Key_Return on the main block and
        // Key_Enter on the keypad, so both are tried on a button and on a check box.
        QTest::newRow("Enter on the button") << "Button1" << int(Qt::Key_Return) << true;
        QTest::newRow("the keypad's Enter on the button") << "Button1" << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter on a check box") << "cbKill" << int(Qt::Key_Return) << false;
        QTest::newRow("the keypad's Enter on a check box") << "cbEz" << int(Qt::Key_Enter) << false;
    }

    void enterPressesTheFocusedButtonAndNothingElse()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, opensTheChooser);
        TWindowUnderTest w;
        w.window.show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        auto* target = w.window.findChild<QWidget*>(control);
        target->setFocus();
        // Twice: the second time after the chooser or nothing.
        for (int time = 0; time < 2; ++time) {
            // This user has no steps, so a modal widget that comes up is noted by name and
            // cancelled. That makes `unexpected` the measure here: it holds "openDialog" when the
            // key opened the chooser and is empty when it did nothing.
            TUser user;
            user.Play([&] { QTest::keyClick(target, Qt::Key(key)); });
            QCOMPARE(user.unexpected, opensTheChooser ? QStringList{"openDialog"} : QStringList());
            // The window comes back to the front as a window manager brings it back.
            QApplication::setActiveWindow(&w.window);
            // Activation and focus can come back some time after the chooser has closed, so the
            // comparison is repeated until it holds or the time is up.
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        if (auto* box = qobject_cast<QCheckBox*>(target))
            QVERIFY(!box->isChecked());
    }

    void enterPressesTheCampaignMapButton()
    {
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        TUser user;
        user.Then(Press(QMessageBox::No));
        // RunOnFile() starts with the path already known, so the open chooser does not appear and
        // the question about saving is the one step needed.
        user.Play([&] { w.window.RunOnFile(game.EFile()); });
        QVERIFY(user.Done());
        auto* map = w.Get<QPushButton>("bMap");
        // The button becomes usable with a report, so the run has to come first; a disabled button
        // could not take the focus or the key.
        QVERIFY(map->isEnabled());
        map->setFocus();
        QTest::keyClick(map, Qt::Key_Return);
        // The map window is looked for below the main window, with retries, since it need not be
        // there the moment the key has been handled.
        QTRY_VERIFY(w.window.findChild<QWidget*>(QStringLiteral("mapWindow")) != nullptr);
    }

    void theChoosersOfferTheirFileTypes()
    {
        TWindowUnderTest w;
        // The choosers are children of the window from its construction and can be examined by
        // name without being opened.
        auto* open = w.Get<QFileDialog>("openDialog");
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(open->nameFilters(), (QStringList{"CSV files (*.csv *.CSV)", "All files (*)"}));
        QCOMPARE(open->selectedNameFilter(), QStringLiteral("All files (*)"));
        auto* save = w.Get<QFileDialog>("SD");
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        // The default suffix is what turns a typed name without an extension into a CSV file:
        // "out" is saved as "out.CSV", which the whole-run test checks.
        QCOMPARE(save->nameFilters(), QStringList{"CSV Excel files (*.CSV *.csv)"});
        QCOMPARE(save->defaultSuffix(), QStringLiteral("CSV"));
        // The save asks before it replaces a file, once it has checked it; not the chooser.
        QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
    }

    void aWholeRunEndsWithTheReportShownCopiedAndSavedAsAnswered_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");         // into SD; empty: cancel it
        QTest::addColumn<QByteArray>("existing");   // a file of that name before
        QTest::addColumn<QString>("expectedFile");  // where the CSV lands; empty: none
        QTest::newRow("No saves nothing") << false << "" << QByteArray() << "";
        QTest::newRow("Yes and a new file saves the CSV") << true << "out.csv" << QByteArray() << "out.csv";
        QTest::newRow("Yes and a name without extension gets .CSV") << true << "out" << QByteArray() << "out.CSV";
        // The old file is filled with 5000 bytes of x. If a save wrote over its beginning without
        // cutting it, the rest of them would follow the CSV and the byte comparison would fail.
        QTest::newRow("Yes and a longer existing file replaces it after asking")
            << true << "old.csv" << QByteArray(5000, 'x') << "old.csv";
        QTest::newRow("Yes and cancelling the chooser saves nothing") << true << "" << QByteArray() << "";
    }

    void aWholeRunEndsWithTheReportShownCopiedAndSavedAsAnswered()
    {
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        QFETCH(QByteArray, existing);
        QFETCH(QString, expectedFile);
        TGameOnDisk game;
        game.Write();
        if (!existing.isEmpty())
            WriteAll(game.Path(typed), existing);
        // The expected text is built by the core from the same files after Write(), so the window
        // is measured against the report itself and not against a stored copy.
        const std::string report = game.Report();
        // Makes sure that the report holds the non-ASCII equipment name at all; without it the
        // checks of decoding and of the saved bytes would have nothing to prove.
        QVERIFY(report.find('\xE4') != std::string::npos);

        TWindowUnderTest w;
        TUser user;
        TSeenBox question;
        TSeenChooser whileSaving;
        TSeenBox replace;
        // Steps are used up in the order they are queued, so they follow the order of the run: the
        // open chooser, the question, the save chooser, and the question about replacing where the
        // file exists.
        user.Then(Choose(game.EFile()));
        user.Then(Press(yes ? QMessageBox::Yes : QMessageBox::No, &question));
        if (yes && typed.isEmpty())
            user.Then(Cancel(&whileSaving));
        else if (yes)
            user.Then(Choose(game.Path(typed), &whileSaving));
        if (!existing.isEmpty())
            user.Then(Press(QMessageBox::Yes, &replace));
        w.PressButton(user);

        // Done() shows that each expected box came up, and an empty `unexpected` shows that no
        // other did. Both are needed, since a run that stopped early would leave steps over
        // without anything unexpected.
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(question.title, QStringLiteral("Confirm"));
        QCOMPARE(question.text, QStringLiteral("Save at Excel format?"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, (QStringList{"&Yes", "&No"}));
        if (yes) {
            // The text was noted when the save chooser opened, so this looks at the text box in
            // the middle of the run. By then it must already show the report, with commas and
            // without semicolons.
            QVERIFY(!whileSaving.memoText.contains(QLatin1Char(';')));
            QVERIFY(whileSaving.memoText.contains(QLatin1Char(',')));
        }
        if (!existing.isEmpty())
            QVERIFY(replace.text.contains(QStringLiteral("already exists")));

        // After the run the text box must show the decoded characters, with nothing selected and
        // the caret at the start.
        QCOMPARE(w.Memo()->toPlainText(), AsShown(report));
        QVERIFY(w.Memo()->toPlainText().contains(QStringLiteral("Rifle Squ\u00e4d \u201cA\u201d")));
        QVERIFY(!w.Memo()->textCursor().hasSelection());
        QCOMPARE(w.Memo()->textCursor().position(), 0);
        QCOMPARE(Clipboard(), DecodeWindows1252(report));
        if (expectedFile.isEmpty()) {
            // Both spellings of the extension are searched, because file names on Unix tell
            // capitals from small letters and the chooser's suffix is in capitals.
            QCOMPARE(QDir(game.folder.path()).entryList({"*.csv", "*.CSV"}, QDir::Files), QStringList());
        } else {
            const QByteArray csv = ReadAll(game.Path(expectedFile));
            QCOMPARE(csv, CsvOf(report));
            // The CSV stays in Windows-1252: the umlaut is the single byte E4, where UTF-8 would
            // need the two bytes C3 A4, and the quotes are the bytes 93 and 94.
            QVERIFY(
                csv.contains("Rifle Squ\xE4"
                             "d \x93"
                             "A\x94"));
        }
    }

    void theQuestionAnswersToItsKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Enter gives Yes") << "Enter" << true;
        QTest::newRow("Y gives Yes") << "Y" << true;
        QTest::newRow("Esc gives No") << "Esc" << false;
        QTest::newRow("N gives No") << "N" << false;
        QTest::newRow("the close box gives No") << "close" << false;
    }

    void theQuestionAnswersToItsKeys()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        TUser user;
        user.Then(Choose(game.EFile()));
        // Press() clicks a button, so the keys need a step of their own. They are sent to the box
        // and not to a button, which leaves it to the box to find the answer that belongs to them.
        // For Y and N the row's text is itself the key.
        user.Then([how](QWidget* widget) {
            QMessageBox* box = AsBox(widget);
            if (how == "close")
                box->close();
            else if (how == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::keyClick(box, how.at(0).toLatin1());
        });
        w.PressButton(user);
        QVERIFY(user.Done());
        // Only Yes goes on to the save chooser (which the user then leaves unanswered).
        QCOMPARE(user.unexpected, yes ? QStringList{"SD"} : QStringList());
    }

    void replacingAFileIsAskedOnceTheFileIsCheckedAndNoGoesBackToTheChooser_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes replaces it") << "Yes" << true;
        QTest::newRow("No goes back to the chooser at that name") << "No" << false;
        QTest::newRow("Enter gives No") << "Enter" << false;
        QTest::newRow("Esc gives No") << "Esc" << false;
    }

    void replacingAFileIsAskedOnceTheFileIsCheckedAndNoGoesBackToTheChooser()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        TGameOnDisk game;
        game.Write();
        const QString csv = game.Path("army.csv");
        // Short known contents make it plain afterwards whether the file was replaced or left as
        // it was.
        WriteAll(csv, "old");
        TWindowUnderTest w;
        TUser user;
        TSeenBox replace;
        TSeenChooser again;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::Yes));
        user.Then(Choose(csv));
        user.Then([&](QWidget* widget) {
            QMessageBox* box = AsBox(widget);
            replace = See(box);
            // No is the default button, so pressing Enter without reading the question keeps the
            // old file, which is the opposite of the question about saving.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            if (answer == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (answer == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(answer == "Yes" ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        // An answer other than Yes leads back to the save chooser, so one more step is needed to
        // cancel it; without it the reopened chooser would be noted as unexpected.
        if (!replaced)
            user.Then(Cancel(&again));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(replace.title, QStringLiteral("Confirm"));
        QCOMPARE(replace.text, QStringLiteral("army.csv already exists. Replace it?"));
        QCOMPARE(replace.icon, QMessageBox::Question);
        QCOMPARE(replace.buttons, (QStringList{"&Yes", "&No"}));
        // The reopened chooser must still have the refused name selected, so that the user can
        // alter it and need not find the folder again.
        if (!replaced)
            QCOMPARE(again.selected, QStringList{csv});
        QCOMPARE(ReadAll(csv), replaced ? CsvOf(game.Report()) : QByteArray("old"));
    }

    void errorBoxesWrapNearTheirWidthOnlyWhereAPathMayBreakAndCopyTheTextAsGiven_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("cutInsideAPart");
        // The folder name contains spaces and the file names below contain hyphens, so this detail
        // offers both places where a line may break and places where it may not.
        const QString folder = QStringLiteral("/home/player/Games/Campaigns of the Eastern Front/SAVE/");
        QTest::newRow("a long path and a read-only file")
            << folder + QStringLiteral("campaign-army-report-for-the-forum.csv (a link to ") + folder +
                   QStringLiteral("read-only-copy-of-the-army.csv): is read-only")
            << false;
        // A part of 300 letters without a space or separator cannot fit on one line, so here a cut
        // inside the part is allowed and the stricter check is left out.
        QTest::newRow("a part wider than the box")
            << QStringLiteral("/home/") + QString(300, QLatin1Char('x')) + QStringLiteral("/army.csv: is read-only")
            << true;
        // Tags and an entity must come out letter for letter; were the text taken as rich text,
        // the tags would vanish and &amp; would turn into a single character.
        QTest::newRow("a name that looks like markup")
            << QStringLiteral("/home/player/SCENARIO/<b>bold</b> &amp; <i>lost</i>.CAM: cannot be opened") << false;
    }

    void errorBoxesWrapNearTheirWidthOnlyWhereAPathMayBreakAndCopyTheTextAsGiven()
    {
        QFETCH(QString, detail);
        QFETCH(bool, cutInsideAPart);
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TUser user;
        TSeenBox seen;
        QString copied;
        user.Then([&](QWidget* widget) {
            QMessageBox* box = AsBox(widget);
            seen = See(box);
            // The lines are the program's: the box does not wrap them again.
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                QVERIFY(!label->wordWrap());
                // Plain text is demanded explicitly, because a QLabel left to itself guesses from
                // the contents whether they are rich text.
                if (!label->text().isEmpty())
                    QCOMPARE(label->textFormat(), Qt::PlainText);
            }
            // The copy is made while the box is open and read back at once. It must hold the text
            // and the cause as they were given, joined by one line break and without the breaks
            // added for display.
            QTest::keySequence(box, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
            // The step closes the box itself; ShowMessage() would otherwise not return to the
            // test.
            box->accept();
        });
        user.Play(
            [&] { w.window.ShowMessage(TMessageKind::Error, "Could not save the CSV file.", detail.toStdString()); });
        QVERIFY(user.Done());
        // See() prefers the text the program gave over the wrapped one, so `detail` must equal the
        // input, while `shownDetail` holds the lines that are examined next.
        QCOMPARE(seen.detail, detail);
        QCOMPARE(copied, QStringLiteral("Could not save the CSV file.\n") + detail);
        const QStringList lines = seen.shownDetail.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() > 1, qPrintable(seen.shownDetail));
        // Broken at spaces and after a folder separator, and inside a part only where the
        // part is wider than the box; never at a hyphen.
        QString joined;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QChar last = lines[i].back();
            // Puts the cause together again from its lines. A break at a space swallows the space,
            // so it is added back when `detail` has one right after the line. For "ab cd/ef" shown
            // as "ab", "cd/" and "ef", position 2 is a space and gives "ab "; position 6 is "e",
            // so nothing is added and "ab cd/" follows.
            joined += lines[i] + (detail.mid(joined.size() + lines[i].size(), 1) == QStringLiteral(" ") ? " " : "");
            QVERIFY2(last != QLatin1Char('-'), qPrintable(lines[i]));
            if (!cutInsideAPart)
                QVERIFY2(last == QLatin1Char('/') || detail.mid(joined.size() - 1, 1) == QStringLiteral(" "),
                         qPrintable(lines[i]));
        }
        // With the last line added, the pieces must give the whole cause again, so wrapping has
        // neither lost nor doubled a character.
        QCOMPARE(joined + lines.last(), detail);
        // Near 480 pixels wide at 96 dots per inch, and within half the screen.
        const double scale = w.window.screen()->logicalDotsPerInchY() / 96;
        const int half = w.window.screen()->availableGeometry().width() / 2;
        QVERIFY2(seen.frame.width() <= half, qPrintable(QString::number(seen.frame.width())));
        // The lower limit gives way on small screens. At 96 dots per inch on a work area 1920 wide
        // it is min(400, 768) = 400; at 144 on one 1024 wide it is min(600, 409.6) = 409.6, as
        // half the screen is then the tighter bound.
        QVERIFY2(seen.frame.width() >= std::min(400 * scale, half * 0.8),
                 qPrintable(QString::number(seen.frame.width())));
    }

    void eachOptionBoxReachesTheReport_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("field");
        // The number is the position of the matching option in the array of pointers in the test
        // below, so rows and array have to be changed together.
        QTest::newRow("Name") << "cbName" << 0;
        QTest::newRow("Nation") << "cbNation" << 1;
        QTest::newRow("Overstr") << "cbOverstr" << 2;
        QTest::newRow("Killed") << "cbKill" << 3;
        QTest::newRow("Ezboard") << "cbEz" << 4;
    }

    void eachOptionBoxReachesTheReport()
    {
        QFETCH(QString, box);
        QFETCH(int, field);
        TGameOnDisk game;
        game.Write();
        TReportOptions options;
        bool* const fields[] = {&options.showName, &options.showNation, &options.showOverstr, &options.showKilled,
                                &options.ezboard};
        *fields[field] = true;
        const std::string report = game.Report(options);
        // The option must change the report of this small game; otherwise the comparison at the
        // end would pass even if the check box had no effect.
        QVERIFY(report != game.Report());

        TWindowUnderTest w;
        QTest::mouseClick(w.window.findChild<QCheckBox*>(box), Qt::LeftButton);
        QVERIFY(w.window.findChild<QCheckBox*>(box)->isChecked());
        TUser user;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::No));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(w.Memo()->toPlainText(), AsShown(report));
    }

    void bothChoosersStartWithTheirLastChosenPath()
    {
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        const QString csv = game.Path("report.CSV");
        TUser first;
        first.Then(Choose(game.EFile()));
        first.Then(Press(QMessageBox::Yes));
        first.Then(Choose(csv));
        w.PressButton(first);
        QVERIFY(first.Done());
        // The file saved by the first run is overwritten with other contents, so that the CSV
        // found at the end can only come from the second run.
        WriteAll(csv, "old");

        // The second time the user takes both choosers as they open.
        TUser second;
        TSeenChooser open;
        TSeenChooser save;
        // With an empty path Choose() types nothing and just presses the accept button, which
        // works only if the chooser opens with the last file already selected. The same goes for
        // the save chooser two steps on.
        second.Then(Choose({}, &open));
        second.Then(Press(QMessageBox::Yes));
        second.Then(Choose({}, &save));
        second.Then(Press(QMessageBox::Yes));  // replace the file
        w.PressButton(second);
        QVERIFY(second.Done());
        QCOMPARE(second.unexpected, QStringList());
        QCOMPARE(open.selected, QStringList{game.EFile()});
        QCOMPARE(save.selected, QStringList{csv});
        QCOMPARE(ReadAll(csv), CsvOf(game.Report()));
    }

    void cancellingTheOpenDialogChangesNothing()
    {
        TWindowUnderTest w;
        // Typed by hand and not by a run, this text must survive a cancelled chooser: nothing may
        // be cleared before a file has been chosen.
        QTest::keyClicks(w.Memo(), "my own notes");
        TUser user;
        user.Then(Cancel());
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("my own notes"));
        QCOMPARE(Clipboard(), QStringLiteral("before the run"));
    }

    void aGameWithoutCoreUnitsSaysSoInTheBoxAndTheTextBox()
    {
        // Clearing the units before the installation is made gives a readable saved game without
        // units, a case apart from the errors below: the box has the information icon and names no
        // failure.
        TGameOnDisk game([](TSmallGame& g) { g.efile.units.clear(); });
        game.Write();
        TWindowUnderTest w;
        TUser user;
        TSeenBox seen;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::Ok, &seen));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(seen.title, QStringLiteral("Information"));
        QCOMPARE(seen.text, QStringLiteral("No core units"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("No core units"));
        // The message goes into the text box but not to the clipboard, which still holds the text
        // that init() put there.
        QCOMPARE(Clipboard(), QStringLiteral("before the run"));
    }

    void aFailedRunEmptiesTheTextBoxAndNamesTheCause_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no equipment names") << "equip97.txt";
        QTest::newRow("no campaign file") << "SCENARIO/CAMPAIGN.CAM";
    }

    void aFailedRunEmptiesTheTextBoxAndNamesTheCause()
    {
        QFETCH(QString, missing);
        TGameOnDisk game;
        // The game is complete except for the one file of the row, so the failure and the name in
        // the box can only come from that file.
        game.Write({missing});
        TWindowUnderTest w;
        // Unlike a cancelled chooser, a failed run must clear what the box held, so that old text
        // is not taken for the result of the chosen file.
        QTest::keyClicks(w.Memo(), "earlier text");
        TUser user;
        TSeenBox seen;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::Ok, &seen));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(seen.title, QStringLiteral("Error"));
        QCOMPARE(seen.text, QStringLiteral("Error! Check your e-file!"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        // Only the last part of the path is looked for, "CAMPAIGN.CAM" and not
        // "SCENARIO/CAMPAIGN.CAM", so the test does not depend on how the cause writes the folder.
        QVERIFY2(seen.detail.contains(QFileInfo(missing).fileName()), qPrintable(seen.detail));
        QVERIFY(w.Memo()->toPlainText().isEmpty());
        QCOMPARE(Clipboard(), QStringLiteral("before the run"));
    }

    void aCsvFileThatCannotBeSavedLeavesTheReport()
    {
        TGameOnDisk game;
        game.Write();
        const QString csv = game.Path("locked.csv");
        WriteAll(csv, "keep me");
        // The new permissions have no write bit for anyone, which makes the file read-only for its
        // owner too.
        QVERIFY(QFile::setPermissions(csv, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        TWindowUnderTest w;
        TUser user;
        TSeenBox seen;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::Yes));
        user.Then(Choose(csv));  // refused before anything is asked
        user.Then(Press(QMessageBox::Ok, &seen));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(seen.title, QStringLiteral("Error"));
        QCOMPARE(seen.text, QStringLiteral("Could not save the CSV file."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY2(seen.detail.contains(QStringLiteral("locked.csv")), qPrintable(seen.detail));
        QVERIFY2(seen.detail.contains(QStringLiteral("read-only")), qPrintable(seen.detail));
        // The report was shown and copied before the save was tried, so a failed save takes
        // neither back: text box and clipboard still match the core's report, and the file keeps
        // its old bytes.
        const std::string report = game.Report();
        QCOMPARE(w.Memo()->toPlainText(), AsShown(report));
        QCOMPARE(Clipboard(), DecodeWindows1252(report));
        QCOMPARE(ReadAll(csv), QByteArray("keep me"));
    }

    // A CSV file named as a saved game would be listed among the game's saves: refused
    // before anything is asked, whether or not the file is there.
    void aCsvFileNamedAsASavedGameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("there");
        // The three rows vary the capitals of the extension, .sav, .SAV and .Sav, as the refusal
        // must not depend on them, and the last one lies outside the SAVE folder.
        QTest::newRow("a new name") << QStringLiteral("SAVE/other.sav") << false;
        QTest::newRow("a new name in capitals") << QStringLiteral("SAVE/OTHER.SAV") << false;
        QTest::newRow("a file that is there") << QStringLiteral("notes.Sav") << true;
    }
    void aCsvFileNamedAsASavedGameIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, there);
        TGameOnDisk game;
        game.Write();
        const QString csv = game.Path(name);
        if (there)
            WriteAll(csv, "keep me");
        TWindowUnderTest w;
        TUser user;
        TSeenBox seen;
        user.Then(Choose(game.EFile()));
        user.Then(Press(QMessageBox::Yes));
        user.Then(Choose(csv));  // refused before anything is asked
        user.Then(Press(QMessageBox::Ok, &seen));
        w.PressButton(user);
        QVERIFY(user.Done());
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(seen.text, QStringLiteral("Could not save the CSV file."));
        QVERIFY2(seen.detail.contains(QFileInfo(name).fileName()), qPrintable(seen.detail));
        // The constant is passed with its length, so the conversion does not rely on a NUL at its
        // end.
        QVERIFY2(seen.detail.contains(QString::fromLatin1(kNamedAsSaveRefused.data(), kNamedAsSaveRefused.size())),
                 qPrintable(seen.detail));
        // A refused save must not create the file either: it exists afterwards only if the test
        // had put it there.
        QCOMPARE(QFileInfo::exists(csv), there);
        if (there)
            QCOMPARE(ReadAll(csv), QByteArray("keep me"));
        QCOMPARE(w.Memo()->toPlainText(), AsShown(game.Report()));
    }

    void droppingAFileStartsARunOnIt()
    {
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // In a scroll area the viewport is the widget under the pointer, so drag events go there
        // and not to the text box itself.
        QWidget* target = w.Memo()->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(game.EFile())});
        const QPoint at = target->rect().center();
        // The events are made by hand and sent directly, in the order of a real drag: entering has
        // to be accepted before a drop can follow.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        TUser user;
        user.Then(Press(QMessageBox::No));
        user.Play([&] {
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QVERIFY(drop.isAccepted());
            // The wait is inside the played action because the user stops watching as soon as the
            // action returns. A run that goes on after the drop event has been handled would
            // otherwise find nobody to answer its question.
            QTRY_VERIFY(user.Done() && QApplication::activeModalWidget() == nullptr);
        });
        QCOMPARE(w.Memo()->toPlainText(), AsShown(game.Report()));

        // As if chosen in the open dialog: the next time it starts with that file.
        TUser next;
        TSeenChooser open;
        next.Then(Cancel(&open));
        w.PressButton(next);
        QCOMPARE(open.selected, QStringList{game.EFile()});
    }

    void theTextBoxFollowsTheWindowAndTheWindowScrollsBelowTheRow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrollsAcross");
        QTest::addColumn<bool>("scrollsDown");
        QTest::newRow("larger") << QSize(1000, 600) << false << false;
        QTest::newRow("narrower than the row") << QSize(300, 200) << true << false;
        // A height of 20 is less than the place where the text box begins, 40 pixels down, so the
        // window has to scroll for the row alone.
        QTest::newRow("lower than the row") << QSize(1000, 20) << false << true;
        QTest::newRow("smaller both ways") << QSize(200, 20) << true << true;
    }

    void theTextBoxFollowsTheWindowAndTheWindowScrollsBelowTheRow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scrollsAcross);
        QFETCH(bool, scrollsDown);
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.resize(size);
        QCoreApplication::processEvents();
        QCOMPARE(w.window.size(), size);
        auto* area = w.window.findChild<QScrollArea*>();
        QCOMPARE(area->horizontalScrollBar()->isVisible(), scrollsAcross);
        QCOMPARE(area->verticalScrollBar()->isVisible(), scrollsDown);
        // The text box keeps its distances to the client area's edges: 0, 40, 1 and 2.
        const QWidget* client = w.Memo()->parentWidget();
        if (!scrollsAcross && !scrollsDown)
            QCOMPARE(client->size(), size);
        // The margins give the numbers: a client area of 1000 x 600 leaves a text box of 999 x
        // 558, since 40 above and 2 below make 42. The max() keeps the expected height from going
        // negative in a very low client area.
        QCOMPARE(w.Memo()->geometry(), QRect(0, 40, client->width() - 1, std::max(0, client->height() - 42)));
    }

    void theOpenDialogStartsOnAllFilesAndStandsWhereItWillStandAgain()
    {
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TSeenChooser first;
        TSeenChooser second;
        // The chooser is opened and cancelled twice, and each opening is noted in its own record,
        // so that the first showing can be held against the second.
        for (TSeenChooser* seen : {&first, &second}) {
            TUser user;
            user.Then(Cancel(seen));
            w.PressButton(user);
            QVERIFY(user.Done());
        }
        QCOMPARE(first.filter, QStringLiteral("All files (*)"));
        QCOMPARE(second.filter, QStringLiteral("All files (*)"));
        QCOMPARE(first.frame, second.frame);
        const QRect free = w.window.screen()->availableGeometry();
        // Choosers stand with their top at a third of the spare height, hence the false; the
        // message boxes are tested with true, for the middle.
        QCOMPARE(first.frame.topLeft(), PlacedAt(free, first.frame.size(), false));
    }

    void theMessageBoxesStandCentredAndWideFromTheirFirstShowing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("No core units") << "information";
        QTest::newRow("an error with its cause") << "error";
        QTest::newRow("the question") << "question";
        QTest::newRow("the save chooser's question to replace a file") << "replace";
    }

    void theMessageBoxesStandCentredAndWideFromTheirFirstShowing()
    {
        QFETCH(QString, box);
        // The game is altered for one row only; for the others the function leaves it as it is. It
        // can use `box` because QFETCH comes first and the constructor calls the function at once.
        TGameOnDisk game([&](TSmallGame& g) {
            if (box == "information")
                g.efile.units.clear();
        });
        game.Write(box == "error" ? QStringList{"equip97.txt"} : QStringList{});
        const QString csv = game.Path(QStringLiteral("army.csv"));
        WriteAll(csv, "old");
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QRect free = w.window.screen()->availableGeometry();
        const double dpi = w.window.screen()->logicalDotsPerInchX();
        // A dialog's size may settle only when it is first shown, so the same box is brought up
        // twice and both showings have to meet the same demands. In the row about replacing, the
        // first round saves the file, so it is there again for the second.
        for (int showing = 1; showing <= 2; ++showing) {
            TUser user;
            TSeenBox seen;
            user.Then(Choose(game.EFile()));
            if (box == "replace") {
                user.Then(Press(QMessageBox::Yes));
                user.Then(Choose(csv));
                user.Then(Press(QMessageBox::Yes, &seen));
            } else {
                user.Then(Press(box == "question" ? QMessageBox::No : QMessageBox::Ok, &seen));
            }
            w.PressButton(user);
            QVERIFY(user.Done());
            QCOMPARE(user.unexpected, QStringList());
            // The least width scales with the density: 240 pixels at 96 dots per inch, 360 at 144.
            QVERIFY2(seen.frame.width() >= 240 * dpi / 96, qPrintable(QString::number(seen.frame.width())));
            QCOMPARE(seen.frame.topLeft(), PlacedAt(free, seen.frame.size(), true));
        }
    }

    void droppedSavesAreTakenAsCopiesAndNeverMoved_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("offered");  // Qt::DropActions
        QTest::addColumn<int>("takenAs");  // Qt::DropAction; IgnoreAction: refused
        // The drag actions are kept as int, which Qt Test can store in a column without further
        // registration and which can be combined with | in the rows.
        const int copy = Qt::CopyAction;
        const int move = Qt::MoveAction;
        const int link = Qt::LinkAction;
        for (const char* target : {"text box", "window"}) {
            // Names each row after its case and its target, so the six cases below become twelve
            // rows. Together they state the rule: a copy where one is offered, else a link, and a
            // refusal when there is nothing but a move.
            const auto row = [target](const char* name) -> QTestData& {
                return QTest::addRow("%s onto the %s", name, target);
            };
            row("a copy or a move") << target << (copy | move) << copy;
            row("a copy alone") << target << copy << copy;
            row("a copy, a move or a link") << target << (copy | move | link) << copy;
            row("a link alone") << target << link << link;
            row("a move or a link") << target << (move | link) << link;
            row("a move alone is refused") << target << move << int(Qt::IgnoreAction);
        }
    }

    void droppedSavesAreTakenAsCopiesAndNeverMoved()
    {
        QFETCH(QString, target);
        QFETCH(int, offered);
        QFETCH(int, takenAs);
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QWidget* onto = target == "text box" ? w.Memo()->viewport() : static_cast<QWidget*>(&w.window);
        QMimeData data;  // as a file manager drags a file: its URL and its name as text
        // The same data carries a URL and a text. A text box left to itself would insert the text,
        // so the drop has to be recognised by its URL.
        data.setUrls({QUrl::fromLocalFile(game.EFile())});
        data.setText(game.EFile());
        const auto actions = Qt::DropActions::fromInt(offered);
        const QPoint at = onto->rect().center();
        const bool taken = takenAs != Qt::IgnoreAction;

        // A real drag sends enter, move and drop in this order, and each carries its own answer.
        // All three are checked, because the last answer before the drop is what the source of the
        // drag sees.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDragMoveEvent over(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &over);
        QCOMPARE(over.isAccepted(), taken);
        if (taken) {
            QCOMPARE(int(enter.dropAction()), takenAs);
            QCOMPARE(int(over.dropAction()), takenAs);
        }
        TUser user;
        // A refused drop starts no run, so no step is queued for it, and any box that came up
        // would be noted in `unexpected`.
        if (taken)
            user.Then(Press(QMessageBox::No));
        user.Play([&] {
            QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(onto, &drop);
            QCOMPARE(drop.isAccepted(), taken);
            if (taken)
                QCOMPARE(int(drop.dropAction()), takenAs);
            // Without a step Done() is true from the start, so the wait below would end at once
            // for a refused drop. These 50 milliseconds give a run started by mistake the time to
            // show a box.
            QTest::qWait(50);
            QTRY_VERIFY(user.Done() && QApplication::activeModalWidget() == nullptr);
        });
        QCOMPARE(user.unexpected, QStringList());
        // A refused drop leaves the text box as it was: not even the file's name goes in.
        QCOMPARE(w.Memo()->toPlainText(), taken ? AsShown(game.Report()) : QString());
        // The saved game must still be in its place, since the source of a drag may delete the
        // file after a drop that was taken as a move.
        QVERIFY(QFileInfo::exists(game.EFile()));
    }

    void aRunOnAFileGivenAtTheStartComesOnceTheWindowIsUp()
    {
        TGameOnDisk game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        TUser user;
        user.Then(Press(QMessageBox::No));
        // RunOnFileLater() returns before the run begins, so the text box is still empty on the
        // next line. The action then waits for the run itself, because the user only watches until
        // it returns.
        user.Play([&] {
            w.window.RunOnFileLater(game.EFile());
            QVERIFY(w.Memo()->toPlainText().isEmpty());  // not yet: the caller goes on first
            QTRY_VERIFY(user.Done() && QApplication::activeModalWidget() == nullptr);
        });
        QCOMPARE(user.unexpected, QStringList());
        QCOMPARE(w.Memo()->toPlainText(), AsShown(game.Report()));
    }

    void qtsOwnSettingsAreNeitherReadNorWritten()
    {
        // The user's own settings folder, holding what another Qt program's chooser stored.
        QTemporaryDir user;
        // A real folder that no other part of the test uses: if its path turns up in a chooser, it
        // can only have come from the stored settings.
        QTemporaryDir elsewhere;
        const QByteArray stored = ChooserSettingsNaming(elsewhere.path());
        WriteAll(user.filePath(QStringLiteral("QtProject.conf")), stored);
        QString privateFolder;
        {
            // The nested blocks set the order in which things end. The private settings are made
            // while the user's folder is in force and go before it, so the final comparison sees
            // what is left after both have cleaned up.
            const TSettingsFolder usersOwn(user.path());
            {
                // Declared before the window, so it is destroyed after it: the choosers still have
                // the private folder to write to when they go, and only then is the folder
                // removed.
                const TPrivateSettings settings;
                privateFolder = settings.Folder();
                QVERIFY(QFileInfo(privateFolder).isDir());
                TWindowUnderTest w;
                auto* open = w.Get<QFileDialog>("openDialog");
                // The stored settings would show in three places, the history, the sidebar and the
                // list view, and each is checked, since a chooser could take over one without the
                // others.
                QVERIFY(!open->history().contains(elsewhere.path()));
                QVERIFY(!open->sidebarUrls().contains(QUrl::fromLocalFile(elsewhere.path())));
                QCOMPARE(open->viewMode(), QFileDialog::Detail);
                // The choosers have something to store: a folder visited, a file chosen.
                TGameOnDisk game;
                game.Write();
                TUser once;
                once.Then(Choose(game.EFile()));
                once.Then(Press(QMessageBox::Yes));
                once.Then(Choose(game.Path(QStringLiteral("army.csv"))));
                w.PressButton(once);
                QVERIFY(once.Done());
            }  // the choosers store their state as they go
            QVERIFY(!QFileInfo::exists(privateFolder));
        }
        // The whole folder is compared and not just the one file, so a lock file or a temporary
        // copy written beside it would be found too.
        QCOMPARE(FilesBelow(user.path()), (QMap<QString, QByteArray>{{QStringLiteral("QtProject.conf"), stored}}));
    }

    void theProgramLeavesTheUsersSettingsAsTheyWere()
    {
        TGameOnDisk game;
        game.Write();
        QTemporaryDir scratch;
        const QString home = scratch.filePath(QStringLiteral("home"));
        const QString config = scratch.filePath(QStringLiteral("config"));
        const QString temp = scratch.filePath(QStringLiteral("tmp"));
        const QString runtime = scratch.filePath(QStringLiteral("runtime"));
        for (const QString& folder : {home + "/.config", config, temp, runtime})
            QVERIFY(QDir().mkpath(folder));
        // The runtime folder is open to its owner alone, as the XDG rules for it demand; Qt
        // complains on standard error about one with wider permissions.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray stored = ChooserSettingsNaming(game.folder.path());
        // The same settings are put in both places where they could be looked for, the folder
        // named by XDG_CONFIG_HOME and .config below HOME, and both are compared afterwards.
        WriteAll(config + "/QtProject.conf", stored);
        WriteAll(home + "/.config/QtProject.conf", stored);
        const QMap<QString, QByteArray> before = FilesBelow(home);
        const QString png = scratch.filePath(QStringLiteral("window.png"));

        // The screenshot form goes through a whole start with a window and then ends by itself,
        // which lets the test wait for the program. The offscreen platform makes it independent of
        // a display.
        const TProgramEnd end = RunProgram({"--screenshot", game.EFile(), png}, {},
                                           {{"QT_QPA_PLATFORM", "offscreen"},
                                            {"HOME", home},
                                            {"XDG_CONFIG_HOME", config},
                                            {"XDG_CACHE_HOME", scratch.filePath(QStringLiteral("cache"))},
                                            {"XDG_RUNTIME_DIR", runtime},
                                            {"TMPDIR", temp}});
        QCOMPARE(end.status, 0);
        QVERIFY(QFileInfo(png).size() > 0);
        QCOMPARE(FilesBelow(config), (QMap<QString, QByteArray>{{QStringLiteral("QtProject.conf"), stored}}));
        QCOMPARE(FilesBelow(home), before);
        // The program's own settings folder went with it.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void theCommandLineGivesTheStartForm_data()
    {
        using TKind = TStartForm::TKind;
        QTest::addColumn<QStringList>("arguments");
        // The kind is kept as a number, so the enumeration need not be made known to Qt's
        // meta-type system; the test converts the result in the same way.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing: the window") << QStringList{} << int(TKind::Window) << "";
        QTest::newRow("a file: a run on it")
            << QStringList{"SAVE/GAME01.SAV"} << int(TKind::Window) << "SAVE/GAME01.SAV";
        // After a bare -- even a name that begins with a dash is a file. The row with "--help"
        // after it shows that this goes before the program's own options.
        QTest::newRow("a file after --") << QStringList{"--", "-odd.sav"} << int(TKind::Window) << "-odd.sav";
        QTest::newRow("--help") << QStringList{"--help"} << int(TKind::Help) << "";
        QTest::newRow("--version after a file") << QStringList{"GAME01.SAV", "--version"} << int(TKind::Version) << "";
        QTest::newRow("--help after -- is a file") << QStringList{"--", "--help"} << int(TKind::Window) << "--help";
        QTest::newRow("the screenshot") << QStringList{"--screenshot", "E.SAV", "x.png"} << int(TKind::Screenshot)
                                        << "E.SAV";
        QTest::newRow("an unknown option") << QStringList{"--csv"} << int(TKind::Wrong) << "";
        QTest::newRow("two files") << QStringList{"A.SAV", "B.SAV"} << int(TKind::Wrong) << "";
        // An empty argument is not the same as no argument: it is refused and does not open an
        // empty window.
        QTest::newRow("an empty file name") << QStringList{""} << int(TKind::Wrong) << "";
    }

    void theCommandLineGivesTheStartForm()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, file);
        const TStartForm start = ReadStartForm(arguments);
        QCOMPARE(int(start.kind), kind);
        QCOMPARE(start.file, file);
    }

    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("starts");
        // The version macro has to be a string literal, because it is joined with its neighbours
        // when the code is compiled.
        QTest::newRow("--version") << "--version"
                                   << "tarvik " TARVIK_VERSION "\n";
        QTest::newRow("--help") << "--help"
                                << "Usage: tarvik [FILE]\n";
    }

    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, starts);
        // With the display variables gone, a start that touched the window system would fail, so a
        // status of 0 shows that the answer comes before that.
        const TProgramEnd end = RunProgram({option}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
        QCOMPARE(end.status, 0);
        QVERIFY2(end.out.startsWith(starts.toUtf8()), end.out.constData());
        // The screenshot form is understood on the command line but is left out of the help.
        QVERIFY(!end.out.contains("--screenshot"));
        QCOMPARE(end.err, QByteArray());
    }

    void theHelpFitsEightyColumnsAndNamesEveryExitStatus()
    {
        const QString help = HelpText();
        for (const QString& line : help.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 80, qPrintable(line));
        QVERIFY(help.startsWith(UsageText()));
        // simplified() turns line breaks and indentation into single spaces, so a phrase is found
        // even where the help wraps it over two lines.
        for (const char* part : {"0 when the window is closed", "1 when there is no display", "2 for a wrong"})
            QVERIFY2(help.simplified().contains(QLatin1String(part)), part);
    }

    void aWrongCommandLineShowsTheUsageWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("an option of the command's") << QStringList{"--csv", "x.csv"};
        // QApplication takes options such as -style out of the arguments for itself, so this row
        // makes sure that the program still counts them as wrong.
        QTest::newRow("an option of Qt's") << QStringList{"-style", "fusion"};
        QTest::newRow("two files") << QStringList{"A.SAV", "B.SAV"};
    }

    void aWrongCommandLineShowsTheUsageWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        const TProgramEnd end = RunProgram(arguments, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
        // The usage goes to standard error with status 2 and standard output stays empty, so a
        // script can tell a wrong call from the requested help, which goes to standard output with
        // status 0.
        QCOMPARE(end.status, 2);
        QCOMPARE(end.err, UsageText().toUtf8());
        QCOMPARE(end.out, QByteArray());
    }

    void theOpenChooserOffersEveryWinePrefixsDriveCAndShowsHiddenFolders()
    {
        QTemporaryDir home;
        const QString steam = home.filePath(QStringLiteral(".local/share/Steam/steamapps/compatdata"));
        // The list is in the order in which the chooser must offer the drives: the prefix named by
        // WINEPREFIX, then .wine, then Steam's. The folder 2200 comes before 990 because names are
        // ordered as text, where 2 sorts before 9.
        const QStringList drives = {home.filePath(QStringLiteral("elsewhere/prefix/drive_c")),
                                    home.filePath(QStringLiteral(".wine/drive_c")), steam + "/2200/pfx/drive_c",
                                    steam + "/990/pfx/drive_c"};
        for (const QString& folder : drives)
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(steam + "/31/no-prefix"));  // a game that never ran
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".steam"))));
        // ~/.steam/steam is a link to the same Steam: each prefix is offered once.
        QVERIFY(QFile::link(home.filePath(QStringLiteral(".local/share/Steam")),
                            home.filePath(QStringLiteral(".steam/steam"))));
        // Both variables belong to the whole test process, so their former values are kept and put
        // back before the tests that follow.
        const QByteArray formerHome = qgetenv("HOME");
        const QByteArray formerPrefix = qgetenv("WINEPREFIX");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("WINEPREFIX", QFile::encodeName(home.filePath(QStringLiteral("elsewhere/prefix"))));
        // A plain chooser made under the changed HOME supplies the sidebar's usual entries, so the
        // test need not know them. It is told not to use the desktop's own dialog, as the sidebar
        // belongs to Qt's.
        QFileDialog plain;
        plain.setOption(QFileDialog::DontUseNativeDialog);
        QList<QUrl> expected = plain.sidebarUrls();
        for (const QString& folder : drives)
            expected << QUrl::fromLocalFile(folder);
        // The results are copied out and compared after the environment has been restored. A
        // failed QCOMPARE returns from the test at once and would otherwise leave the changed HOME
        // to all later tests.
        QList<QUrl> offered;
        QDir::Filters filter;
        {
            TWindowUnderTest w;
            auto* open = w.Get<QFileDialog>("openDialog");
            offered = open->sidebarUrls();
            filter = open->filter();
        }
        qputenv("HOME", formerHome);
        // qgetenv() gives a null array for a variable that was not set, as opposed to an empty
        // one, so a variable that was absent is removed again and not left behind empty.
        if (formerPrefix.isNull())
            qunsetenv("WINEPREFIX");
        else
            qputenv("WINEPREFIX", formerPrefix);
        QCOMPARE(offered, expected);
        QVERIFY(filter.testFlag(QDir::Hidden));
    }

    // No platform that Qt would try answers: the message and status 1, never Qt's abort.
    void withoutADisplayTheProgramSaysSoInOneLine_data()
    {
        // Each entry is a variable in the form NAME=VALUE; the test splits it and hands it to
        // RunProgram(), which first takes the inherited display variables out.
        QTest::addColumn<QStringList>("set");
        QTest::newRow("no display named") << QStringList();
        QTest::newRow("a DISPLAY that does not answer") << QStringList{"DISPLAY=:4711"};
        QTest::newRow("a Wayland name that does not answer") << QStringList{"WAYLAND_DISPLAY=wayland-9"};
        QTest::newRow("a Wayland path that does not answer")
            << QStringList{"WAYLAND_DISPLAY=/nonexistent/wayland-1", "DISPLAY=:4711"};
        QTest::newRow("Wayland asked for where no compositor answers") << QStringList{"QT_QPA_PLATFORM=wayland"};
        QTest::newRow("X asked for where no X server answers") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711"};
        QTest::newRow("a platform whose plugin is not there") << QStringList{"QT_QPA_PLATFORM=nowhere"};
        QTest::newRow("a list of platforms none of which answers")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=wayland-9", "DISPLAY=:4711"};
    }
    void withoutADisplayTheProgramSaysSoInOneLine()
    {
        QFETCH(QStringList, set);
        QList<std::pair<QString, QString>> variables;
        // The name is the part before the first equals sign and the value is everything after it,
        // so a value that contains another equals sign stays whole.
        for (const QString& variable : set)
            variables.push_back({variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1)});
        // WAYLAND_SOCKET is removed as well, since it can hand a program a connection to a
        // compositor that is already open, whatever WAYLAND_DISPLAY says.
        const TProgramEnd end =
            RunProgram({}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}, variables);
        QCOMPARE(end.status, 1);
        QCOMPARE(end.err, QByteArray("tarvik: no display; set DISPLAY or WAYLAND_DISPLAY, or use tarvik-report\n"));
        QCOMPARE(end.out, QByteArray());
    }

    // Qt would try Wayland first: the program goes to the X display that answers.
    void aWaylandNameThatDoesNotAnswerBesideALiveXDisplayRunsOnX()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed: no X display to run on");
        TGameOnDisk game;
        game.Write();
        const QString png = game.Path(QStringLiteral("window.png"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DISPLAY is removed because xvfb-run sets it for the program it starts, and
        // QT_QPA_PLATFORM because the choice of platform is what is being tested.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_SOCKET"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-9"));
        // Under the address sanitizer: the X keyboard library hands strndup a buffer
        // without a NUL, as strndup allows, which strict string checks take for an overflow.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                                   QStringLiteral(":strict_string_checks=0"));
        QProcess program;
        program.setProcessEnvironment(environment);
        // The option -a lets xvfb-run look for a free server number, so the test can run beside
        // another X server.
        program.start(xvfb, {QStringLiteral("-a"), QStringLiteral(TARVIK_PROGRAM), QStringLiteral("--screenshot"),
                             game.EFile(), png});
        // The limit is twice that of RunProgram(), as the X server has to come up before the
        // program does.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        // An image that is missing or cannot be read gives a null QImage of width 0, so this also
        // shows that the file is a real picture.
        QVERIFY(QImage(png).width() > 0);
    }

#ifdef Q_OS_UNIX
    void aSignalThatEndsTheProgramTakesItsSettingsFolderAlong_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aSignalThatEndsTheProgramTakesItsSettingsFolderAlong()
    {
        QFETCH(int, signal);
        QTemporaryDir scratch;
        const QString temp = scratch.filePath(QStringLiteral("tmp"));
        const QString runtime = scratch.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess program;
        program.setProcessEnvironment(environment);
        // Without arguments the program opens its window and stays up, so it is still running when
        // the signal is sent.
        program.start(QStringLiteral(TARVIK_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted());
        // The window is up once its settings folder is there; then it holds what Qt's
        // chooser writes: its settings and a half-written copy of them.
        QStringList folders;
        // The folder's name ends in something unknown beforehand, so it is found by its pattern.
        // The assignment inside the condition keeps the list from the successful try, and the time
        // limit allows for a slow start.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(folders = QDir(temp).entryList({QStringLiteral("tarvik-settings-*")}, QDir::Dirs)).isEmpty(), 20000);
        QTest::qWait(200);
        const QString folder = temp + QLatin1Char('/') + folders.first();
        WriteAll(folder + QStringLiteral("/QtProject.conf"), "[FileDialog]\n");
        // The second file has a name that the program cannot know in advance, so removing a fixed
        // list of files would leave it, and the folder with it.
        WriteAll(folder + QStringLiteral("/QtProject.conf.Xa1b2C"), "[File");
        // The signal is sent with the system call because QProcess offers only terminate() and
        // kill(), which on Unix send SIGTERM and SIGKILL.
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(20000));
        // QProcess reports CrashExit when a process was ended by a signal. The program must
        // therefore clear its folder and still die by the signal, so that its parent sees the true
        // cause and not an ordinary exit.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
#endif

    void windows1252BytesReadAsTheirCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Tank; 10 bars\r\n") << QStringLiteral("Tank; 10 bars\r\n");
        QTest::newRow("a-umlaut") << QByteArray("R\xE4uber") << QStringLiteral("R\u00e4uber");
        // The bytes from 80 to 9F are where Windows-1252 departs from Latin-1: 80 is the euro sign
        // U+20AC, whereas Latin-1 has a control character there. The rows for E4 and FF lie
        // outside that range, where both agree.
        QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("\u20ac");
        QTest::newRow("curly quotes") << QByteArray("\x93x\x94") << QStringLiteral("\u201cx\u201d");
        QTest::newRow("Y with diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
        // Windows-1252 gives the byte 81 no character; it must come out as U+0081 and not be
        // dropped or replaced.
        QTest::newRow("unassigned 0x81") << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("y with diaeresis") << QByteArray("\xFF") << QStringLiteral("\u00ff");
        // The length of 3 is given because a byte array made from the literal alone would end at
        // the NUL after one byte.
        QTest::newRow("a NUL byte stays one character")
            << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    }

    void windows1252BytesReadAsTheirCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The view is built from pointer and length for the same reason: built from the pointer
        // alone it would stop at the first NUL.
        QCOMPARE(DecodeWindows1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
    }
};

// Supplies main() with a QApplication and runs the slots of the class. The generated file has to
// be included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TWindowTest)
#include "window_test.moc"
