// The program's file choosers and the paths they hand back.
#include "choosers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

QFileDialog* NewOpenChooser(QWidget* parent, const QString& name, QFileDialog::FileMode mode)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setObjectName(name);
    // Set before the other properties, as Qt asks for this option; the side bar and filter changes
    // in ShowWineFolders then apply to Qt's own dialog.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(mode);
    ShowWineFolders(*chooser);
    // It starts on every file: saves have no extension of their own, and a CSV file is
    // this program's output, not its input.
    chooser->setNameFilters({QStringLiteral("CSV files (*.csv *.CSV)"), QStringLiteral("All files (*)")});
    // Without this the first filter in the list, the CSV one, would be the one in force.
    chooser->selectNameFilter(QStringLiteral("All files (*)"));
    return chooser;
}

QFileDialog* NewSaveChooser(QWidget* parent, const QString& name, const QString& filter, const QString& suffix)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setObjectName(name);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilter(filter);
    // Added only to a name without an extension: with "CSV", "table" becomes "table.CSV" while
    // "table.txt" stays as typed.
    chooser->setDefaultSuffix(suffix);
    // The target is checked before the question to replace a file, which the save asks
    // itself (run/save_file.h).
    chooser->setOption(QFileDialog::DontConfirmOverwrite);
    return chooser;
}

QFileDialog* NewCsvChooser(QWidget* parent, const QString& name)
{
    return NewSaveChooser(parent, name, QStringLiteral("CSV Excel files (*.CSV *.csv)"), QStringLiteral("CSV"));
}

// Gathers candidate prefixes first, then keeps those with a drive_c folder. The order matters:
// where two candidates lead to the same folder, the earlier one's path is kept.
QStringList WineDriveFolders()
{
    const QString home = QDir::homePath();
    QStringList prefixes;
    if (!qEnvironmentVariableIsEmpty("WINEPREFIX"))
        prefixes << qEnvironmentVariable("WINEPREFIX");
    prefixes << home + QStringLiteral("/.wine");
    for (const QString& steam : {QStringLiteral("/.local/share/Steam"), QStringLiteral("/.steam/steam")}) {
        const QDir games(home + steam + QStringLiteral("/steamapps/compatdata"));
        // A missing folder lists no entries, so a machine without Steam adds nothing here. A game
        // folder "1000" gives the prefix ".../compatdata/1000/pfx".
        for (const QString& game : games.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            prefixes << games.filePath(game) + QStringLiteral("/pfx");
    }
    QStringList folders;
    QStringList seen;
    for (const QString& prefix : prefixes) {
        const QFileInfo drive(prefix + QStringLiteral("/drive_c"));
        // Compared by canonical path, so that two routes to one folder through symbolic links
        // count once. The list gets the absolute path instead, with its links left as they are.
        const QString canonical = drive.canonicalFilePath();
        if (!drive.isDir() || seen.contains(canonical))
            continue;
        seen << canonical;
        folders << drive.absoluteFilePath();
    }
    return folders;
}

void ShowWineFolders(QFileDialog& dialog)
{
    // setSidebarUrls replaces the whole list, so Qt's own entries are read first and kept in
    // front.
    QList<QUrl> urls = dialog.sidebarUrls();
    for (const QString& folder : WineDriveFolders())
        urls << QUrl::fromLocalFile(folder);
    dialog.setSidebarUrls(urls);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
}

// Runs the dialog modally. `last` changes only when a file was accepted, so a cancelled dialog
// leaves the earlier path for the next time.
std::optional<QString> ChooseWith(QFileDialog& dialog, QString& last)
{
    if (!last.isEmpty())
        dialog.selectFile(last);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // Where the chooser allows several files, this is only the first; the full list stays in the
    // dialog's selectedFiles().
    last = files.first();
    return last;
}

// A relative path is resolved against the current directory. The result holds the bytes of the
// system's file name encoding, not a QString's UTF-16.
std::string NativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())).toStdString();
}
