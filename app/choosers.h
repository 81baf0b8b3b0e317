// The program's file choosers: Qt's own on every platform, so that they behave alike
// everywhere, and the path a chooser hands back.
#pragma once

#include <optional>
#include <string>

#include <QString>

class QFileDialog;
class QWidget;

// A chooser that saves a file of `filter`, giving a name without an extension `suffix`;
// it asks nothing before a file is replaced (the save asks, once it has checked the file).
QFileDialog* NewSaveChooser(QWidget* parent, const QString& name, const QString& filter, const QString& suffix);

// Shows `dialog` on `last`, the path it gave before; the chosen path, which becomes
// `last`, or nothing when cancelled.
std::optional<QString> ChooseWith(QFileDialog& dialog, QString& last);

// A path for the core's file functions, in the system's own form.
std::string NativePath(const QString& path);
