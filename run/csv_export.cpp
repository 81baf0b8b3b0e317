#include "run/csv_export.h"

#include <algorithm>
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

// Appends text with every ";" turned into ",": what a field without "," or double quote,
// and the separators and line ends between fields, become in the CSV.
void AppendWithCommas(std::string& csv, std::string_view text)
{
    const std::size_t at = csv.size();
    csv.resize(at + text.size());
    char* const out = csv.data() + at;
    for (std::size_t k = 0; k < text.size(); ++k)
        out[k] = text[k] == ';' ? ',' : text[k];
}

bool IsLineEndAt(std::string_view text, std::size_t i)
{
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

// The next "," or double quote at or after `from`, or the text's size.
std::size_t NextToQuote(std::string_view text, std::size_t from)
{
    const auto find = [&](char c) {
        const void* hit = std::memchr(text.data() + from, c, text.size() - from);
        return hit == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    };
    return from >= text.size() ? text.size() : std::min(find(','), find('"'));
}

}  // namespace

void BuildCsv(std::string_view reportText, std::string& csv)
{
    // Fields are the texts between ";" and line ends (CR LF). Only a field that holds a
    // "," or a double quote is written differently, and such fields are rare: the text
    // between them is copied whole.
    csv.clear();
    csv.reserve(reportText.size() + 64);
    const std::string_view text = reportText;
    std::size_t copied = 0;  // text before this is in csv; it is always a field's end or 0
    for (std::size_t hit = NextToQuote(text, 0); hit < text.size(); hit = NextToQuote(text, copied)) {
        std::size_t start = hit;
        while (start > copied && text[start - 1] != ';' && !(text[start - 1] == '\n' && start >= 2 && text[start - 2] == '\r'))
            --start;
        std::size_t end = hit;
        while (end < text.size() && text[end] != ';' && !IsLineEndAt(text, end))
            ++end;
        AppendWithCommas(csv, text.substr(copied, start - copied));
        csv += '"';
        for (std::size_t k = start; k < end; ++k) {
            if (text[k] == '"')
                csv += '"';
            csv += text[k];
        }
        csv += '"';
        copied = end;
    }
    AppendWithCommas(csv, text.substr(copied));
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
