// Tests of the Campaign Map button and the map window: the button's enabling and place in
// the tab order, the one window it opens, titled by its save and following each new
// report, the picture drawn from the core's layout, zoom, the map's text, a failing map's
// error box and Save Picture.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "main_window.h"
#include "map_window.h"
#include "modal_user.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/window_place.h"
#include "testkit/campaign_shapes.h"
#include "testkit/game_writer.h"
#include "window_helpers.h"
#include "windows1252.h"

using namespace tarvik;
using namespace tarvik::writer;
using namespace tarvik::testing;

namespace {

// A small game on disk, with a campaign whose every scenario leads on.
class TGame {
public:
    // `change` runs after the defaults are set and before the files are written, so it can
    // override any of them. `save` is the path of the save relative to the temporary folder.
    explicit TGame(const std::function<void(TSmallGame&)>& change = {}, const char* save = "SAVE/GAME01.SAV")
        : save(save)
    {
        game = TSmallGame::Make();
        game.scenarios[1].branches = {TBranch{2, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255},
                                      TBranch{1, 0, 255}};
        game.scenarios[2].branches = {TBranch{254, 0, 255}, TBranch{1, 7, 255}, TBranch{255, 0, 255},
                                      TBranch{255, 0, 255}};
        // The bytes are Windows-1252: E9 is an accented e, 93 and 94 are curly quotes. The literal
        // is split after \x93 because the C of "Crossing" is itself a hex digit and would be read
        // as part of the escape.
        game.scenarioTexts["RIVER.txt"] =
            "R\xE9servoir \x93"
            "Crossing\x94\r\n";
        // An empty std::function tests false; calling one would throw, so the default argument has
        // to be skipped here.
        if (change)
            change(game);
        Write();
    }

    // Writes the whole game as `game` stands now. A test that alters `game` after construction
    // must call this again before the files on disk follow.
    void Write() const { game.Install(save).WriteTo(folder.path().toStdString()); }
    QString EFile() const { return folder.filePath(QString::fromLatin1(save)); }
    QString Path(const QString& name) const { return folder.filePath(name); }

    // The map straight from the core.
    TCampaignMapRun Map() const
    {
        // Uses tables of its own, so the expected map is worked out apart from the window under
        // test. It reads the disk at the moment of the call and so gives the map of the last
        // Write.
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource files;
        return RunCampaignMap(*tables, files, EFile().toStdString());
    }

    TSmallGame game;
    // Not owned: the string must outlive this object, as the literals passed by the tests do.
    const char* save;
    // The directory is deleted with this object, so a TGame has to live as long as any window that
    // still reads its files.
    QTemporaryDir folder;
};

QString AsShown(const std::string& text)
{
    // The text box gives its lines back ending in "\n", while the core's text holds "\r\n" and raw
    // Windows-1252 bytes. Both are converted here so that the two can be compared:
    // "R\xE9servoir\r\n" becomes "Réservoir\n" in Unicode.
    return DecodeWindows1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

struct TWindowUnderTest {
    // The declaration order matters: the window is built from `tables` and `files`, so both must
    // come before it. Members are destroyed in reverse, which takes the window down first.
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    TfMain window{*tables, files};

    // Finds the button by its object name. The result is null if that name changes, and the
    // callers use it without a check.
    QPushButton* MapButton() { return window.findChild<QPushButton*>(QStringLiteral("bMap")); }

    // A run on `efile`, answering the question with No and any message box with OK.
    TRunEnd RunOn(const QString& efile, bool answersQuestion)
    {
        TUser answers;
        // True presses No and false presses OK. The answer is queued before the run starts,
        // because the box appears while RunOnFile is still at work.
        answers.Then(Press(answersQuestion ? QMessageBox::No : QMessageBox::Ok));
        // This value stays if the run never takes place, so a test that expects Reported then
        // fails.
        TRunEnd end = TRunEnd::Cancelled;
        answers.Play([&] { end = window.RunOnFile(efile); });
        return end;
    }

    // Presses Campaign Map; `answers` meets the boxes it shows.
    void PressMap(TUser& answers)
    {
        answers.Play([this] { QTest::mouseClick(MapButton(), Qt::LeftButton); });
    }
    void PressMap()
    {
        // A user with no answers queued: any box that turns up is recorded as unexpected and fails
        // the check below.
        TUser none;
        PressMap(none);
        // QVERIFY returns from this helper only. The failure is recorded, but the calling test
        // goes on.
        QVERIFY(none.unexpected.isEmpty());
    }

    // Shows the window, makes a report on `efile` and presses Campaign Map.
    void OpenMap(const QString& efile)
    {
        window.show();
        // A failed comparison leaves OpenMap before the button is pressed, yet the test itself
        // continues. That is why the tests check the window they get back before using it.
        QCOMPARE(RunOn(efile, true), TRunEnd::Reported);
        PressMap();
    }

    QList<TMapWindow*> MapWindows()
    {
        // Carries out the deletions still pending from deleteLater, for every object. Without this
        // a window that was just closed could still be found among the children. Pointers taken
        // from an earlier call may dangle after this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TMapWindow*> shown;
        // The map windows are children of the main window although they are windows of their own,
        // so findChildren reaches them. Hidden ones are left out.
        for (TMapWindow* map : window.findChildren<TMapWindow*>())
            if (map->isVisible())
                shown << map;
        return shown;
    }
    QString MapText()
    {
        // With any number of windows other than one, the count is returned as the text. A failed
        // comparison then shows "0 map windows" instead of crashing on an empty list.
        const QList<TMapWindow*> maps = MapWindows();
        if (maps.size() != 1)
            return QStringLiteral("%1 map windows").arg(maps.size());
        return maps.first()->findChild<QPlainTextEdit*>(QStringLiteral("mapText"))->toPlainText();
    }
};

// A picture window that shows one drawing of the test's.
class TDrawingWindow final : public TPictureWindow {
public:
    explicit TDrawingWindow(TDrawing drawing)
        : TPictureWindow([](QWidget*, std::string_view, std::string_view) {}, QStringLiteral("drawingWindow"),
                         QStringLiteral("drawingText"), nullptr)
    {
        // Called in the constructor's body, when the base class and `files_` are both complete.
        ShowDrawing(std::move(drawing), QString());
    }

private:
    // The saving side is stubbed out: no SVG, no files read and a write that does nothing. This
    // window serves only to draw and zoom.
    std::string PictureSvg() const override { return {}; }
    const TGameFilesRead& KeptFiles() const override { return files_; }
    void WritePicture(const std::string&, std::string_view) const override {}

    // A member, because KeptFiles returns a reference that must stay valid as long as the window.
    TGameFilesRead files_;
};

// The left ends of the dark runs of columns in `image` from `left` on: where each glyph
// of a drawn text begins.
QList<int> GlyphStarts(const QImage& image, int left)
{
    QList<int> starts;
    bool inGlyph = false;
    for (int x = left; x < image.width(); ++x) {
        // One pixel darker than middle grey anywhere in the column makes the whole column dark,
        // and the scan of that column stops there.
        bool dark = false;
        for (int y = 0; y < image.height() && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        // Only the step from light to dark counts. Columns light, dark, dark, light, dark from 0
        // give the starts 1 and 4. Glyphs that touch would merge into a single start.
        if (dark && !inGlyph)
            starts << x;
        inGlyph = dark;
    }
    return starts;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in "_data" supplies the
// rows for the test it is named after. The class has no fields, so the tests share nothing through
// it.
class TMapWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points the standard writable locations at test directories before the first test, so that a
    // run leaves the user's own settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theButtonWaitsForAReportAndThenFollowsEzboardInTheTabOrder()
    {
        TGame game;
        TWindowUnderTest w;
        w.window.show();
        QCOMPARE(w.MapButton()->text(), QStringLiteral("Campaign Map"));
        QVERIFY(!w.MapButton()->isEnabled());
        QCOMPARE(w.RunOn(game.EFile(), true), TRunEnd::Reported);
        QVERIFY(w.MapButton()->isEnabled());
        QApplication::setActiveWindow(&w.window);
        // Keyboard focus only moves within an active window, so the tab order cannot be followed
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QCOMPARE(TabFrom(w.window.findChild<QWidget*>(QStringLiteral("cbEz")), 2), (QStringList{"bMap", "bHistory"}));
    }

    void anOpenWindowShowsTheMapOfEachNewReportOrWhyThereIsNone()
    {
        TGame first;
        TGame second([](TSmallGame& game) { game.scenarios[0].figures = {1, 2, 3, 4}; }, "SAVE/SECOND.SAV");
        // The report needs no text of the current scenario; its map does.
        TGame noMap([](TSmallGame& game) { game.scenarioTexts.erase("OPENING.txt"); }, "SAVE/NOMAP.SAV");
        TWindowUnderTest w;
        w.OpenMap(first.EFile());
        // QPointer turns null when the window is destroyed, and value(0) gives null for an empty
        // list where first() would assert.
        QPointer<TMapWindow> map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        auto* save = map->findChild<QPushButton*>(QStringLiteral("savePicture"));

        // Campaign Map is not pressed again in this test: the open window has to follow each
        // report by itself.
        QCOMPARE(w.RunOn(second.EFile(), true), TRunEnd::Reported);
        // The same pointer shows that the window was reused, not replaced by another.
        QCOMPARE(w.MapWindows(), QList<TMapWindow*>{map.data()});
        QCOMPARE(map->windowTitle(), QStringLiteral("Campaign Map - SECOND.SAV"));
        QCOMPARE(w.MapText(), AsShown(second.Map().text));

        QCOMPARE(w.RunOn(noMap.EFile(), true), TRunEnd::Reported);
        QCOMPARE(w.MapWindows(), QList<TMapWindow*>{map.data()});
        QCOMPARE(map->windowTitle(), QStringLiteral("Campaign Map - NOMAP.SAV"));
        QVERIFY2(w.MapText().startsWith(QStringLiteral("Error! Check your e-file!\n")), qPrintable(w.MapText()));
        QVERIFY2(w.MapText().endsWith(QStringLiteral("OPENING.txt: cannot be opened: No such file or directory "
                                                     "(the text of scenario 0)")),
                 qPrintable(w.MapText()));
        // The layout of the earlier map must be gone too, or the window would pair the error text
        // with an old picture.
        QVERIFY(map->Layout().boxes.empty());
        // No picture: none of the picture's buttons can be pressed.
        const QStringList pictureButtons{"zoomOut", "zoomIn", "actualSize", "wholePicture", "savePicture"};
        // Gathers the names of the enabled buttons in the order of `pictureButtons`. Comparing
        // with an empty list or with the full list covers all five at once, and a failure names
        // the buttons concerned.
        const auto enabled = [&] {
            QStringList pressable;
            for (const QString& name : pictureButtons)
                if (map->findChild<QPushButton*>(name)->isEnabled())
                    pressable << name;
            return pressable;
        };
        QCOMPARE(enabled(), QStringList());
        QVERIFY(!save->isEnabled());

        // The next map brings the picture and its buttons back.
        QCOMPARE(w.RunOn(second.EFile(), true), TRunEnd::Reported);
        QCOMPARE(w.MapText(), AsShown(second.Map().text));
        QVERIFY(!map->Layout().boxes.empty());
        QCOMPARE(enabled(), pictureButtons);
    }

    void aSecondPressBringsTheOneWindowBackWithTheMapOfTheSaveAsItIsNow()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        QCOMPARE(w.MapWindows().size(), 1);
        // Kept as a QPointer so that the test can see the window being destroyed after the close
        // further down.
        QPointer<TMapWindow> map = w.MapWindows().first();
        QVERIFY(!map->isModal());
        // It has a parent, but must still be a top-level window, and not a modal one, so that the
        // main window stays usable beside it.
        QVERIFY(map->isWindow());
        QCOMPARE(map->windowTitle(), QStringLiteral("Campaign Map - GAME01.SAV"));

        // The text changes on disk without a new report, so only a press that reads the files
        // again can show the new title.
        game.game.scenarioTexts["HILLS.txt"] = "Hill Country, retold\r\n";
        game.Write();
        w.PressMap();
        QCOMPARE(w.MapWindows().size(), 1);
        QCOMPARE(w.MapWindows().first(), map.data());
        QVERIFY(w.MapText().contains(QStringLiteral("2: Hill Country, retold; cap 900")));

        // Closed, it is gone; the next press opens a new one.
        map->close();
        // This has to come before the check for null: MapWindows carries out the pending deletion,
        // and until then the closed window may still exist.
        QCOMPARE(w.MapWindows().size(), 0);
        QVERIFY(map.isNull());
        w.PressMap();
        QCOMPARE(w.MapWindows().size(), 1);
    }

    // Also run on screens of 1920 x 1080 and 1024 x 768 at 96 and 144 dots per inch.
    void theWindowOpensOnTheWorkAreaWithoutCoveringTheMainWindowsRow()
    {
        TGame game;
        game.Write();
        TWindowUnderTest w;
        w.window.show();
        // The map's place is judged against the main window, so that window must be on the screen
        // and at rest before the map opens.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SettleFrames();
        w.OpenMap(game.EFile());
        const QList<TMapWindow*> maps = w.MapWindows();
        QCOMPARE(maps.size(), 1);
        TMapWindow* map = maps.first();
        QVERIFY(QTest::qWaitForWindowExposed(map));
        SettleFrames();
        const QRect work = map->screen()->availableGeometry();
        // If the least width were greater than the work area, no placing could make the window
        // fit.
        QVERIFY2(map->minimumSizeHint().width() <= work.width(),
                 qPrintable(QString::number(map->minimumSizeHint().width())));
        CheckOpenedBesideTheMainWindow(*map, w.window);
        // Save Picture stays within the window.
        auto* save = map->findChild<QPushButton*>(QStringLiteral("savePicture"));
        // Translates the button's corner into the map window's coordinates, since the button may
        // sit inside nested widgets.
        QVERIFY(map->rect().contains(QRect(save->mapTo(map, QPoint(0, 0)), save->size())));
    }

    // A number's digits stand evenly at every zoom: successive gaps within it differ by
    // at most one of the screen's pixels.
    void theDigitsOfANumberStandEvenlyAtEveryZoom_data()
    {
        // Each row is named by its zoom, so a failure tells which one it was. Most rows are
        // fractional, where rounding to whole pixels could make the gaps uneven.
        QTest::addColumn<double>("zoom");
        for (const double zoom : {0.5, 0.512, 0.64, 0.75, 0.8, 1.0, 1.5, 2.0})
            QTest::newRow(qPrintable(QString::number(zoom))) << zoom;
    }
    void theDigitsOfANumberStandEvenlyAtEveryZoom()
    {
        QFETCH(double, zoom);
        TDrawing drawing;
        drawing.width = 320;
        drawing.height = 40;
        // Numbers of one digit, whose glyphs stand apart at every zoom, so that each gap is
        // one advance; at places that fall on different fractions of a pixel when zoomed.
        for (const int x : {10, 113, 217}) {
            // At zoom 0.64, for example, the three places fall on 6.4, 72.32 and 138.88.
            TDrawnText text;
            text.x = x;
            text.baseline = 25;
            text.size = 12;
            text.text = "11111111";
            drawing.items.push_back(text);
        }
        TDrawingWindow window(drawing);
        window.SetZoom(zoom);
        QWidget* picture = window.findChild<QWidget*>(QStringLiteral("picture"));
        // The grabbed image is in the screen's real pixels, so the starts found in it are as well.
        const QImage image = picture->grab().toImage();
        const QList<int> starts = GlyphStarts(image, 0);
        // Three numbers of eight digits. Merged glyphs or stray marks would change the count, and
        // the indexes below, which run up to 23, rely on it.
        QCOMPARE(starts.size(), 24);
        for (int number = 0; number < 3; ++number) {
            int least = INT_MAX;
            int most = 0;
            // Starts at the second digit, so that the wide gap between two numbers is never
            // measured. For the second number, i runs from 9 to 15 and compares the starts 8 to
            // 15.
            for (int i = number * 8 + 1; i < number * 8 + 8; ++i) {
                least = std::min(least, starts[i] - starts[i - 1]);
                most = std::max(most, starts[i] - starts[i - 1]);
            }
            // The allowance is the device pixel ratio rounded up: 1 pixel at a ratio of 1, 2
            // pixels at 1.5.
            QVERIFY2(most - least <= static_cast<int>(std::ceil(picture->devicePixelRatioF())),
                     qPrintable(QStringLiteral("gaps from %1 to %2").arg(least).arg(most)));
        }
    }

    void aMapThatFailsShowsTheErrorBoxWithItsCause()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        QCOMPARE(w.MapWindows().size(), 1);
        // Removed while a map is already open, so the second press fails with a window on the
        // screen.
        QFile::remove(game.Path(QStringLiteral("SCENARIO/HILLS.txt")));
        TSeenBox seen;
        TUser answers;
        answers.Then(Press(QMessageBox::Ok, &seen));
        w.PressMap(answers);
        // Holds only if the queued answer was used, which means that the box did appear.
        QVERIFY(answers.Done());
        QCOMPARE(seen.text, QStringLiteral("Error! Check your e-file!"));
        QVERIFY2(seen.detail.endsWith(QStringLiteral("HILLS.txt: cannot be opened: No such file or directory "
                                                     "(the text of scenario 2)")),
                 qPrintable(seen.detail));
        // A failure after a press closes the window that was open, whereas a failure after a new
        // report is shown inside it. The button stays enabled, so the press can be repeated.
        QCOMPARE(w.MapWindows().size(), 0);
        QVERIFY(w.MapButton()->isEnabled());
    }

    void theWindowDrawsTheCoresLayoutAndHoldsTheMapsText()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        const TCampaignMapRun run = game.Map();
        QVERIFY(run.ok);
        // The bytes E9, 93 and 94 of RIVER.txt must arrive as the right Unicode characters, in the
        // line of the branch that leads to scenario 1.
        QVERIFY(w.MapText().contains(QStringLiteral("  BV: 700 -> 1 R\u00e9servoir \u201cCrossing\u201d")));
        QCOMPARE(w.MapText(), AsShown(run.text));

        // The boxes and arrows are the core's, for the widths of the picture's font.
        const QFontMetrics metrics(map->findChild<QWidget*>(QStringLiteral("picture"))->font());
        TLayoutMetrics sizes;
        // The 2 added here and the 1 added to each text's width must equal what the window itself
        // uses. If its spacing changes, these have to change with it, or the boxes will no longer
        // agree.
        sizes.lineHeight = metrics.height() + 2;
        const TMapLayout expected = LayOutCampaignMap(
            run.map, [&](std::string_view text) { return metrics.horizontalAdvance(DecodeWindows1252(text)) + 1; },
            sizes);
        const TMapLayout& layout = map->Layout();
        // The counts are compared first because the loops below index both layouts with the same
        // number.
        QCOMPARE(layout.boxes.size(), expected.boxes.size());
        QCOMPARE(layout.arrows.size(), expected.arrows.size());
        for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
            QCOMPARE(layout.boxes[b].rect.left, expected.boxes[b].rect.left);
            QCOMPARE(layout.boxes[b].rect.width, expected.boxes[b].rect.width);
            QCOMPARE(layout.boxes[b].rect.top, expected.boxes[b].rect.top);
        }
        for (std::size_t a = 0; a < layout.arrows.size(); ++a)
            QVERIFY(layout.arrows[a].points == expected.arrows[a].points);

        // The picture: the current box filled apart from the others, Win and Loss marks.
        const QImage picture = map->Picture();
        // The picture has one pixel for each unit of the layout, which is why layout coordinates
        // serve directly as pixel positions below.
        QCOMPARE(picture.size(), QSize(layout.width, layout.height));
        const auto inside = [&](const TLayoutBox& box) {
            // Samples near the lower right corner, five pixels in from both edges, to meet the
            // fill instead of the border or the text.
            return picture.pixelColor(box.rect.Right() - 5, box.rect.Bottom() - 5);
        };
        const auto fill = [](const TLayoutBox& box) {
            // Copies the colour out at once, so nothing depends on the style returned by BoxStyle.
            // The dereference requires that the style has a fill.
            const TColour colour = *BoxStyle(box).fill;
            return QColor(colour.red, colour.green, colour.blue);
        };
        QCOMPARE(inside(layout.boxes[0]), fill(layout.boxes[0]));
        QCOMPARE(inside(layout.boxes[1]), fill(layout.boxes[1]));
        int marks = 0;
        for (const TLayoutBox& box : layout.boxes)
            if (box.kind != TBoxKind::Scenario) {
                QCOMPARE(inside(box), fill(box));
                ++marks;
            }
        // Without this the test would pass even if the layout held no Win or Loss box and the loop
        // had compared nothing.
        QVERIFY(marks > 0);
        // Every arrow's head is drawn where the core put its end.
        for (const TLayoutArrow& arrow : layout.arrows) {
            // The last point is the arrow's tip, so the sample is taken two pixels behind it. For
            // a tip at x = 300 that is 298 on a forward arrow, which arrives from the left, and
            // 302 on a back arrow, which arrives from the right.
            const QColor head =
                picture.pixelColor(arrow.points.back().x + (arrow.back ? 2 : -2), arrow.points.back().y);
            QVERIFY2(head.lightness() < 200, qPrintable(QString::fromStdString(arrow.label.text)));
        }
    }

    // A map larger than the window opens at actual size with the current scenario at the
    // view's left edge, in the middle of its height; Whole Picture fits all of it.
    void aLargeMapOpensAtActualSizeOnTheCurrentScenarioAndWholePictureFitsIt()
    {
        QTemporaryDir folder;
        ShapedCampaignGame(7, 30).Install().WriteTo(folder.path().toStdString());
        TWindowUnderTest w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.OpenMap(folder.filePath(QStringLiteral("SAVE/GAME01.SAV")));
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        // The expected scroll is worked out from the size of the view, which is settled only once
        // the window is shown.
        QVERIFY(QTest::qWaitForWindowExposed(map));
        SettleFrames();
        QCOMPARE(map->Zoom(), 1.0);
        auto* area = map->findChild<QScrollArea*>(QStringLiteral("pictureArea"));
        QWidget* view = area->viewport();
        // A precondition of the test: a picture narrower than the view would have nothing to
        // scroll sideways.
        QVERIFY2(map->Drawing().width > view->width(), qPrintable(QString::number(map->Drawing().width)));
        const auto current = std::find_if(map->Layout().boxes.begin(), map->Layout().boxes.end(),
                                          [](const TLayoutBox& box) { return box.current; });
        QVERIFY(current != map->Layout().boxes.end());
        const TRect& box = current->rect;
        // The expected place comes from the core's own function, given the picture's full size and
        // the view's present size. The scroll bars must hold exactly its result.
        const TScroll scroll = ScrollToShow({box.left, box.top, box.width, box.height}, map->Drawing().width,
                                            map->Drawing().height, view->width(), view->height(), 8);
        QCOMPARE(area->horizontalScrollBar()->value(), scroll.x);
        QCOMPARE(area->verticalScrollBar()->value(), scroll.y);
        // The current box is in view.
        const QRect shown(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
                          view->size());
        QVERIFY(shown.contains(QRect(box.left, box.top, box.width, box.height)));

        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("wholePicture")), Qt::LeftButton);
        // Lets the scroll area handle the events that follow the new zoom before the sizes are
        // read.
        QCoreApplication::processEvents();
        QVERIFY2(map->Zoom() < 1.0, qPrintable(QString::number(map->Zoom())));
        QWidget* picture = map->findChild<QWidget*>(QStringLiteral("picture"));
        // maximumViewportSize is the room there is when no scroll bars are shown, so the measure
        // does not depend on bars that the fit makes needless.
        QVERIFY2(picture->width() <= area->maximumViewportSize().width() &&
                     picture->height() <= area->maximumViewportSize().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(picture->width()).arg(picture->height())));
    }

    void theWindowZoomsWithItsButtonsAndWithCtrlAndTheWheel()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        QWidget* picture = map->findChild<QWidget*>(QStringLiteral("picture"));
        const int width = map->Layout().width;
        // Sets a known zoom first, so the widths below do not depend on the zoom at which the
        // window opened.
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("actualSize")), Qt::LeftButton);
        QCOMPARE(picture->width(), width);
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("zoomIn")), Qt::LeftButton);
        // One step multiplies by 1.25 and the width is rounded to the nearest pixel: 801 gives
        // 1001.25, hence 1001.
        QCOMPARE(picture->width(), static_cast<int>(width * 1.25 + 0.5));
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("zoomOut")), Qt::LeftButton);
        // Two steps down from 1.25 pass through 1.0 and end at 0.8, since a step out divides by
        // 1.25.
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("zoomOut")), Qt::LeftButton);
        QCOMPARE(picture->width(), static_cast<int>(width * 0.8 + 0.5));
        QTest::mouseClick(map->findChild<QPushButton*>(QStringLiteral("actualSize")), Qt::LeftButton);
        QCOMPARE(picture->width(), width);

        auto* area = map->findChild<QScrollArea*>(QStringLiteral("pictureArea"));
        // An angle of 120 is one notch of a common mouse wheel, turned away from the user. The
        // event goes to the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        QCOMPARE(map->Zoom(), 1.25);
        // From 1.25, five steps reach about 3.81 and the sixth would give 4.77. The limit of 4.0
        // holds it there and through the remaining steps.
        for (int i = 0; i < 20; ++i)
            map->SetZoom(map->Zoom() * 1.25);
        QCOMPARE(map->Zoom(), 4.0);
        // The picture that is saved does not follow the zoom.
        QCOMPARE(map->Picture().width(), width);
    }

    void savePictureWritesAPngThroughTheChooserWithTheCsvSavesRefusals()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        auto* save = map->findChild<QPushButton*>(QStringLiteral("savePicture"));
        QCOMPARE(save->text(), QStringLiteral("Save Picture"));

        // A name without an extension gets ".png".
        TSeenChooser chooser;
        TUser answers;
        answers.Then(Choose(game.Path(QStringLiteral("campaign")), &chooser));
        answers.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(answers.Done());
        QCOMPARE(chooser.name, QStringLiteral("pictureChooser"));
        QFile file(game.Path(QStringLiteral("campaign.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The eight-byte PNG signature. It contains no zero byte, so the comparison with a C
        // string covers all of it.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QImage saved;
        QVERIFY(saved.loadFromData(bytes, "PNG"));
        QCOMPARE(saved.size(), QSize(map->Layout().width, map->Layout().height));
        // Both are brought to one pixel format, because a picture read back from a PNG may be held
        // in another than the one drawn.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), map->Picture().convertToFormat(QImage::Format_RGB32));

        // A read-only file is refused with the cause and kept; cancelling writes nothing.
        const QString locked = game.Path(QStringLiteral("locked.png"));
        WriteAll(locked, "keep me");
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        TSeenBox seen;
        TUser refused;
        refused.Then(Choose(locked));  // refused before anything is asked
        refused.Then(Press(QMessageBox::Ok, &seen));
        refused.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(refused.Done());
        // No question about replacing the file may come up before the refusal; it would be listed
        // here.
        QCOMPARE(refused.unexpected, QStringList());
        QCOMPARE(seen.text, QStringLiteral("Could not save the picture."));
        QVERIFY2(seen.detail.endsWith(QStringLiteral("locked.png: is read-only")), qPrintable(seen.detail));
        // The box belongs to the map window, which stays in front of the main window.
        QCOMPARE(seen.owner.data(), static_cast<QWidget*>(map));
        QFile kept(locked);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));

        TUser cancelled;
        cancelled.Then(Cancel());
        cancelled.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(cancelled.Done());
        // Shows that neither the refused nor the cancelled save left another picture behind.
        // entryList sorts by name, so the order is fixed.
        QCOMPARE(QDir(game.folder.path()).entryList(QStringList{QStringLiteral("*.png")}, QDir::Files),
                 (QStringList{QStringLiteral("campaign.png"), QStringLiteral("locked.png")}));
    }

    void savePictureWritesTheCommandsSvgWhenTheNameOrTheFilterAsksForIt()
    {
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        auto* save = map->findChild<QPushButton*>(QStringLiteral("savePicture"));
        const TCampaignMapRun run = game.Map();
        QVERIFY(run.ok);
        // The expected bytes come from the core for the same files, so the window's SVG must match
        // them exactly.
        const QByteArray svg = QByteArray::fromStdString(CampaignMapSvg(run.map));

        // A typed ".svg" decides; so does the filter a name without an extension is saved with.
        TSeenChooser chooser;
        TUser typed;
        typed.Then(Choose(game.Path(QStringLiteral("typed.SVG")), &chooser));
        typed.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(typed.Done());
        // The filter offered was still PNG, so it was the typed extension that decided, in
        // capitals too.
        QCOMPARE(chooser.filter, QStringLiteral("PNG picture (*.png)"));
        TUser filtered;
        filtered.Then([&](QWidget* widget) {
            // The user picks the second file type, as the chooser's list hands it on.
            auto* types = widget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // If the list is missing or has another length, the filter is left alone. The file
            // then does not get the name "filtered.svg", and opening it below fails the test.
            if (types != nullptr && types->count() == 2)
                types->setCurrentIndex(1);
            // Choose returns an action, which is called here on the same chooser once the file
            // type has been picked.
            Choose(game.Path(QStringLiteral("filtered")))(widget);
        });
        filtered.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(filtered.Done());
        for (const char* name : {"typed.SVG", "filtered.svg"}) {
            QFile file(game.Path(QString::fromLatin1(name)));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QCOMPARE(file.readAll(), svg);
        }
    }

    void savePictureNeverReplacesAFileTheMapWasReadFrom_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the save") << QStringLiteral("SAVE/GAME01.SAV");
        QTest::newRow("the campaign file") << QStringLiteral("SCENARIO/CAMPAIGN.CAM");
        QTest::newRow("the current scenario's text") << QStringLiteral("SCENARIO/OPENING.txt");
        QTest::newRow("a later scenario's text") << QStringLiteral("SCENARIO/HILLS.txt");
        // This row and the next show that the refusal covers files of the game beyond those the
        // map was made from.
        QTest::newRow("equip97.eqp, which the map does not read") << QStringLiteral("equip97.eqp");
        QTest::newRow("gui97.txt, which the map does not read") << QStringLiteral("gui97.txt");
    }

    void savePictureNeverReplacesAFileTheMapWasReadFrom()
    {
        QFETCH(QString, target);
        TGame game;
        TWindowUnderTest w;
        w.OpenMap(game.EFile());
        TMapWindow* map = w.MapWindows().value(0);
        QVERIFY(map != nullptr);
        const QString path = game.Path(target);
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The content before the attempt, compared at the end to show that nothing was written
        // through the link.
        const QByteArray bytes = before.readAll();
        before.close();

        // A name without ".png" or ".svg" gets the filter's extension: the game's file is
        // reached through a link of a picture's name.
        const QString link = path + QStringLiteral(".png");
        // The link is named "GAME01.SAV.png", for example. That already ends in a picture's
        // extension, so the name is used as it is and leads to the game's file.
        QVERIFY(QFile::link(path, link));
        TSeenBox seen;
        TUser answers;
        answers.Then(Choose(link));  // refused before anything is asked
        answers.Then(Press(QMessageBox::Ok, &seen));
        auto* save = map->findChild<QPushButton*>(QStringLiteral("savePicture"));
        answers.Play([&] { QTest::mouseClick(save, Qt::LeftButton); });
        QVERIFY(answers.Done());
        QCOMPARE(answers.unexpected, QStringList());
        QCOMPARE(seen.text, QStringLiteral("Could not save the picture."));
        QVERIFY2(seen.detail.contains(QStringLiteral("is one of the game's files")), qPrintable(seen.detail));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

// Supplies main() with a QApplication and runs the slots. The moc file is included after it
// because a Q_OBJECT class declared in a source file needs its generated code in the same file.
QTEST_MAIN(TMapWindowTest)
#include "map_window_test.moc"
