#include "run/csv_export.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "gamefiles/paths.h"
#include "gamefiles/run_error.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace {

// The bytes at which the CSV text differs from the report: separators, line ends and
// the characters that make a field quoted.
constexpr std::array<bool, 256> kCsvSpecial = [] {
    std::array<bool, 256> special{};
    special[static_cast<unsigned char>(';')] = true;
    special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>(',')] = true;
    special[static_cast<unsigned char>('"')] = true;
    return special;
}();

}  // namespace

void BuildCsv(std::string_view reportText, std::string& csv)
{
    csv.clear();
    csv.reserve(reportText.size() + 64);
    const char* const text = reportText.data();
    const std::size_t size = reportText.size();
    std::size_t fieldStart = 0;
    bool quoted = false;  // the field holds a "," or a double quote
    const auto putField = [&](std::size_t end) {
        if (!quoted) {
            csv.append(text + fieldStart, end - fieldStart);
            return;
        }
        csv += '"';
        for (std::size_t k = fieldStart; k < end; ++k) {
            if (text[k] == '"')
                csv += '"';
            csv += text[k];
        }
        csv += '"';
    };
    // One pass: plain bytes are skipped and copied a field at a time.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (!kCsvSpecial[static_cast<unsigned char>(c)])
            continue;
        if (c == ';') {
            putField(i);
            csv += ',';
            fieldStart = i + 1;
            quoted = false;
        } else if (c == '\r') {
            if (i + 1 < size && text[i + 1] == '\n') {
                putField(i);
                csv += "\r\n";
                fieldStart = i + 2;
                quoted = false;
                ++i;
            }
        } else {
            quoted = true;
        }
    }
    putField(size);
}

namespace {

[[noreturn]] void SaveFailed(const std::string& path, const std::string& reason)
{
    throw TRunError(path, "", reason);
}

std::string SystemReason()
{
    return std::strerror(errno);
}

}  // namespace

#ifdef _WIN32

void SaveFileAtomically(const std::string& path, std::string_view bytes)
{
    // The same refusals as on other systems, before anything is written.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        SaveFailed(path, "is a folder");
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SaveFailed(path, "is read-only");
    const std::string folder = FolderOf(path);
    std::string prefix = folder.empty() ? std::string() : folder;
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':')
        prefix += '\\';
    std::random_device seed;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = prefix + "~tarvik-" + std::to_string(seed()) + ".tmp";
        fd = _open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        SaveFailed(path, "cannot be created: " + SystemReason());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
        const int got = _write(fd, bytes.data() + written, static_cast<unsigned>(chunk));
        if (got <= 0) {
            const std::string reason = SystemReason();
            _close(fd);
            _unlink(temp.c_str());
            SaveFailed(path, "cannot be written: " + reason);
        }
        written += static_cast<std::size_t>(got);
    }
    if (_close(fd) != 0) {
        const std::string reason = SystemReason();
        _unlink(temp.c_str());
        SaveFailed(path, "cannot be written: " + reason);
    }
    // As on other systems, no flush to the disk: the move replaces the old file whole.
    if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD code = GetLastError();
        _unlink(temp.c_str());
        char message[512] = {0};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                       sizeof message, nullptr);
        std::string reason(message);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
            reason.pop_back();
        SaveFailed(path, "cannot be replaced: " + reason);
    }
}

#else

void SaveFileAtomically(const std::string& path, std::string_view bytes)
{
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        SaveFailed(path, "is a folder");
    if (exists && (existing.st_mode & 0222) == 0)
        SaveFailed(path, "is read-only");
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::string folder = FolderOf(path);
    std::string temp = folder.empty() ? std::string() : folder == "/" ? folder : folder + "/";
    temp += ".tarvik-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        SaveFailed(path, "cannot be created: " + SystemReason());
    const auto abandon = [&](const std::string& what) {
        const std::string reason = SystemReason();
        ::close(fd);
        ::unlink(temp.c_str());
        SaveFailed(path, what + reason);
    };
    if (::fchmod(fd, mode) != 0)
        abandon("cannot be created: ");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            abandon("cannot be written: ");
        written += static_cast<std::size_t>(got);
    }
    if (::close(fd) != 0) {
        const std::string reason = SystemReason();
        ::unlink(temp.c_str());
        SaveFailed(path, "cannot be written: " + reason);
    }
    // No flush to the disk before the rename: the rename alone makes the new file
    // replace the old one whole, and waiting for the disk (many milliseconds on an old
    // laptop's drive) would cost more than reading every game file.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = SystemReason();
        ::unlink(temp.c_str());
        SaveFailed(path, "cannot be replaced: " + reason);
    }
}

#endif

}  // namespace tarvik
