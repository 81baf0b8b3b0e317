// The file layer on Windows: every path is UTF-8 inside the program and UTF-16 for the
// wide API, converted here. A path is given to the system as it is; only one too long
// for the system's usual limit is made full and given "\\?\" (the system then resolves
// the game folder's "\..\" no more, so the full path is made first).
#include <algorithm>
#include <random>

#include <windows.h>

#include "platform/files.h"
#include "platform/names.h"

namespace tarvik::platform {

namespace {

std::string SystemReason(DWORD code)
{
    wchar_t* message = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string reason = length > 0 ? WideToUtf8(std::wstring_view(message, length)) : std::string();
    if (message != nullptr)
        LocalFree(message);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

TFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The folder of a path with its separator (or drive) kept: "C:\Game\x.csv" gives
// "C:\Game\", "C:x.csv" gives "C:", a bare name nothing.
std::wstring FolderWithSeparator(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(L"\\/:");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

// Whether the last part of a path is a name that Windows keeps for a device.
bool NamesDevice(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(L"\\/:");
    return IsDeviceName(std::wstring_view(path).substr(last == std::wstring::npos ? 0 : last + 1));
}

// `utf8` as the wide API takes it: as it is, unless it is too long for the usual limit
// (a folder's path must leave room for a name of 8.3 characters); then made full, and
// given "\\?\" (or "\\?\UNC\" for a share).
std::wstring SystemPath(std::string_view utf8)
{
    std::wstring wide = Utf8ToWide(utf8);
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return wide;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The path that GetFinalPathNameByHandleW gives, without the "\\?\" it puts before it.
std::wstring FinalPathOf(HANDLE file)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length + 1);
    }
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}

// The temporary file of the save under way, for the console control handler: its path
// in room taken before any event can come, guarded by a lock that the handler takes and
// keeps, so that no new temporary file appears while the process ends.
wchar_t gTemporary[32768];
bool gTemporaryLive = false;
SRWLOCK gTemporaryLock = SRWLOCK_INIT;

BOOL WINAPI RemoveTemporaryOnEvent(DWORD)
{
    AcquireSRWLockExclusive(&gTemporaryLock);
    if (gTemporaryLive)
        DeleteFileW(gTemporary);  // opened with FILE_SHARE_DELETE: it goes when the process closes it
    gTemporaryLive = false;
    // FALSE: the system's own handler then ends the process as it would have.
    return FALSE;
}

class TTemporaryLock {
public:
    TTemporaryLock() { AcquireSRWLockExclusive(&gTemporaryLock); }
    ~TTemporaryLock() { ReleaseSRWLockExclusive(&gTemporaryLock); }
    TTemporaryLock(const TTemporaryLock&) = delete;
    TTemporaryLock& operator=(const TTemporaryLock&) = delete;
};

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string WideToUtf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

TReadFailure::TReadFailure(std::string path, std::string what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)), what_(std::move(what))
{
}

TReadFile::TReadFile(const std::string& path) : path_(path)
{
    const std::wstring wide = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail("is a folder, not a file");
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("cannot be opened: " + SystemReason(GetLastError()));
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (GetFileType(file) != FILE_TYPE_DISK)
        Fail("is not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        Fail("cannot be read: " + SystemReason(GetLastError()));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail("is a folder, not a file");
    size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    identity_ = IdentityOf(info);
}

TReadFile::~TReadFile()
{
    if (handle_ != reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))
        CloseHandle(AsHandle(handle_));
}

std::size_t TReadFile::ReadInto(std::span<std::uint8_t> out)
{
    std::size_t total = 0;
    while (total < out.size()) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(out.size() - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), out.data() + total, ask, &got, nullptr))
            Fail("cannot be read: " + SystemReason(GetLastError()));
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void TReadFile::Fail(const std::string& what) const
{
    throw TReadFailure(path_, what);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a path leads to, links followed; a folder is opened only with backup semantics.
TPathFacts FactsOfWide(const std::wstring& wide)
{
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known)
        return {};
    return {true, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, IdentityOf(info)};
}

}  // namespace

TMountTable TMountTable::Read()
{
    return {};
}

TFolderListing::TFolderListing(const std::string& folder)
{
    Open(folder, nullptr);
}

TFolderListing::TFolderListing(const std::string& folder, const TMountTable& mounts)
{
    Open(folder, &mounts);
}

TFolderListing::TFolderListing(const TFolderListing& parent, const TMountTable& mounts)
{
    const bool separated =
        !parent.folder_.empty() && (IsSeparator(parent.folder_.back()) || parent.folder_.back() == ':');
    Open(parent.folder_ + (separated ? "" : "\\") + parent.lastName_, &mounts);
}

void TFolderListing::Open(const std::string& folder, const TMountTable*)
{
    folder_ = folder.empty() ? std::string(".") : folder;
    std::wstring pattern = SystemPath(folder.empty() ? std::string(".") : folder);
    if (!IsSeparator(pattern.back()) && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        missing_ = code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND || code == ERROR_DIRECTORY ||
                   code == ERROR_INVALID_NAME;
        if (!missing_)
            failure_ = SystemReason(code);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(find);
    pending_ = entry.cFileName;
}

TFolderListing::~TFolderListing()
{
    if (handle_ != 0)
        FindClose(AsHandle(handle_));
}

bool TFolderListing::Next(std::string& name)
{
    if (handle_ == 0)
        return false;
    for (;;) {
        if (!first_) {
            WIN32_FIND_DATAW entry{};
            if (!FindNextFileW(AsHandle(handle_), &entry)) {
                const DWORD code = GetLastError();
                if (code != ERROR_NO_MORE_FILES)
                    failure_ = SystemReason(code);
                return false;
            }
            pending_ = entry.cFileName;
        }
        first_ = false;
        if (pending_ != L"." && pending_ != L"..") {
            name = WideToUtf8(pending_);
            lastName_ = name;
            return true;
        }
    }
}

TPathFacts TFolderListing::LastFacts()
{
    if (handle_ == 0 || lastName_.empty())
        return {};
    std::string path = folder_;
    if (path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    path += lastName_;
    return FactsOfWide(SystemPath(path));
}

bool TFolderListing::LastIs(const TFileIdentity& identity)
{
    // A listing here tells no file index: each entry is examined.
    const TPathFacts facts = LastFacts();
    return facts.exists && facts.identity == identity;
}

TPathFacts ExaminePath(const std::string& path)
{
    return FactsOfWide(SystemPath(path.empty() ? std::string(".") : path));
}

bool NamesAreCaseSensitive()
{
    return false;
}

std::vector<std::string> SpellingsOfGameName(std::string_view name)
{
    // Code page 1252 whatever the system's ANSI code page, and without
    // MB_ERR_INVALID_CHARS, so that every byte has its character.
    if (name.empty())
        return {std::string()};
    const int length = MultiByteToWideChar(1252, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(1252, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return {WideToUtf8(wide)};
}

std::string AbsolutePath(const std::string& path, std::string* whyNot)
{
    if (path.empty())
        return path;
    const std::wstring wide = Utf8ToWide(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            if (whyNot != nullptr)
                *whyNot = SystemReason(GetLastError());
            return path;
        }
        if (length < full.size()) {
            full.resize(length);
            return WideToUtf8(full);
        }
        full.resize(length);
    }
}

TSaveTarget InspectSaveTarget(const std::string& path)
{
    TSaveTarget target;
    target.path = path;
    std::wstring wide = SystemPath(path);
    if (NamesDevice(wide)) {
        target.exists = true;
        return target;
    }
    const auto findFolder = [&] {
        const std::wstring folder = FolderWithSeparator(wide);
        if (const TPathFacts facts = FactsOfWide(folder.empty() ? std::wstring(L".") : folder); facts.exists)
            target.folder = facts.identity;
    };
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        findFolder();
        return target;
    }
    // The file that the path finally leads to is the one to replace: through a link, and
    // under Wine also through a link of the system below it, which Wine follows without
    // showing it as one.
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const HANDLE followed = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring final;
    DWORD code = GetLastError();
    if (followed != INVALID_HANDLE_VALUE) {
        final = FinalPathOf(followed);
        code = GetLastError();
        CloseHandle(followed);
    }
    if (link && final.empty()) {
        target.linkError = SystemReason(code);
        return target;
    }
    // Another spelling of the same name (case, a short name) is no link.
    if (!final.empty() && (link || !EqualIgnoringAsciiCase(final, std::wstring_view(wide).substr(
                                                                      wide.starts_with(L"\\\\?\\") ? 4 : 0)))) {
        target.path = WideToUtf8(final);
        wide = SystemPath(target.path);
        target.throughLink = true;
    }
    findFolder();
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    target.exists = true;
    if (file == INVALID_HANDLE_VALUE) {
        // Held open by another program, say: its attributes still tell what it is.
        target.regular = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        target.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        return target;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)) {
        target.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        target.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        target.identity = IdentityOf(info);
    }
    CloseHandle(file);
    if (target.regular && !target.readOnly) {
        // A write that the file's rights deny (another program holding it open is no
        // such denial: the save itself then says so).
        const HANDLE write =
            CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (write == INVALID_HANDLE_VALUE)
            target.readOnly = GetLastError() == ERROR_ACCESS_DENIED;
        else
            CloseHandle(write);
    }
    return target;
}

bool IsStillTheTarget(const TSaveTarget& checked)
{
    const TSaveTarget now = InspectSaveTarget(checked.path);
    return checked.linkError.empty() && now.linkError.empty() && now.exists == checked.exists &&
           (!now.exists || (now.regular && checked.regular && now.identity == checked.identity)) &&
           now.folder == checked.folder;
}

std::optional<TSaveFailure> ReplaceFileWhole(const TSaveTarget& target, std::string_view bytes)
{
    const std::wstring wide = SystemPath(target.path);
    const std::wstring shown = FolderWithSeparator(Utf8ToWide(target.path));
    const std::string folder = WideToUtf8(shown);
    const auto failure = [&](TSaveStep step, DWORD code) {
        return TSaveFailure{step, folder.empty() ? std::string(".") : folder, SystemReason(code)};
    };
    std::random_device seed;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    {
        const TTemporaryLock lock;
        for (int attempt = 0; attempt < 32 && file == INVALID_HANDLE_VALUE; ++attempt) {
            // Made long-path-safe by itself, so that its longer name never fails a target.
            temporary = SystemPath(folder + "~tarvik-" + std::to_string(seed()) + ".tmp");
            file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            const bool refused =
                code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT || code == ERROR_NETWORK_ACCESS_DENIED;
            return failure(refused ? TSaveStep::FolderRefuses : TSaveStep::Create, code);
        }
        if (temporary.size() < sizeof gTemporary / sizeof gTemporary[0]) {
            temporary.copy(gTemporary, temporary.size());
            gTemporary[temporary.size()] = L'\0';
            gTemporaryLive = true;
        }
    }
    const auto discard = [&] {
        const TTemporaryLock lock;
        DeleteFileW(temporary.c_str());
        gTemporaryLive = false;
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD got = 0;
        if (!WriteFile(file, bytes.data() + written, ask, &got, nullptr) || got == 0) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            discard();
            return failure(TSaveStep::Write, code);
        }
        written += got;
    }
    if (!CloseHandle(file)) {
        const DWORD code = GetLastError();
        discard();
        return failure(TSaveStep::Write, code);
    }
    // As on other systems, no flush to the disk: the move replaces the old file whole.
    // An existing file is replaced so that the new one keeps its access rights and
    // attributes (ReplaceFileW); where that cannot be, it is moved over it.
    const TTemporaryLock lock;
    if (target.exists &&
        ReplaceFileW(wide.c_str(), temporary.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
        gTemporaryLive = false;
        return std::nullopt;
    }
    if (!MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        gTemporaryLive = false;
        return failure(TSaveStep::Replace, code);
    }
    gTemporaryLive = false;
    return std::nullopt;
}

void InstallSaveCleanup()
{
    SetConsoleCtrlHandler(RemoveTemporaryOnEvent, TRUE);
}

void IgnoreFileSizeSignal() {}

}  // namespace tarvik::platform
