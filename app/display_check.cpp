/*
 * Probes for a usable display with environment variables, plugin files and trial connections, none
 * of which needs an application object. The constructor lists the candidate platforms and hands
 * them one by one to Answers, stopping at the first that says yes. Answers picks the test: X is
 * asked through the xcb library, opened at run time, and Wayland through a plain socket. The
 * Wayland connection is closed at once, while a successful X connection and its library stay in
 * the members until the destructor releases them.
 */
#include "display_check.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#ifdef __unix__
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

// The folders Qt loads its platform plugins from.
QStringList PluginFolders()
{
    QStringList folders;
    // This variable names the folder of platform plugins itself, while the entries of
    // QT_PLUGIN_PATH are plugin roots that need "/platforms" added.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    // The link leads to the running program, which gives its folder without QCoreApplication,
    // whose own function for this needs an application object.
    folders << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/platforms");
    return folders;
}

// Whether a plugin file for `platform` is there: Qt's X plugin is libqxcb.so, its Wayland
// plugins libqwayland-*.so.
bool HasPlugin(const QString& platform)
{
    // All names that begin with "wayland" share one pattern, so "wayland-egl" is satisfied by any
    // libqwayland file.
    const QString pattern = platform.startsWith(QStringLiteral("wayland")) ? QStringLiteral("libqwayland*.so")
                                                                           : QStringLiteral("libq%1.so").arg(platform);
    for (const QString& folder : PluginFolders())
        if (!QDir(folder).entryList({pattern}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Whether the Wayland compositor's socket accepts a connection.
bool WaylandAnswers()
{
#ifdef __unix__
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;  // an open socket handed over: Qt takes it as it is
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    // A bare name is looked up in the runtime folder: "wayland-0" with XDG_RUNTIME_DIR
    // "/run/user/1000" gives "/run/user/1000/wayland-0". An absolute path is used as it is.
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A length equal to the array's is refused too: the copy below adds no terminating zero but
    // relies on the zeroed byte left after the path.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool accepted = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return accepted && HasPlugin(QStringLiteral("wayland"));
#else
    return false;
#endif
}

}  // namespace

TDisplayCheck::TDisplayCheck()
{
    QStringList tried;
    // An empty variable counts as unset. One that is set replaces the default list entirely, so
    // there is no fallback to xcb unless it names it.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        tried = qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    } else {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            tried << QStringLiteral("wayland");
        tried << QStringLiteral("xcb");
    }
    for (const QString& entry : tried) {
        // Only the name before the first colon is tested, but the whole entry is kept:
        // "xcb:option" is tested as "xcb" and stored with its option. When nothing answers,
        // `platform_` stays empty.
        if (Answers(entry.section(QLatin1Char(':'), 0, 0))) {
            platform_ = entry;
            return;
        }
    }
}

TDisplayCheck::~TDisplayCheck()
{
#ifdef __unix__
    // The connection goes before the library, because the code that closes it lives in that
    // library.
    if (connection_ != nullptr) {
        using TDisconnect = void (*)(void*);
        if (const auto disconnect = reinterpret_cast<TDisconnect>(::dlsym(xcb_, "xcb_disconnect")))
            disconnect(connection_);
    }
    if (xcb_ != nullptr)
        ::dlclose(xcb_);
#endif
}

bool TDisplayCheck::Answers(const QString& platform)
{
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    // The plugin is looked for first, so no connection is opened for a platform Qt could not load.
    if (platform == QLatin1String("xcb"))
        return HasPlugin(platform) && XServerAnswers();
    if (platform.startsWith(QLatin1String("wayland")))
        return WaylandAnswers();
    return HasPlugin(platform);
}

// Whether the X server that DISPLAY names accepts a connection, asked through the xcb
// library that Qt's own X plugin uses; the connection is kept.
bool TDisplayCheck::XServerAnswers()
{
#ifdef __unix__
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr)
        return false;
    using TConnect = void* (*)(const char*, int*);
    using TQuery = int (*)(void*);
    using TDisconnect = void (*)(void*);
    const auto connect = reinterpret_cast<TConnect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<TQuery>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<TDisconnect>(::dlsym(xcb, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        ::dlclose(xcb);
        return false;
    }
    void* connection = connect(nullptr, nullptr);
    // xcb_connect reports failure through this query, not by a null pointer, and even a failed
    // connection must be disconnected to free it.
    if (hasError(connection) != 0) {
        disconnect(connection);
        ::dlclose(xcb);
        return false;
    }
    // Stored only on success; the earlier exits release what they opened. The constructor stops at
    // the first answer, so these members are set at most once.
    xcb_ = xcb;
    connection_ = connection;
    return true;
#else
    return true;
#endif
}
