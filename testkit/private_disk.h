// A small file system of a test's own (a full disk, a folder of devices), mounted where
// only the test's process and its children see it and where no mount can reach the
// machine: the mount point that holds it is made private first, a mount is never made
// under a shared one, and "/" is never changed. Where the machine refuses what that
// takes (a user namespace inside a chroot, a mount point a chroot cannot name), the
// case is to be skipped with the reason given. POSIX only.
#pragma once

#include <filesystem>
#include <string>

namespace tarvik::testing {

// A mount as /proc/self/mountinfo lists it.
struct TMountPoint {
    std::filesystem::path path;
    bool shared = false;  // in a peer group: a mount under it would be seen outside
};

// The mount that holds `path` (an absolute path, links resolved) among the `mountinfo`
// text's lines: the deepest mount point above it, the last mounted there. Empty when no
// line names one (a chroot that cannot name the mount holding its root).
TMountPoint MountHolding(const std::filesystem::path& path, const std::string& mountinfo);

// A folder for a case that mounts: the first of the temporary folders (the system's,
// /tmp, /var/tmp, /dev/shm) that the caller may write and whose mount is not shared, or
// failing that is not "/"; the system's temporary folder when none is.
std::filesystem::path MountableRoot();

struct TPrivateDisk {
    enum class TOutcome { Mounted, Refused, Failed };
    TOutcome outcome = TOutcome::Failed;
    std::string why;  // Refused: what the machine refuses; Failed: what went wrong
};

// Moves the calling process into a mount namespace of its own (inside a user namespace of
// its own for a user who is not root) and mounts a tmpfs of `size` ("64k") at `folder`,
// which it creates.
TPrivateDisk MountPrivateDisk(const std::filesystem::path& folder, const std::string& size);

// Undoes MountPrivateDisk's mount, lazily.
void UnmountPrivateDisk(const std::filesystem::path& folder);

}  // namespace tarvik::testing
