// Small helpers that the Qt window tests share: a file's bytes, where Tab takes the
// focus, and where a picture window stands beside the main window.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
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

// A picture window opened from `main`, framed: wholly on the work area, never larger than
// the work area less the band of the main window's row, never over that row, and beside
// the main window where all of it fits on its right.
inline void CheckOpenedBesideTheMainWindow(const QWidget& picture, const TfMain& main)
{
    const QRect work = picture.screen()->availableGeometry();
    const QRect frame = picture.frameGeometry();
    QVERIFY2(work.contains(frame), qPrintable(Described(frame) + " on " + Described(work)));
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
