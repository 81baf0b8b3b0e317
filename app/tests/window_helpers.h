// Small helpers that the Qt window tests share: a file's bytes, and where Tab takes the
// focus.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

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

}  // namespace tarvik::testing
