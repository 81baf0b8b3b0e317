// Small helpers that the Qt window tests share: a file's bytes, where Tab takes the
// focus, and where a picture window stands beside the main window.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include "main_window.h"

namespace tarvik::testing {

// The bytes of the file at `path`; none when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The object names of the widgets that `presses` presses of Tab, from `start`, give the
// focus to, in turn.
inline QStringList TabFrom(QWidget* start, int presses)
{
    start->setFocus();
    QStringList visited;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    return visited;
}

// Lets the window manager's frames arrive and the windows be placed again for them.
inline void SettleFrames()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

inline QString Described(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The screen's own pixels: the size of the offscreen screen that the test's platform reads
// from its file (QT_QPA_PLATFORM=offscreen:configfile=FILE), else Qt's report of it in
// device pixels.
inline QSize ScreenPixels(const QScreen& screen)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString key = QStringLiteral("configfile=");
    const qsizetype at = platform.indexOf(key);
    if (at >= 0) {
        const QString file = platform.mid(at + key.size()).section(QLatin1Char(':'), 0, 0);
        const QJsonObject first = QJsonDocument::fromJson(ReadAll(file))
                                      .object()
                                      .value(QStringLiteral("screens"))
                                      .toArray()
                                      .first()
                                      .toObject();
        return QSize(first.value(QStringLiteral("width")).toInt(), first.value(QStringLiteral("height")).toInt());
    }
    return screen.geometry().size() * screen.devicePixelRatio();
}

// `rect` of device-independent pixels in device pixels, its place and its size each
// rounded to them as Qt rounds a window's.
inline QRect OnDevicePixels(const QRect& rect, double ratio)
{
    return QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
                 qRound(rect.height() * ratio));
}

// `window`, frame included, lies on the screen's own pixels, not a pixel past them.
inline void CheckOnTheScreensPixels(const QWidget& window)
{
    const QRect screen(QPoint(0, 0), ScreenPixels(*window.screen()));
    const QRect shown = OnDevicePixels(window.frameGeometry(), window.screen()->devicePixelRatio());
    QVERIFY2(screen.contains(shown), qPrintable(Described(shown) + " on the screen's pixels " + Described(screen)));
}

// A picture window opened from `main`, framed: wholly on the work area and the screen's
// pixels, never larger than
// the work area less the band of the main window's row, never over that row, and beside
// the main window where all of it fits on its right.
inline void CheckOpenedBesideTheMainWindow(const QWidget& picture, const TfMain& main)
{
    const QRect work = picture.screen()->availableGeometry();
    const QRect frame = picture.frameGeometry();
    QVERIFY2(work.contains(frame), qPrintable(Described(frame) + " on " + Described(work)));
    CheckOnTheScreensPixels(picture);
    const tarvik::TRect band = main.RowBand();
    const QRect row = QRect(band.left, band.top, band.width, band.height).intersected(work);
    QVERIFY2(!row.isEmpty(), qPrintable(Described(row)));
    QVERIFY2(!frame.intersects(row), qPrintable(Described(frame) + " over " + Described(row)));
    QVERIFY2(frame.height() <= work.height() - row.height(), qPrintable(Described(frame)));
    const QRect opener = main.frameGeometry();
    if (work.x() + work.width() - (opener.x() + opener.width()) >= frame.width())
        QCOMPARE(frame.x(), opener.x() + opener.width());
}

}  // namespace tarvik::testing
