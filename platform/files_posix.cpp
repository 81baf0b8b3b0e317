// The file layer on Linux and other POSIX systems: paths are the system's own bytes.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gamefiles/run_error.h"
#include "platform/files.h"

namespace tarvik::platform {

namespace {

std::string SystemReason(int code = errno)
{
    return std::strerror(code);
}

TFileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The folder part of a path: up to the last slash, the root kept whole; empty for a
// bare name.
std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

// The temporary file of the save under way, for the signal handler: its path in room
// taken before any signal can come, and whether it is there to be removed (lock-free,
// so that a handler on any thread may read it).
char gTemporary[PATH_MAX + 1];
std::atomic<bool> gTemporaryLive{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporaryAndEnd(int signal)
{
    if (gTemporaryLive.load())
        ::unlink(gTemporary);
    // SA_RESETHAND has put back the default action: once this handler returns, the
    // signal raised again (blocked until then) ends the process as it would have.
    ::raise(signal);
}

// Blocks the cleanup signals on this thread while the temporary file's registration
// and the file itself change together.
class TCleanupSignalsBlocked {
public:
    TCleanupSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanupSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~TCleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    TCleanupSignalsBlocked(const TCleanupSignalsBlocked&) = delete;
    TCleanupSignalsBlocked& operator=(const TCleanupSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

TReadFile::TReadFile(const std::string& path) : path_(path)
{
    // O_NONBLOCK: opening a pipe or a device must not wait; a regular file ignores it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot be opened: " + SystemReason());
    handle_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        Fail("cannot be read: " + SystemReason());
    if (!S_ISREG(info.st_mode))
        Fail(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_ = IdentityOf(info);
}

TReadFile::~TReadFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::size_t TReadFile::ReadInto(std::span<std::uint8_t> out)
{
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t got = ::read(static_cast<int>(handle_), out.data() + total, out.size() - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot be read: " + SystemReason());
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void TReadFile::Fail(const std::string& what) const
{
    throw TRunError(path_, "", what);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

TPathFacts ExaminePath(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, S_ISDIR(info.st_mode), IdentityOf(info)};
}

bool ListFolderOrSay(const std::string& folder, std::vector<std::string>& names, std::string& whyNot)
{
    names.clear();
    DIR* const dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        whyNot = SystemReason();
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        whyNot = SystemReason(error);
        return false;
    }
    return true;
}

bool NamesAreCaseSensitive()
{
    return true;
}

std::vector<std::string> SpellingsOfGameName(std::string_view name)
{
    std::vector<std::string> spellings{std::string(name)};
    std::string utf8 = Windows1252ToUtf8(name);
    if (utf8 != spellings.front())
        spellings.push_back(std::move(utf8));
    return spellings;
}

std::string AbsolutePath(const std::string& path, std::string* whyNot)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            if (whyNot != nullptr)
                *whyNot = SystemReason();
            return path;
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + path;
}

TSaveTarget InspectSaveTarget(const std::string& path)
{
    // Links followed one at a time, as the system follows them (40 in a row, as Linux
    // allows): a relative link is read from its own folder, and the folders on the way
    // are left for the system to resolve.
    TSaveTarget target;
    target.path = path;
    constexpr int kMaxLinks = 40;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(target.path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (followed == kMaxLinks) {
            target.linkError = SystemReason(ELOOP);
            return target;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t length = 0;
        while ((length = ::readlink(target.path.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<std::size_t>(length) == link.size())
            link.resize(link.size() * 2);
        if (length < 0) {
            target.linkError = SystemReason();
            return target;
        }
        link.resize(static_cast<std::size_t>(length));
        target.throughLink = true;
        if (!link.empty() && link.front() == '/') {
            target.path = link;
        } else {
            const std::string folder = FolderPart(target.path);
            target.path = folder.empty() ? link : folder == "/" ? "/" + link : folder + "/" + link;
        }
    }
    struct stat info {};
    if (::stat(target.path.c_str(), &info) == 0) {
        target.exists = true;
        target.regular = S_ISREG(info.st_mode);
        target.readOnly = (info.st_mode & 0222) == 0;
        target.identity = IdentityOf(info);
    }
    return target;
}

std::optional<TSaveFailure> ReplaceFileWhole(const TSaveTarget& target, std::string_view bytes)
{
    const std::string folder = FolderPart(target.path);
    const auto failure = [&](TSaveStep step, int code) {
        return TSaveFailure{step, folder.empty() ? "." : folder, SystemReason(code)};
    };
    std::string prefix = folder.empty() ? std::string() : folder == "/" ? folder : folder + "/";
    prefix += ".tarvik-";

    // Created with the usual permissions (0666 less the umask), or with those of the
    // file it replaces.
    std::random_device seed;
    std::string temporary;
    int fd = -1;
    {
        const TCleanupSignalsBlocked blocked;
        for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
            temporary = prefix + std::to_string(seed()) + ".tmp";
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            return failure(errno == EACCES || errno == EPERM || errno == EROFS ? TSaveStep::FolderRefuses
                                                                               : TSaveStep::Create,
                           errno);
        if (temporary.size() < sizeof gTemporary) {
            std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
            gTemporaryLive.store(true);
        }
    }
    // The temporary file removed, and the signal handler told so, together.
    const auto removeTemporary = [&] {
        const TCleanupSignalsBlocked blocked;
        ::unlink(temporary.c_str());
        gTemporaryLive.store(false);
    };
    const auto abandon = [&](TSaveStep step, int code) {
        ::close(fd);
        removeTemporary();
        return failure(step, code);
    };

    if (target.exists) {
        struct stat info {};
        if (::stat(target.path.c_str(), &info) == 0 && ::fchmod(fd, info.st_mode & 0777) != 0)
            return abandon(TSaveStep::Write, errno);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return abandon(TSaveStep::Write, got < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(got);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        removeTemporary();
        return failure(TSaveStep::Write, code);
    }
    // No flush to the disk before the rename: the rename alone makes the new file
    // replace the old one whole, and waiting for the disk (many milliseconds on an old
    // laptop's drive) would cost more than reading every game file.
    const TCleanupSignalsBlocked blocked;
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        gTemporaryLive.store(false);
        return failure(TSaveStep::Replace, code);
    }
    gTemporaryLive.store(false);
    return std::nullopt;
}

void InstallSaveCleanup()
{
    // A write past the file-size limit then fails with EFBIG, which the save reports.
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCleanupSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kCleanupSignals) {
        // A signal that the process was started to ignore stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tarvik::platform
