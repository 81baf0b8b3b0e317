// Runs a program as a child process with its standard output and error captured, for
// the tests that drive the built tarvik-report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::testing {

struct TChildResult {
    int exitCode = -1;
    std::string out;  // the exact bytes written to stdout
    std::string err;  // the exact bytes written to stderr
};

// Who a child runs as. Unprivileged: where the tests run as root on a POSIX system, the
// user "nobody", for whom file permissions hold as they do for a player.
enum class TChildUser { Same, Unprivileged };

// Whether a child can run unprivileged here (a POSIX system, and "nobody" known to it).
bool CanRunUnprivileged();

// Starts `program` with `args` (no shell in between), waits for it and returns what it
// wrote. Its output goes through files in `scratch`, a folder the caller owns.
TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, TChildUser user = TChildUser::Same);

// The lines of `text`, cut at LF with a CR before it dropped.
std::vector<std::string> SplitLines(const std::string& text);

// The path of a program as the running system names it: on Windows (also under Wine) a
// path that starts with "/" names a file of drive Z:, the drive Wine maps the Linux root to.
std::string HostPath(const std::string& path);

}  // namespace tarvik::testing
