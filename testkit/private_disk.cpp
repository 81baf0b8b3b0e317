/*
 * Gives a test a tmpfs of limited size that other processes do not see. MountableRoot picks a
 * folder to work under, MountPrivateDisk moves the caller into a mount namespace of its own and
 * mounts there, and UnmountPrivateDisk takes the disk away but leaves the caller in that
 * namespace. MountHolding finds the mount under a path from the text of mountinfo. Outcomes tell a
 * system that does not allow a step from a step that went wrong.
 */
#include "testkit/private_disk.h"

#ifndef _WIN32

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tarvik::testing {

namespace fs = std::filesystem;

namespace {

// A mount point as mountinfo writes it, with its octal escapes ("\040" for a space) undone.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, and they must be octal digits, or stoi could
        // throw. "/my\040disk" becomes "/my disk"; anything else is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Whether `path` lies in `folder` or is it (both absolute, lexically normal).
bool LiesIn(const fs::path& path, const fs::path& folder)
{
    // Compares whole path elements, so "/tmpfoo" does not lie in "/tmp".
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;  // the empty last element of a folder written with a trailing "/"
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

std::string MountInfo()
{
    // Read afresh on each call, because unsharing and mounting change the list.
    std::ifstream in("/proc/self/mountinfo");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path Resolved(const fs::path& path)
{
    std::error_code ignored;
    // Mountinfo lists mount points with symbolic links followed, so a path must be resolved before
    // it is compared. The weak form accepts a tail that does not exist yet.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), ignored);
    return resolved.empty() ? path : resolved;
}

TPrivateDisk Refused(const std::string& why)
{
    return {TPrivateDisk::TOutcome::Refused, why};
}

TPrivateDisk Failed(const std::string& step)
{
    return {TPrivateDisk::TOutcome::Failed, step + ": " + std::strerror(errno)};
}

// Whether errno says the system does not allow the step here, rather than that it went wrong.
bool MachineRefuses()
{
    // Not only permissions: unshare gives ENOSPC at the limit on namespaces, and EINVAL when a
    // process with several threads asks for a user namespace.
    return errno == EPERM || errno == EACCES || errno == ENOSPC || errno == EINVAL || errno == ENOSYS;
}

}  // namespace

TMountPoint MountHolding(const fs::path& path, const std::string& mountinfo)
{
    TMountPoint holding;
    std::size_t deepest = 0;
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE ...
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        if (words.size() < 7)
            continue;
        const fs::path point = Unescaped(words[4]);
        if (!point.is_absolute() || !LiesIn(path, point))
            continue;
        const std::size_t depth = std::distance(point.begin(), point.end());
        // The deepest mount point wins: for "/tmp/x", "/tmp" with depth 2 beats "/" with depth 1.
        // At equal depth the later line wins, as a later mount covers the earlier one.
        if (depth < deepest)
            continue;
        deepest = depth;
        holding.path = point;
        holding.shared = false;
        for (std::size_t w = 6; w < words.size() && words[w] != "-"; ++w)
            if (words[w].starts_with("shared:"))
                holding.shared = true;
    }
    return holding;
}

fs::path MountableRoot()
{
    std::error_code ignored;
    const fs::path system = fs::temp_directory_path(ignored);
    const std::string mountinfo = MountInfo();
    fs::path notRoot;
    for (const fs::path& folder : {system, fs::path("/tmp"), fs::path("/var/tmp"), fs::path("/dev/shm")}) {
        if (folder.empty() || ::access(folder.c_str(), W_OK | X_OK) != 0)
            continue;
        const TMountPoint holding = MountHolding(Resolved(folder), mountinfo);
        if (holding.path.empty())
            continue;
        if (!holding.shared)
            return folder;
        // Second choice: a shared mount other than "/", which MountPrivateDisk can make private;
        // on a shared "/" it refuses.
        if (notRoot.empty() && holding.path != "/")
            notRoot = folder;
    }
    return notRoot.empty() ? system : notRoot;
}

TPrivateDisk MountPrivateDisk(const fs::path& folder, const std::string& size)
{
    fs::create_directories(folder);
    if (::geteuid() != 0) {
        // A user who is not root mounts in a user namespace of its own, as itself.
        const std::string uid = std::to_string(::geteuid());
        // Both ids are read before unshare, since in the new user namespace they show as unmapped
        // until the maps are written.
        const std::string gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return MachineRefuses() ? Refused(std::string("a user namespace is refused here: ") + std::strerror(errno))
                                    : Failed("unshare");
        // Must come before gid_map: the kernel refuses that map to an unprivileged process while
        // setgroups is allowed.
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return MachineRefuses() ? Refused(std::string("a mount namespace is refused here: ") + std::strerror(errno))
                                : Failed("unshare");
    }
    const fs::path place = Resolved(folder);
    TMountPoint holding = MountHolding(place, MountInfo());
    if (holding.path.empty())
        return Refused("no mount listed in /proc/self/mountinfo holds " + place.string() +
                       " (a chroot cannot name the mount that holds it)");
    // A mount copied into the new namespace can still be shared with the original, and a tmpfs
    // mounted below it would then appear outside too. So it is made private first, and the list is
    // read again to confirm it.
    if (holding.shared) {
        if (holding.path == "/")
            return Refused(place.string() + " lies on the shared mount \"/\", which a test never changes");
        if (::mount("none", holding.path.c_str(), nullptr, MS_PRIVATE, nullptr) != 0)
            return MachineRefuses() ? Refused("the mount " + holding.path.string() +
                                              " cannot be made private: " + std::strerror(errno))
                                    : Failed("making " + holding.path.string() + " private");
        holding = MountHolding(place, MountInfo());
        if (holding.shared)
            return Failed("the mount " + holding.path.string() + " is still shared");
    }
    if (::mount("tarvik-test", place.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
        return MachineRefuses() ? Refused(std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno))
                                : Failed("mounting a tmpfs at " + place.string());
    return {TPrivateDisk::TOutcome::Mounted, {}};
}

// MNT_DETACH takes the disk out of the tree at once, even with files still open on it. Call it
// from the namespace that MountPrivateDisk set up; the result is ignored.
void UnmountPrivateDisk(const fs::path& folder)
{
    ::umount2(Resolved(folder).c_str(), MNT_DETACH);
}

}  // namespace tarvik::testing

#endif
