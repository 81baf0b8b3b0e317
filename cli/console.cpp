#include "cli/console.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/files.h"
#include "platform/utf8.h"
#endif

#ifdef _WIN32

namespace {

// A cause as the console shows it: paths are UTF-8, while a name quoted from a game
// file keeps its Windows-1252 bytes, which are no UTF-8; each byte of those shows the
// character code page 1252 gives it.
std::wstring ForConsole(std::string_view text)
{
    std::wstring wide;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && tarvik::platform::Utf8SequenceAt(text.substr(end)) > 0)
            end += tarvik::platform::Utf8SequenceAt(text.substr(end));
        wide += tarvik::platform::Utf8ToWide(text.substr(at, end - at));
        if (end < text.size()) {
            wchar_t c = 0;
            MultiByteToWideChar(1252, 0, text.data() + end, 1, &c, 1);
            wide += c;
            ++end;
        }
        at = end;
    }
    return wide;
}

}  // namespace

void tarvik::console::WriteErrorLine(std::string_view text)
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error != INVALID_HANDLE_VALUE && error != nullptr && GetConsoleMode(error, &mode)) {
        std::fflush(stderr);
        const std::wstring line = ForConsole(text) + L"\r\n";
        DWORD written = 0;
        WriteConsoleW(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int wmain(int argc, wchar_t** argv)
{
    // The report's bytes go to stdout as they are: no CR put before each LF. A process
    // started without stdout has none to set.
    if (_fileno(stdout) >= 0)
        _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> arguments;
    std::vector<char*> pointers;
    try {
        for (int i = 0; i < argc; ++i)
            arguments.push_back(tarvik::platform::WideToUtf8(argv[i]));
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
    } catch (const std::exception&) {
        std::fputs("tarvik-report: not enough memory\n", stderr);
        return 1;
    }
    return ReportMain(argc, pointers.data());
}

#else

void tarvik::console::WriteErrorLine(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int main(int argc, char** argv)
{
    return ReportMain(argc, argv);
}

#endif
