#include "cli/stdout_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/console.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvik {

namespace {

int StdoutNumber()
{
#ifdef _WIN32
    return ::_fileno(stdout);
#else
    return ::fileno(stdout);
#endif
}

int CloseStdout()
{
#ifdef _WIN32
    return ::_close(StdoutNumber());
#else
    return ::close(StdoutNumber());
#endif
}

}  // namespace

bool FillClosedStandardDescriptors()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so the new descriptor takes this number; a write to it
        // fails with "Bad file descriptor".
        const int filler = ::open("/dev/null", O_RDONLY);
        if (filler < 0)
            return false;
        if (filler != fd) {
            const bool moved = ::dup2(filler, fd) == fd;
            ::close(filler);
            if (!moved)
                return false;
        }
    }
#endif
    return true;
}

TStdoutReport::TStdoutReport(TReportForm form, bool windowsConsole) : form_(form), windowsConsole_(windowsConsole) {}

void TStdoutReport::Hold(std::string_view bytes)
{
    held_.push_back(copies_.emplace_back(bytes));
}

void TStdoutReport::HoldLasting(std::string_view bytes)
{
    held_.push_back(bytes);
}

void TStdoutReport::Write(std::string_view bytes)
{
    if (failed_)
        return;
    wrote_ = true;
    // In neither form, the display is the bytes themselves: they go without a copy.
    const bool asTheyAre = !form_.utf8 && !form_.onTerminal;
    const std::string converted = asTheyAre ? std::string() : ReportForDisplay(bytes, form_);
    const std::string_view shown = asTheyAre ? bytes : std::string_view(converted);
    int error = 0;
    const bool whole = windowsConsole_ ? console::WriteToWindowsConsole(shown, error)
                                       : console::WriteWhole(StdoutNumber(), shown, error);
    if (!whole)
        Fail(error);
}

bool TStdoutReport::Finish()
{
    if (!held_.empty()) {
        for (const std::string_view bytes : held_)
            Write(bytes);
        held_.clear();
        copies_.clear();
    }
    if (failed_ || !wrote_)
        return !failed_;
    // Some file systems tell of a failed write only when the file is closed. Nothing went
    // through the C library's buffer, so its own flush at exit writes nothing.
    const int closed = CloseStdout();
    if (closed != 0)
        Fail(errno);
    return !failed_;
}

void TStdoutReport::Fail(int error)
{
    failed_ = true;
    reason_ = error != 0 ? std::strerror(error) : "the output was cut off";
}

}  // namespace tarvik
