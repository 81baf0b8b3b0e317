/*
 * Carries text to stdout and stderr on both platforms. Bytes for a descriptor go through one retry
 * loop, while a Windows console is fed UTF-16 in pieces through WriteConsoleW. WriteErrorLine and
 * StdoutForm choose between raw and displayable text by asking what the stream is attached to and,
 * outside Windows, what the locale variables say. Nothing is cached, so each call looks at the
 * stream again.
 */
#include "cli/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "platform/files.h"
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace tarvik::console {

namespace {

// The attribute is needed because only the non-Windows functions call this, and a Windows build
// would otherwise warn. An unset variable is passed on as empty text.
[[maybe_unused]] bool LocaleOfEnvironmentIsUtf8()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    return LocaleIsUtf8(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"));
}

#ifdef _WIN32

bool IsConsole(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, which is how a redirected stream is told from a
    // console; a process without the stream gets a null handle.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

bool WriteConsoleWhole(DWORD which, std::wstring_view text)
{
    const HANDLE console = GetStdHandle(which);
    while (!text.empty()) {
        const std::size_t piece = ConsolePieceLength(text);
        DWORD written = 0;
        // A call that succeeds but takes nothing counts as a refusal, since the loop would
        // otherwise never end.
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
    return true;
}

#endif

}  // namespace

#ifdef _WIN32

std::size_t ConsolePieceLength(std::wstring_view text)
{
    std::size_t piece = std::min(kConsolePiece, text.size());
    // With 20000 units left, the piece is 16384; if unit 16383 is a high surrogate, it shrinks to
    // 16383 and the pair opens the next piece. A piece of 1 is not shrunk, so the caller always
    // advances.
    if (piece < text.size() && piece > 1 && text[piece - 1] >= 0xD800 && text[piece - 1] < 0xDC00)
        --piece;  // a character of two units is never cut in two
    return piece;
}

#endif

bool WriteWhole(int fd, std::string_view bytes, int& error)
{
    error = 0;
    while (!bytes.empty()) {
#ifdef _WIN32
        // _write returns an int, so the cap of 1 GiB keeps the count it reports from overflowing.
        const unsigned int piece = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = ::_write(fd, bytes.data(), piece);
        if (written < 0 && errno == EINTR)
            continue;
#else
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            // The wait has no time limit; one interrupted by a signal just leads to another write
            // attempt.
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                error = errno;
                return false;
            }
            continue;  // a closed reader or an error shows in the next write
        }
#endif
        if (written <= 0) {
            error = written < 0 ? errno : 0;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

#ifdef _WIN32

void WriteErrorLine(std::string_view text)
{
    if (IsConsole(STD_ERROR_HANDLE)) {
        std::fflush(stderr);
        WriteConsoleWhole(STD_ERROR_HANDLE, platform::Utf8ToWide(MessageForDisplay(text)) + L"\r\n");
        return;
    }
    const std::string line = MessageWithControlsEscaped(text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

TReportForm StdoutForm(bool utf8Asked)
{
    if (StdoutIsWindowsConsole())
        return {true, true};
    return {utf8Asked, false};
}

bool StdoutIsWindowsConsole()
{
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool WriteToWindowsConsole(std::string_view text, int& error)
{
    error = 0;
    if (WriteConsoleWhole(STD_OUTPUT_HANDLE, platform::Utf8ToWide(text)))
        return true;
    error = EIO;
    return false;
}

#else

void WriteErrorLine(std::string_view text)
{
    std::fflush(stderr);  // what the C library holds for stderr goes first
    std::string line =
        ::isatty(2) && LocaleOfEnvironmentIsUtf8() ? MessageForDisplay(text) : MessageWithControlsEscaped(text);
    line += '\n';
    int error = 0;
    WriteWhole(2, line, error);
}

TReportForm StdoutForm(bool utf8Asked)
{
    const bool terminal = ::isatty(1) != 0;
    // For example, --utf8 into a pipe gives {true, false}, and a terminal with another character
    // set, without --utf8, gives {false, true}.
    return {utf8Asked || (terminal && LocaleOfEnvironmentIsUtf8()), terminal};
}

bool StdoutIsWindowsConsole()
{
    return false;
}

bool WriteToWindowsConsole(std::string_view, int& error)
{
    error = ENOTTY;
    return false;
}

#endif

}  // namespace tarvik::console
