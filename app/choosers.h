// The program's file choosers: Qt's own on every platform, so that they behave alike
// everywhere, and the path a chooser hands back.
#pragma once

#include <optional>
#include <string>

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// A chooser that opens files of `mode` (one file of any name, or several existing ones),
// as the open dialog is: every file shown, saves having no extension of their own, the
// Wine prefixes' drives at hand (ShowWineFolders).
QFileDialog* NewOpenChooser(QWidget* parent, const QString& name, QFileDialog::FileMode mode);

// A chooser that saves a file of `filter`, giving a name without an extension `suffix`;
// it asks nothing before a file is replaced (the save asks, once it has checked the file).
QFileDialog* NewSaveChooser(QWidget* parent, const QString& name, const QString& filter, const QString& suffix);
// The save chooser of a CSV file, which gets ".CSV" when it has no extension.
QFileDialog* NewCsvChooser(QWidget* parent, const QString& name);

// The drive_c folders of the Wine prefixes there are, where a game run under Wine keeps
// its saves: $WINEPREFIX, ~/.wine, and each Steam game's pfx (under
// ~/.local/share/Steam/steamapps/compatdata/ or ~/.steam/steam/steamapps/compatdata/),
// each folder once.
QStringList WineDriveFolders();

// Adds WineDriveFolders() to the side bar of the open chooser `dialog`, after what Qt puts
// there, and shows hidden folders (~/.wine is one).
void ShowWineFolders(QFileDialog& dialog);

// Shows `dialog` on `last`, the path it gave before; the chosen path, which becomes
// `last`, or nothing when cancelled.
std::optional<QString> ChooseWith(QFileDialog& dialog, QString& last);

// A path for the core's file functions, in the system's own form.
std::string NativePath(const QString& path);
