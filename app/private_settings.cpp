// Qt's settings files redirected to a folder of the program's own.
#include "private_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The formats whose files QSettings::setPath places. On Windows and macOS the native
// format is the registry or the system's preferences, which no path redirects.
std::vector<QSettings::Format> FileFormats()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return {QSettings::IniFormat};
#else
    return {QSettings::NativeFormat, QSettings::IniFormat};
#endif
}

// The folder that settings of this format and scope are kept in now. The organisation's
// name is one no program uses, so that the probe reads no file.
QString CurrentFolder(QSettings::Format format, QSettings::Scope scope)
{
    const QSettings probe(format, scope, QStringLiteral("tarvik-settings-folder-probe"));
    return QFileInfo(probe.fileName()).absolutePath();
}

}  // namespace

TSettingsFolder::TSettingsFolder(const QString& folder)
{
    for (const QSettings::Format format : FileFormats()) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            former_.push_back({format, scope, CurrentFolder(format, scope)});
            QSettings::setPath(format, scope, folder);
        }
    }
}

TSettingsFolder::~TSettingsFolder()
{
    for (const TFormer& former : former_)
        QSettings::setPath(former.format, former.scope, former.folder);
}

// Where no temporary folder can be made, the settings go below the program's own file,
// where nothing can be read or created.
TPrivateSettings::TPrivateSettings()
    : folder_(QDir::tempPath() + QStringLiteral("/tarvik-settings-XXXXXX")),
      paths_(folder_.isValid() ? folder_.path() : QCoreApplication::applicationFilePath() + QStringLiteral("/settings"))
{
    if (folder_.isValid())
        removal_.emplace(QFile::encodeName(folder_.path()).toStdString());
}
