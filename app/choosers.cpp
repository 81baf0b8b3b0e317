// The program's file choosers and the paths they hand back.
#include "choosers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

QFileDialog* NewSaveChooser(QWidget* parent, const QString& name, const QString& filter, const QString& suffix)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setObjectName(name);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilter(filter);
    chooser->setDefaultSuffix(suffix);
    // The target is checked before the question to replace a file, which the save asks
    // itself (run/save_flow.h).
    chooser->setOption(QFileDialog::DontConfirmOverwrite);
    return chooser;
}

std::optional<QString> ChooseWith(QFileDialog& dialog, QString& last)
{
    if (!last.isEmpty())
        dialog.selectFile(last);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    last = files.first();
    return last;
}

std::string NativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())).toStdString();
}
