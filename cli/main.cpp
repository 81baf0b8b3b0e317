// tarvik-report: the report run without a window. The report's bytes go to stdout, the
// messages to stderr; --csv answers the export's question with Yes and that file. The
// command itself is the library tarvik_cli (cli/report_main.h); here is only its entry.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/exit_status.h"
#include "cli/no_memory.h"
#include "cli/report_main.h"
#include "platform/files.h"

#ifdef _WIN32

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
        std::fputs(tarvik::cli::kNotEnoughMemoryLine, stderr);
        return tarvik::cli::kExitFailed;
    }
    return tarvik::cli::ReportMain(argc, pointers.data());
}

#else

int main(int argc, char** argv)
{
    return tarvik::cli::ReportMain(argc, argv);
}

#endif
