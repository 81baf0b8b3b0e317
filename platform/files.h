// The one layer between the program and the computer's file system: reading files,
// listing a folder, telling which file a path names, and saving a file in place of
// another whole. Paths are UTF-8 text everywhere in the program (on Linux, the bytes the
// system itself uses); on Windows this layer turns them into UTF-16 for the wide API.
// A path is used as given, whatever its length: on Linux one too long for a single call
// is reached folder by folder, on Windows it is given "\\?\" where it needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarvik::platform {

// Which file a path names, however it is reached (links, another spelling of the
// path): the device and inode, or on Windows the volume's serial number and the
// file index.
struct TFileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const TFileIdentity&) const = default;
};

using TFileIdentities = std::vector<TFileIdentity>;

struct TFileIdentityHash {
    std::size_t operator()(const TFileIdentity& identity) const noexcept
    {
        return std::hash<std::uint64_t>{}(identity.file * 0x9E3779B97F4A7C15ull ^ identity.volume);
    }
};

// Files by identity, each once, found in constant time.
using TFileIdentitySet = std::unordered_set<TFileIdentity, TFileIdentityHash>;

// A read that failed: the path, and what was wrong with it ("cannot be opened: REASON").
class TReadFailure : public std::runtime_error {
public:
    TReadFailure(std::string path, std::string what);
    const std::string& Path() const { return path_; }
    const std::string& What() const { return what_; }

private:
    std::string path_;
    std::string what_;
};

// A regular file opened for reading only, closed with the object. Opening a pipe or a
// device never waits; either one is refused.
class TReadFile {
public:
    // Throws TReadFailure naming `path`: "cannot be opened: REASON", "is a folder, not a
    // file" or "is not a regular file".
    explicit TReadFile(const std::string& path);
    ~TReadFile();
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    // Reads up to out.size() bytes; fewer only at the end of the file. Throws
    // "cannot be read: REASON".
    std::size_t ReadInto(std::span<std::uint8_t> out);
    // The size the file system reports; a hint only, the reads decide.
    std::uint64_t SizeHint() const { return size_; }
    TFileIdentity Identity() const { return identity_; }

    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string path_;
    std::intptr_t handle_ = -1;  // a file descriptor, or on Windows a HANDLE
    std::uint64_t size_ = 0;
    TFileIdentity identity_;
};

// True when anything has that path: a file, a folder, a device, a link (also one that
// leads nowhere).
bool Exists(const std::string& path);

// What a path leads to, links followed: whether it is a folder, and which file it is.
// `exists` is false when it cannot be examined (nothing there, a link that leads nowhere).
struct TPathFacts {
    bool exists = false;
    bool folder = false;
    TFileIdentity identity;
};

TPathFacts ExaminePath(const std::string& path);

// Which file or folder `path` names, its links followed; nothing when it names none.
inline std::optional<TFileIdentity> IdentityOf(const std::string& path)
{
    const TPathFacts facts = ExaminePath(path);
    if (!facts.exists)
        return std::nullopt;
    return facts.identity;
}

// The system's table of mounts as read once (/proc/self/mountinfo; empty on Windows),
// for the listings of one check: reading it costs more than listing a game folder, and
// the folders of one check are listed within moments of each other.
struct TMountTable {
    std::string text;
    bool read = false;  // false: it could not be read, and no listing takes it as sound
    static TMountTable Read();
};

// The names in a folder but "." and "..", read one at a time (the memory it takes does
// not grow with the folder).
class TFolderListing {
public:
    // Every entry that LastIs or LastFacts is asked about is examined.
    explicit TFolderListing(const std::string& folder);
    // With the table of mounts read for the check it serves, LastIs takes from the
    // folder's own entries, where that is sound, the entry's type and inode, so that a
    // regular file or folder whose inode differs from the one looked for needs no
    // examination. Sound only where `mounts` lists no mount point inside the folder (a
    // mounted entry's listed inode is that of the entry beneath it, and a link's is the
    // link's own) and on a file system whose listed inodes are its files' own. On
    // Windows, whose listing tells no file index, every entry is examined.
    TFolderListing(const std::string& folder, const TMountTable& mounts);
    // The folder that `parent`'s last entry (the one Next gave last) is, opened from the
    // parent's own folder (never a path built again), with the table of mounts as above.
    TFolderListing(const TFolderListing& parent, const TMountTable& mounts);
    ~TFolderListing();
    TFolderListing(const TFolderListing&) = delete;
    TFolderListing& operator=(const TFolderListing&) = delete;

    // The next name; false at the end, or when the folder cannot be read (Failure).
    bool Next(std::string& name);
    // Whether the entry Next gave last is `identity`, links followed: examined on the
    // listing's own folder (never a path built again), unless its listed type and inode
    // tell it is not (the listing with a table of mounts).
    bool LastIs(const TFileIdentity& identity);
    // What the entry Next gave last leads to, links followed, examined as LastIs does.
    TPathFacts LastFacts();
    // The system's reason when the folder could not be listed (or read to its end).
    const std::string& Failure() const { return failure_; }
    // The folder is not there at all (or is no folder): nothing to list, no fault.
    bool Missing() const { return missing_; }

private:
    void Open(const std::string& folder, const TMountTable* mounts);

    std::intptr_t handle_ = 0;  // the folder's descriptor + 1, or on Windows a find HANDLE
    std::string failure_;
    bool missing_ = false;
    bool inodesSound_ = false;
    std::uint64_t lastInode_ = 0;
    unsigned char lastType_ = 0;
    std::string lastName_;
#ifdef _WIN32
    std::string folder_;
    bool first_ = true;  // the first entry is already read, into pending_
    std::wstring pending_;
#else
    // Takes the opened folder's descriptor, or the reason it could not be opened (fd < 0,
    // errno set): false then.
    bool Adopt(int fd);

    std::string realPath_;  // the folder's full path as the system gives it, when the table of mounts is read
    std::unique_ptr<char[]> entries_;  // as the system lists them, a batch at a time
    std::size_t entriesAt_ = 0;
    std::size_t entriesEnd_ = 0;
#endif
};

// Every name in `folder` but "." and ".."; empty when the folder cannot be listed.
inline std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    TFolderListing listing(folder);
    for (std::string name; listing.Next(name);)
        names.push_back(name);
    return names;
}

// Whether two names that differ only in case can name two files. Where they cannot
// (Windows), the system finds a name in any case itself.
bool NamesAreCaseSensitive();

// The spellings under which a name read from the game's files (Windows-1252 bytes) is
// looked for in a folder, in order. On Windows: its characters, decoded with the
// system's code page 1252 (the five bytes that code page leaves unassigned become the
// C1 controls). Elsewhere: its own bytes, then, when it holds a byte above 0x7F, its
// UTF-8 spelling (an installation kept under Wine or unpacked on Linux stores its names
// so).
std::vector<std::string> SpellingsOfGameName(std::string_view name);

// `path` made absolute from the current folder, with nothing else changed on Linux (on
// Windows, as GetFullPathNameW makes it). When the current folder cannot be read, the
// path as it is, and the system's reason in `whyNot` when given.
std::string AbsolutePath(const std::string& path, std::string* whyNot = nullptr);

// What a save target is: `path` with its links followed as realpath follows them
// (a relative link from its own folder), except that a last link leading to nothing
// names the file to create.
struct TSaveTarget {
    std::string path;          // the file to write: `path` itself when no link is followed
    bool throughLink = false;  // `path` is another file's name, reached through links
    std::string linkError;     // not empty when the links could not be followed (a loop)
    bool exists = false;
    bool regular = false;  // a regular file (not a folder, device or pipe)
    // The caller may not write it: access(W_OK) says no, or on Windows the read-only
    // attribute is set or a write is denied.
    bool readOnly = false;
    TFileIdentity identity;  // when it exists
    // The folder that holds `path`, when it is there.
    std::optional<TFileIdentity> folder;
};

TSaveTarget InspectSaveTarget(const std::string& path);

// Whether `checked` (what InspectSaveTarget found a moment ago) is still the target at
// its path: the same regular file (by identity), or still no file there, in the same
// folder. Asked just before a save writes, in fewer calls than the whole inspection.
bool IsStillTheTarget(const TSaveTarget& checked);

// How an atomic save failed.
enum class TSaveStep {
    Create,         // no new file can be made there (no such folder, a name the system refuses)
    FolderRefuses,  // the folder takes no new file: its permissions, a read-only disk
    Write,          // writing or closing the temporary file failed
    Replace,        // the temporary file could not take the target's place
};

struct TSaveFailure {
    TSaveStep step;
    std::string folder;  // the target's folder
    std::string reason;  // the system's words
};

// Writes `bytes` into a new file in the folder of `target.path` and renames it over
// that path, so that a failed save leaves an existing file as it was. An existing
// file's permission bits carry over to the new one, and its owner and group where the
// caller may set them (on Windows, its access rights and attributes). On Linux the new file is written unnamed where
// the file system allows it (O_TMPFILE) and named only when whole; elsewhere the temporary file never outlives a
// failure, nor a signal or console event that InstallSaveCleanup has seen to.
std::optional<TSaveFailure> ReplaceFileWhole(const TSaveTarget& target, std::string_view bytes);

// Sees to it, once at the start of a program, that a save cut off leaves no temporary
// file: a write over the file-size limit fails with its reason instead of ending the
// process (SIGXFSZ ignored), and on every signal whose default ends the process (INT,
// TERM, HUP, QUIT, USR1, USR2, ALRM, XCPU, VTALRM, PROF, PIPE; on Windows, Ctrl+C,
// Ctrl+Break and the console's closing) the temporary file is removed before the
// process ends as it would have.
void InstallSaveCleanup();

// A write past the file-size limit fails with its reason (EFBIG) instead of ending the
// process (SIGXFSZ ignored; nothing on Windows). InstallSaveCleanup does this too: a run
// that saves no file needs this alone, and so sets up no signal handler.
void IgnoreFileSizeSignal();

#ifdef _WIN32
// UTF-8 and UTF-16, for the few places outside this layer that meet the wide API.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
#endif

}  // namespace tarvik::platform
