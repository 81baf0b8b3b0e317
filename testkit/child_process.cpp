/*
 * Runs a program as a child with its output sent to files, and prepares the folder, program copy
 * and user for a child without privileges. On POSIX, RunChild forks, and the child sets up its
 * streams, runs the caller's step and calls exec; a failure on that way goes through
 * ChildStepFailed into a pipe whose write end is kept in gChildReport. The parent reads that pipe
 * to its end before it waits, so it can tell a program that never started from one that failed. On
 * Windows one CreateProcessA call does the work, and set-up steps are refused.
 */
#include "testkit/child_process.h"

#include "testkit/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace tarvik::testing {

namespace {

#ifdef _WIN32

// One argument quoted the way the C runtime's command-line parser splits it back.
void AppendQuoted(std::string& line, const std::string& arg)
{
    // The quotes are put on even when not needed, so an empty argument survives as "".
    line += '"';
    // Backslashes are held back until the next character is known, since they are special only
    // before a quote.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote: one backslash
        // and a quote become three backslashes and a quote. Before other characters they stay as
        // they are.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

HANDLE InheritableFile(const std::filesystem::path& path)
{
    // TRUE makes the handle inheritable, without which the child could not use it as stdout or
    // stderr. The caller closes it.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path.string());
    return file;
}

#else

// The write end of the pipe through which a child tells why it could not start (closed
// by a successful exec).
int gChildReport = -1;

// Whether every user may enter `folder` and each folder above it, and run a program in it.
bool OthersMayRunIn(const std::filesystem::path& folder)
{
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0 || (volume.f_flag & ST_NOEXEC) != 0)
        return false;
    // Made absolute so that climbing by parent_path ends at the root, which is itself checked
    // before the answer is yes. A folder below one of mode 0700 fails, however open it is itself.
    for (std::filesystem::path at = std::filesystem::absolute(folder);; at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0)
            return false;
        if (at == at.root_path())
            return true;
    }
}

#endif

}  // namespace

// Ends with _exit, not exit, so that the exit handlers and unwritten stdio buffers copied from the
// parent by fork are not run or flushed a second time.
[[noreturn]] void ChildStepFailed(const char* step)
{
#ifdef _WIN32
    (void)step;
    std::abort();
#else
    // Saved first, as the calls below may change errno.
    const int code = errno;
    char report[256];
    const int length = std::snprintf(report, sizeof report, "%s: %s", step, std::strerror(code));
    if (gChildReport >= 0 && length > 0 && ::write(gChildReport, report, static_cast<std::size_t>(length)) < 0) {
        // Nothing more can be told.
    }
    ::_exit(127);
#endif
}

std::filesystem::path UnprivilegedRoot()
{
#ifdef _WIN32
    return std::filesystem::temp_directory_path();
#else
    std::vector<std::filesystem::path> candidates = {std::filesystem::temp_directory_path(), "/tmp", "/var/tmp",
                                                     "/dev/shm"};
    // The order is the preference: the system's temporary folder wins whenever it passes.
    for (const std::filesystem::path& folder : candidates)
        if (OthersMayRunIn(folder))
            return folder;
    throw std::runtime_error("no folder that every user may enter and run a program in (" +
                             candidates.front().string() + ", /tmp, /var/tmp, /dev/shm)");
#endif
}

std::string ProgramCopyIn(const std::string& program, const std::filesystem::path& folder)
{
    const std::filesystem::path copy = folder / std::filesystem::path(program).filename();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    // Sets mode 0755 outright, so neither the original's mode nor the umask keeps another user
    // from running the copy.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    return copy.string();
}

TCaseRoom::TCaseRoom(const std::string& tag, const std::string& program, bool unprivileged,
                     const std::filesystem::path& root)
    : scratch_(tag, root.empty() ? UnprivilegedRoot() : root), unprivileged_(unprivileged)
{
    if (unprivileged) {
        std::filesystem::create_directories(scratch_.Path() / "bin");
        program_ = ProgramCopyIn(program, scratch_.Path() / "bin");
        // Stays empty when there is no such user, which is what Ready() looks at.
        asUser_ = AsUnprivilegedUser();
    } else {
        program_ = HostPath(program);
    }
}

std::string WhyNoPseudoTerminal()
{
#ifdef _WIN32
    return "Windows has no pseudo-terminals";
#else
    // Goes all the way to opening the other end, since the master may open where that one does
    // not. O_NOCTTY keeps the terminal from becoming the caller's controlling one.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return std::string("no pseudo-terminal can be opened here: ") + std::strerror(errno);
    std::string why;
    const char* name = ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    const int terminal = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY);
    if (terminal < 0)
        why = std::string("a pseudo-terminal's other end cannot be opened here: ") + std::strerror(errno);
    else
        ::close(terminal);
    ::close(master);
    return why;
#endif
}

std::string HostPath(const std::string& path)
{
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') {
        // For example, /opt/app/run becomes Z:\opt\app\run.
        std::string windows = "Z:" + path;
        for (char& c : windows)
            if (c == '/')
                c = '\\';
        return windows;
    }
#endif
    return path;
}

std::function<void()> AsUnprivilegedUser()
{
#ifdef _WIN32
    return {};
#else
    // Already unprivileged, so nothing is to be done. The step is a function that does nothing,
    // not an empty one, because empty means that no such user can be had.
    if (::geteuid() != 0)
        return [] {};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return {};
    // The ids are copied because a later user lookup may overwrite the record that nobody points
    // to.
    return [uid = nobody->pw_uid, gid = nobody->pw_gid] {
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ChildStepFailed("becoming the user nobody");
    };
#endif
}

TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& scratch, const std::function<void()>& inChild)
{
    const std::filesystem::path outPath = scratch / "child.out";
    const std::filesystem::path errPath = scratch / "child.err";
    TChildResult result;
#ifdef _WIN32
    if (inChild)
        throw std::logic_error("a child's set-up runs on POSIX systems only");
    std::string line;
    AppendQuoted(line, program);
    for (const std::string& arg : args) {
        line += ' ';
        AppendQuoted(line, arg);
    }
    HANDLE out = InheritableFile(outPath);
    HANDLE err = InheritableFile(errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // TRUE lets the child inherit the two file handles.
    const BOOL started =
        CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        throw std::runtime_error("cannot start " + program + " (error " + std::to_string(GetLastError()) + ")");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Codes above INT_MAX turn negative: 0xC0000005, an access violation, comes out as
    // -1073741819.
    result.exitCode = static_cast<int>(code);
#else
    // Built before the fork; the pointers stay valid because program and args outlive the call.
    // exec does not write to the strings, so the const_cast does no harm.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The child writes why it could not start into this pipe; exec closes it.
    int report[2];
    // With O_CLOEXEC a successful exec closes the child's write end, and the parent reads end of
    // file. Without it the read would last as long as the program keeps that end open.
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(report[0]);
        gChildReport = report[1];
        // Opened before inChild runs, so a child that then drops to another user needs no write
        // access to the scratch folder.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
            ChildStepFailed("setting up stdin, stdout and stderr");
        // A descriptor of 2 or below is a standard stream by now and must stay open.
        for (const int fd : {out, err, none})
            if (fd > 2)
                ::close(fd);
        if (inChild)
            inChild();
        ::execv(program.c_str(), argv.data());
        // Reached only when exec failed, as it does not return otherwise.
        ChildStepFailed(("starting " + program).c_str());
    }
    ::close(report[1]);
    std::string why;
    char buffer[256];
    // Ends when no write end is left, which is why the parent closes its own first. An empty `why`
    // then means that exec succeeded or that the child ended without a report.
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        why.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    // A signal may interrupt the wait, which is then repeated. The child is reaped before a failed
    // start is thrown, so no zombie stays behind.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + program);
    // The report decides, not exit code 127, which a program may return itself.
    if (!why.empty())
        throw std::runtime_error("the child could not start: " + why);
    // A death by signal is told as shells do: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    // Read only after the child has ended. As the output goes to files, a child that writes a lot
    // cannot block on a full pipe while the parent waits.
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}

}  // namespace tarvik::testing
