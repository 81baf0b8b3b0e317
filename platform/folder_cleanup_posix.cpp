// The folder removed on a signal: the handler uses only calls that are safe in a signal
// handler (open, getdents64, unlinkat, rmdir, raise), on a path copied beforehand.
#include "platform/folder_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvik::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

char gFolder[PATH_MAX];
std::atomic<bool> gFolderLive{false};
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount];

// getdents64's record: inode (8 bytes), offset (8), the record's length (2), the type (1),
// then the name and its NUL.
constexpr std::size_t kRecordLengthAt = 16;
constexpr std::size_t kNameAt = 19;

void RemoveFolder()
{
    const int fd = ::open(gFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (long at = 0; at + static_cast<long>(kNameAt) < got;) {
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + kRecordLengthAt, sizeof length);
                const char* name = buffer + at + kNameAt;
                const bool dots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
                if (!dots)
                    ::unlinkat(fd, name, 0);
                if (length == 0)
                    break;
                at += length;
            }
        }
        ::close(fd);
    }
    ::rmdir(gFolder);
}

extern "C" void RemoveFolderAndEnd(int signal)
{
    if (gFolderLive.load())
        RemoveFolder();
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction& previous = gPrevious[i];
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
            previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);  // it ends the process itself
            return;
        }
    }
    // SA_RESETHAND has put back the default action: the signal raised again (blocked
    // until this handler returns) ends the process as it would have.
    ::raise(signal);
}

}  // namespace

TFolderRemovedOnSignals::TFolderRemovedOnSignals(const std::string& folder)
{
    if (folder.empty() || folder.size() >= sizeof gFolder)
        return;
    std::memcpy(gFolder, folder.c_str(), folder.size() + 1);
    gFolderLive.store(true);
    struct sigaction action {};
    action.sa_handler = RemoveFolderAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        gInstalled[i] = false;
        if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0 || gPrevious[i].sa_handler == SIG_IGN)
            continue;
        gInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TFolderRemovedOnSignals::~TFolderRemovedOnSignals()
{
    gFolderLive.store(false);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (gInstalled[i])
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

}  // namespace tarvik::platform
