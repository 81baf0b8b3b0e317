// Runs a program as a child process with its standard output and error captured, for
// the tests that drive the built tarvik-report.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace tarvik::testing {

struct TChildResult {
    int exitCode = -1;
    std::string out;  // the exact bytes written to stdout
    std::string err;  // the exact bytes written to stderr
};

// A step for RunChild's `inChild` that makes the child run unprivileged: where the tests
// run as root on a POSIX system, as the user "nobody", for whom file permissions hold as
// they do for a player. Empty where that cannot be (Windows, or no such user).
std::function<void()> AsUnprivilegedUser();

// A folder under which an unprivileged child may enter every folder and run a program:
// the system's temporary folder, or where that is closed to others or mounted noexec,
// /var/tmp or /dev/shm. Throws when none is.
std::filesystem::path UnprivilegedRoot();

// `program` copied into `folder` (which such a child may reach), for a child that may
// not reach the build's own folder (a clone under /root, say). Returns the copy's path.
std::string ProgramCopyIn(const std::string& program, const std::filesystem::path& folder);

// Where a case that may run unprivileged runs: a scratch folder tagged `tag` under
// `root` (UnprivilegedRoot() when empty); the program to start, a copy in the folder's "bin" for an
// unprivileged case (else `program` on the host's path); and the step that drops to the
// user, empty for a privileged case and where there is no such user (Ready() is then
// false).
class TCaseRoom {
public:
    TCaseRoom(const std::string& tag, const std::string& program, bool unprivileged,
              const std::filesystem::path& root = {});

    const std::filesystem::path& Path() const { return scratch_.Path(); }
    const std::string& Program() const { return program_; }
    const std::function<void()>& AsUser() const { return asUser_; }
    bool Ready() const { return !unprivileged_ || asUser_ != nullptr; }

private:
    TScratchFolder scratch_;
    bool unprivileged_;
    std::string program_;
    std::function<void()> asUser_;
};

// In a child, before its program starts: ends it at once, telling RunChild that `step`
// failed with errno, so that RunChild's caller learns why.
[[noreturn]] void ChildStepFailed(const char* step);

// Starts `program` with `args` (no shell in between), waits for it and returns what it
// wrote. Its output goes through files in `scratch`, a folder the caller owns. `inChild`
// (POSIX only) runs in the child just before the program starts, with its stdin, stdout
// and stderr in place: to close or replace one of them, or to set a limit. Throws, saying
// why, when the program could not be started (a step or exec failed).
TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, const std::function<void()>& inChild = {});

// Why this machine gives no pseudo-terminal (a chroot without /dev/pts, say), empty when
// one can be opened: a case that runs a program on a terminal is skipped with it.
std::string WhyNoPseudoTerminal();

// The path of a program as the running system names it: on Windows (also under Wine) a
// path that starts with "/" names a file of drive Z:, the drive Wine maps the Linux root to.
std::string HostPath(const std::string& path);

}  // namespace tarvik::testing
