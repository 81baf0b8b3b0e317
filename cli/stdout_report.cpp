#include "cli/stdout_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvik {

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

void TStdoutReport::Write(std::string_view bytes)
{
    if (failed_)
        return;
    wrote_ = true;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        Fail(errno);
}

bool TStdoutReport::Finish()
{
    if (failed_ || !wrote_)
        return !failed_;
    errno = 0;
    if (std::fflush(stdout) != 0) {
        Fail(errno);
        return false;
    }
    // Some file systems tell of a failed write only when the file is closed. Nothing is
    // buffered any more, so the stream's own flush at exit writes nothing.
#ifdef _WIN32
    const int closed = ::_close(::_fileno(stdout));
#else
    const int closed = ::close(::fileno(stdout));
#endif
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
