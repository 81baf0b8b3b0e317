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

// Starts `program` with `args` (no shell in between), waits for it and returns what it
// wrote. Its output goes through files in `scratch`, a folder the caller owns. `inChild`
// (POSIX only) runs in the child just before the program starts, with its stdin, stdout
// and stderr in place: to close or replace one of them, or to set a limit.
TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, const std::function<void()>& inChild = {});

// The path of a program as the running system names it: on Windows (also under Wine) a
// path that starts with "/" names a file of drive Z:, the drive Wine maps the Linux root to.
std::string HostPath(const std::string& path);

}  // namespace tarvik::testing
