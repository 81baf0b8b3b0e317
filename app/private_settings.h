// Keeps Qt's own settings files out of the program: Qt's file chooser restores its state
// (last folder, history, shortcuts) from the user's QtProject settings when it is created
// and writes it back when it is destroyed, with no switch to stop it. While these objects
// live, Qt's settings files are looked up in a folder of the program's own instead.
#pragma once

#include <optional>
#include <vector>

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include "platform/folder_cleanup.h"

// Points Qt's settings files of both scopes at `folder` while it lives, then back at the
// folders they had before.
class TSettingsFolder {
public:
    explicit TSettingsFolder(const QString& folder);
    ~TSettingsFolder();
    TSettingsFolder(const TSettingsFolder&) = delete;
    TSettingsFolder& operator=(const TSettingsFolder&) = delete;

private:
    struct TFormer {
        QSettings::Format format;
        QSettings::Scope scope;
        QString folder;
    };
    std::vector<TFormer> former_;
};

// A fresh empty folder for Qt's settings files, removed with everything in it at the end,
// and by SIGINT, SIGTERM or SIGHUP too: nothing is read that another program stored, and
// nothing is kept between starts.
// Made after the application object, before the first window.
class TPrivateSettings {
public:
    TPrivateSettings();
    QString Folder() const { return folder_.path(); }  // empty when none could be made

private:
    std::optional<tarvik::platform::TFolderRemovedOnSignals> removal_;  // destroyed last
    QTemporaryDir folder_;
    TSettingsFolder paths_;  // destroyed first, before the folder goes
};
