// The file layer on Linux and other POSIX systems: paths are the system's own bytes. Every
// call goes through a folder descriptor and a name in it, so that a path longer than one
// call takes is reached folder by folder.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/names.h"
#include "platform/windows1252.h"

namespace tarvik::platform {

namespace {

std::string SystemReason(int code = errno)
{
    return std::strerror(code);
}

TFileIdentity IdentityOfStat(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A folder descriptor closed with the object; AT_FDCWD stands for the current folder.
class TFolder {
public:
    TFolder() = default;
    explicit TFolder(int fd) : fd_(fd) {}
    ~TFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    int Fd() const { return fd_; }
    void Reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = AT_FDCWD;
};

// The folder `folder` (empty: the current one), opened as a place for *at calls. A
// path too long for one call is opened a part at a time, each part ending at a slash, as
// the system itself would walk it. False with errno set when it cannot be.
bool OpenFolder(const std::string& folder, TFolder& out)
{
    if (folder.empty()) {
        out.Reset(AT_FDCWD);
        return true;
    }
    int at = AT_FDCWD;
    std::size_t from = 0;
    const auto step = [&](const std::string& part) {
        const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int code = errno;
        if (at >= 0)
            ::close(at);
        at = next;
        errno = code;
        return next >= 0;
    };
    while (folder.size() - from >= PATH_MAX) {
        std::size_t cut = folder.rfind('/', from + PATH_MAX - 1);
        if (cut == std::string::npos || cut < from) {
            if (at >= 0)
                ::close(at);
            errno = ENAMETOOLONG;
            return false;
        }
        if (!step(folder.substr(from, cut == from ? 1 : cut - from)))
            return false;
        from = cut + 1;
    }
    if (from < folder.size() && !step(folder.substr(from)))
        return false;
    out.Reset(at);
    return true;
}

// `path` as a folder to call from and a name in it: the path itself from the current
// folder when it fits one call, otherwise its folder opened part by part.
struct TPlace {
    TFolder folder;
    std::string name;
};

bool Reach(const std::string& path, TPlace& place)
{
    if (path.size() < PATH_MAX) {
        place.name = path;
        return true;
    }
    const std::size_t slash = path.rfind('/');
    if (!OpenFolder(path.substr(0, slash == 0 ? 1 : slash), place.folder))
        return false;
    place.name = path.substr(slash + 1);
    if (place.name.empty())
        place.name = ".";
    return true;
}

// The temporary file of the save under way, for the signal handler: the folder it is in
// and its name, in room taken before any signal can come, and whether it is there to be
// removed (lock-free, so that a handler on any thread may read it).
char gTemporaryName[NAME_MAX + 1];
std::atomic<int> gTemporaryFolder{AT_FDCWD};
std::atomic<bool> gTemporaryLive{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Every signal whose default action ends the process and that a program can catch.
constexpr int kCleanupSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

extern "C" void RemoveTemporaryAndEnd(int signal)
{
    const int code = errno;
    if (gTemporaryLive.load())
        ::unlinkat(gTemporaryFolder.load(), gTemporaryName, 0);
    errno = code;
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

void RegisterTemporary(int folder, const std::string& name)
{
    std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
    gTemporaryFolder.store(folder);
    gTemporaryLive.store(true);
}

}  // namespace

TReadFailure::TReadFailure(std::string path, std::string what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)), what_(std::move(what))
{
}

TReadFile::TReadFile(const std::string& path) : path_(path)
{
    // O_NONBLOCK: opening a pipe or a device must not wait; a regular file ignores it.
    TPlace place;
    const int fd = Reach(path, place)
                       ? ::openat(place.folder.Fd(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                       : -1;
    if (fd < 0)
        Fail("cannot be opened: " + SystemReason());
    handle_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        Fail("cannot be read: " + SystemReason());
    if (!S_ISREG(info.st_mode))
        Fail(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_ = IdentityOfStat(info);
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
    throw TReadFailure(path_, what);
}

bool Exists(const std::string& path)
{
    TPlace place;
    struct stat info {};
    return Reach(path, place) && ::fstatat(place.folder.Fd(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// A mount point as /proc/self/mountinfo spells it, its space, tab, newline and backslash
// written as octal escapes: the field itself when it holds no backslash, otherwise
// unescaped into `room`.
std::string_view UnescapedMountPoint(std::string_view field, std::string& room)
{
    if (field.find('\\') == std::string_view::npos)
        return field;
    room.clear();
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] == '\\' && k + 3 < field.size()) {
            const auto digit = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
            if (digit(k + 1) && digit(k + 2) && digit(k + 3)) {
                room += static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 + (field[k + 3] - '0'));
                k += 3;
                continue;
            }
        }
        room += field[k];
    }
    return room;
}

// Whether `path` is `folder` or lies inside it (both absolute, without a trailing slash
// but for "/").
bool IsAtOrInside(std::string_view path, std::string_view folder)
{
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The file systems whose listings give each entry its file's own inode.
bool ListsInodesAsTheyAre(std::string_view type)
{
    constexpr std::string_view kTypes[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "tmpfs", "f2fs", "jfs"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Whether the listed inodes of the folder at `folder` (a full path as the system gives
// it) are its entries' own: no mount point lies inside it, and the file system that holds it lists inodes as they are.
// Anything that cannot be told for sure says no.
// The full path of the folder open at `fd`, as the system gives it; empty when it
// cannot be told.
std::string PathOfFolder(int fd)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    char link[PATH_MAX];
    const ssize_t length = ::readlink(self.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link || link[0] != '/')
        return {};
    return std::string(link, static_cast<std::size_t>(length));
}

bool ListedInodesAreSound(std::string_view folder, const TMountTable& mounts)
{
    if (!mounts.read || folder.empty())
        return false;
    const std::string& table = mounts.text;
    // Each line: id, parent, device, root, mount point, options, optional fields, "-",
    // type, source, super options. The last mount at the longest point over the folder
    // is the one that holds it.
    std::size_t holderLength = 0;
    std::string_view holderType;
    bool any = false;
    std::vector<std::string_view> fields;
    std::string room;
    for (std::size_t from = 0; from < table.size();) {
        std::size_t end = table.find('\n', from);
        if (end == std::string::npos)
            end = table.size();
        const std::string_view line(table.data() + from, end - from);
        from = end + 1;
        fields.clear();
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t space = std::min(line.find(' ', at), line.size());
            fields.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end())
            return false;
        const std::string_view point = UnescapedMountPoint(fields[4], room);
        if (point != folder && IsAtOrInside(point, folder))
            return false;
        if (IsAtOrInside(folder, point) && point.size() >= holderLength) {
            holderLength = point.size();
            holderType = *(dash + 1);
            any = true;
        }
    }
    return any && ListsInodesAsTheyAre(holderType);
}

}  // namespace

TMountTable TMountTable::Read()
{
    TMountTable mounts;
    const int info = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return mounts;
    char chunk[8192];
    for (ssize_t got; (got = ::read(info, chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(info);
            return TMountTable{};
        }
        mounts.text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(info);
    mounts.read = true;
    return mounts;
}

TFolderListing::TFolderListing(const std::string& folder)
{
    Open(folder, nullptr);
}

TFolderListing::TFolderListing(const std::string& folder, const TMountTable& mounts)
{
    Open(folder, &mounts);
}

namespace {

// Room for a batch of entries as the system lists them (what readdir takes at a time).
constexpr std::size_t kListingBatch = 32 * 1024;

}  // namespace

void TFolderListing::Open(const std::string& folder, const TMountTable* mounts)
{
    // Listed straight from the descriptor (getdents64), which is known to be a folder:
    // none of the checks and flag calls that opening a directory stream makes.
    int fd = -1;
    if (folder.size() < PATH_MAX) {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        TFolder place;
        if (OpenFolder(folder, place))
            fd = ::openat(place.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (!Adopt(fd))
        return;
    if (mounts != nullptr && mounts->read) {
        realPath_ = PathOfFolder(fd);
        inodesSound_ = ListedInodesAreSound(realPath_, *mounts);
    }
}

bool TFolderListing::Adopt(int fd)
{
    if (fd < 0) {
        missing_ = errno == ENOENT || errno == ENOTDIR;
        failure_ = SystemReason();
        return false;
    }
    handle_ = fd + 1;
    entries_ = std::make_unique_for_overwrite<char[]>(kListingBatch);
    return true;
}

TFolderListing::TFolderListing(const TFolderListing& parent, const TMountTable& mounts)
{
    if (parent.handle_ == 0 || parent.lastName_.empty()) {
        missing_ = true;
        failure_ = SystemReason(ENOENT);
        return;
    }
    // The entry itself, not followed: a folder within the parent, whose full path is
    // then the parent's and its name (a folder mounted there included). An entry that
    // is a link is followed, and its path asked of the system.
    const int parentFd = static_cast<int>(parent.handle_ - 1);
    const char* const name = parent.lastName_.c_str();
    bool followed = false;
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        followed = true;
        fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (!Adopt(fd))
        return;
    if (mounts.read) {
        if (!followed && !parent.realPath_.empty())
            realPath_ = (parent.realPath_ == "/" ? "/" : parent.realPath_ + "/") + parent.lastName_;
        else
            realPath_ = PathOfFolder(fd);
        inodesSound_ = ListedInodesAreSound(realPath_, mounts);
    }
}

TFolderListing::~TFolderListing()
{
    if (handle_ != 0)
        ::close(static_cast<int>(handle_ - 1));
}

bool TFolderListing::Next(std::string& name)
{
    if (handle_ == 0)
        return false;
    for (;;) {
        if (entriesAt_ == entriesEnd_) {
            const ssize_t got = ::getdents64(static_cast<int>(handle_ - 1), entries_.get(), kListingBatch);
            if (got <= 0) {
                if (got < 0)
                    failure_ = SystemReason();
                return false;
            }
            entriesAt_ = 0;
            entriesEnd_ = static_cast<std::size_t>(got);
        }
        const auto* const entry = reinterpret_cast<const struct dirent64*>(entries_.get() + entriesAt_);
        entriesAt_ += entry->d_reclen;
        const std::string_view found = entry->d_name;
        if (found != "." && found != "..") {
            name.assign(found);
            lastName_.assign(found);
            lastType_ = entry->d_type;
            lastInode_ = static_cast<std::uint64_t>(entry->d_ino);
            return true;
        }
    }
}

TPathFacts TFolderListing::LastFacts()
{
    struct stat info {};
    if (handle_ == 0 || lastName_.empty() || ::fstatat(static_cast<int>(handle_ - 1), lastName_.c_str(), &info, 0) != 0)
        return {};
    return {true, S_ISDIR(info.st_mode), IdentityOfStat(info)};
}

bool TFolderListing::LastIs(const TFileIdentity& identity)
{
    if (inodesSound_ && (lastType_ == DT_REG || lastType_ == DT_DIR) && lastInode_ != identity.file)
        return false;
    const TPathFacts facts = LastFacts();
    return facts.exists && facts.identity == identity;
}

TPathFacts ExaminePath(const std::string& path)
{
    TPlace place;
    struct stat info {};
    if (!Reach(path.empty() ? std::string(".") : path, place) ||
        ::fstatat(place.folder.Fd(), place.name.c_str(), &info, 0) != 0)
        return {};
    return {true, S_ISDIR(info.st_mode), IdentityOfStat(info)};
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
    // What the last look found when it was no link: the file itself, which needs no
    // second look with links followed.
    struct stat found {};
    bool foundNoLink = false;
    for (int followed = 0;; ++followed) {
        TPlace place;
        struct stat info {};
        if (!Reach(target.path, place) ||
            ::fstatat(place.folder.Fd(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        if (!S_ISLNK(info.st_mode)) {
            found = info;
            foundNoLink = true;
            break;
        }
        if (followed == kMaxLinks) {
            target.linkError = SystemReason(ELOOP);
            return target;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t length = 0;
        while ((length = ::readlinkat(place.folder.Fd(), place.name.c_str(), link.data(), link.size())) >= 0 &&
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
            const std::string folder = FolderOf(target.path, TPathStyle::Posix);
            target.path = folder.empty() ? link : folder == "/" ? "/" + link : folder + "/" + link;
        }
    }
    const std::string folder = FolderOf(target.path, TPathStyle::Posix);
    target.folder = IdentityOf(folder.empty() ? std::string(".") : folder);
    TPlace place;
    struct stat info = found;
    if (Reach(target.path, place) && (foundNoLink || ::fstatat(place.folder.Fd(), place.name.c_str(), &info, 0) == 0)) {
        target.exists = true;
        target.regular = S_ISREG(info.st_mode);
        // Marked so, or so for the caller's own rights, whatever the folder allows (a
        // read-only disk is told by the save itself).
        target.readOnly = (info.st_mode & 0222) == 0 ||
                          (::faccessat(place.folder.Fd(), place.name.c_str(), W_OK, AT_EACCESS) != 0 && errno != EROFS);
        target.identity = IdentityOfStat(info);
    }
    return target;
}

bool IsStillTheTarget(const TSaveTarget& checked)
{
    if (!checked.linkError.empty())
        return false;
    TPlace place;
    struct stat info {};
    if (!Reach(checked.path, place))
        return false;
    // Not followed: a link put in the file's place is no longer the file checked.
    if (::fstatat(place.folder.Fd(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return checked.exists && checked.regular && S_ISREG(info.st_mode) && IdentityOfStat(info) == checked.identity;
    if (checked.exists || errno != ENOENT)
        return false;
    const std::string folder = FolderOf(checked.path, TPathStyle::Posix);
    return checked.folder && IdentityOf(folder.empty() ? std::string(".") : folder) == checked.folder;
}

namespace {

// Names the unnamed file `fd` as `name` in `folder`; errno when it cannot be. Straight
// from the descriptor first (AT_EMPTY_PATH: the caller's own unnamed file on a recent
// system, any file for a caller with the right to read any file), which spares the
// lookup through /proc; where that is refused (ENOENT), through /proc/self/fd.
bool NameUnnamed(int fd, int folder, const std::string& name)
{
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The step that failed when no new file can be made in a folder.
TSaveStep CreateStep(int code)
{
    return code == EACCES || code == EPERM || code == EROFS ? TSaveStep::FolderRefuses : TSaveStep::Create;
}

// A name for a temporary file, drawn at random from the system (a name that is taken
// is drawn again by the caller); where the system has none to give, from the process,
// a count and the clock.
std::string TemporaryName()
{
    std::uint32_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof number)) {
        static std::atomic<std::uint32_t> drawn{0};
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        number = (static_cast<std::uint32_t>(::getpid()) * 2654435761u) ^ static_cast<std::uint32_t>(now.tv_nsec) ^
                 (drawn.fetch_add(1) * 40503u);
    }
    return ".tarvik-" + std::to_string(number) + ".tmp";
}

}  // namespace

std::optional<TSaveFailure> ReplaceFileWhole(const TSaveTarget& target, std::string_view bytes)
{
    const std::string folderPath = FolderOf(target.path, TPathStyle::Posix);
    const std::string shown = folderPath.empty() ? "." : folderPath;
    const auto failure = [&](TSaveStep step, int code) { return TSaveFailure{step, shown, SystemReason(code)}; };
    std::string name(NameOf(target.path, TPathStyle::Posix));
    TFolder folder;
    if (!OpenFolder(folderPath, folder))
        return failure(CreateStep(errno), errno);
    const int at = folder.Fd();
    struct stat old {};
    const bool replacing = target.exists && ::fstatat(at, name.c_str(), &old, 0) == 0;

    // Created with the usual permissions (0666 less the umask), or with those of the
    // file it replaces. Unnamed first; a file system that has no unnamed files answers
    // EOPNOTSUPP (or, where the system is older, EISDIR).
    std::string temporary;
    bool unnamed = true;
    int fd = ::openat(at, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return failure(CreateStep(errno), errno);
    if (fd < 0) {
        unnamed = false;
        const TCleanupSignalsBlocked blocked;
        for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
            temporary = TemporaryName();
            fd = ::openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            return failure(CreateStep(errno), errno);
        RegisterTemporary(at, temporary);
    }
    // The named temporary file removed, and the signal handler told so, together.
    const auto removeTemporary = [&] {
        const TCleanupSignalsBlocked blocked;
        if (!temporary.empty())
            ::unlinkat(at, temporary.c_str(), 0);
        gTemporaryLive.store(false);
    };
    const auto abandon = [&](TSaveStep step, int code) {
        ::close(fd);
        removeTemporary();
        return failure(step, code);
    };

    if (replacing) {
        // The owner and group where the caller may give them (root may), then the
        // permission bits, which a change of owner may have cleared.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither is the caller's to give: the new file is the caller's own.
        }
        if (::fchmod(fd, old.st_mode & 0777) != 0)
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
    // No flush to the disk before the rename: the rename alone makes the new file
    // replace the old one whole, and waiting for the disk (many milliseconds on an old
    // laptop's drive) would cost more than reading every game file.
    // The cleanup signals stay blocked from the naming of an unnamed file to the rename,
    // the close between them included: one block for both steps.
    std::optional<TCleanupSignalsBlocked> blocked;
    if (unnamed) {
        // A new file takes its name at once; one that replaces another is named beside it
        // first, for the rename, which alone replaces whole.
        blocked.emplace();
        if (!replacing && NameUnnamed(fd, at, name)) {
            ::close(fd);
            return std::nullopt;
        }
        if (!replacing && errno != EEXIST) {
            const int code = errno;
            ::close(fd);
            return failure(TSaveStep::Replace, code);
        }
        for (int attempt = 0; attempt < 32; ++attempt) {
            temporary = TemporaryName();
            if (NameUnnamed(fd, at, temporary))
                break;
            if (errno != EEXIST || attempt == 31) {
                const int code = errno;
                ::close(fd);
                temporary.clear();
                return failure(TSaveStep::Replace, code);
            }
        }
        RegisterTemporary(at, temporary);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        removeTemporary();
        return failure(TSaveStep::Write, code);
    }
    if (!blocked)
        blocked.emplace();
    if (::renameat(at, temporary.c_str(), at, name.c_str()) != 0) {
        const int code = errno;
        ::unlinkat(at, temporary.c_str(), 0);
        gTemporaryLive.store(false);
        return failure(TSaveStep::Replace, code);
    }
    gTemporaryLive.store(false);
    return std::nullopt;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void InstallSaveCleanup()
{
    // A write past the file-size limit then fails with EFBIG, which the save reports.
    IgnoreFileSizeSignal();
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCleanupSignals)
        sigaddset(&action.sa_mask, signal);
    // A signal that the process was started to ignore stays ignored, and one that
    // something else already handles (a profiler's SIGPROF, say) stays its own: each is
    // set in one call that also gives the action before it, and put back when that was
    // not the default, with the signals blocked meanwhile, so that none meets the
    // handler it was not meant to (one that came is then dropped where it was ignored,
    // or goes to its own handler).
    const TCleanupSignalsBlocked blocked;
    for (const int signal : kCleanupSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, &action, &previous) != 0)
            continue;
        if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)
            ::sigaction(signal, &previous, nullptr);
    }
}

}  // namespace tarvik::platform
