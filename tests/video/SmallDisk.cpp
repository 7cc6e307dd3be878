// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SmallDisk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Forks a child that enters its own mount namespace, mounts a size-limited tmpfs there and runs
// the caller's body, while the parent waits and turns the exit status into the result. A finished
// body ends in 0, a refused namespace or mount in this value, and any other code or a signal
// counts as Failed, so a body must not exit with 77 itself.
constexpr int UnavailableExit = 77;

bool WriteText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// A mount namespace of the child's own: directly as root, else as root of a user namespace.
bool EnterMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    // Read before the unshare: in a new user namespace without a mapping, getuid and getgid return
    // the overflow ids.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // An unprivileged process may write gid_map only once setgroups is denied.
    WriteText("/proc/self/setgroups", "deny");
    return WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

} // namespace

SmallDiskRun RunOnSmallDisk(const std::string& mountPoint, long bytes, const std::function<void()>& body) {
    // Output still buffered here would be copied into the child and printed a second time by its
    // own flush.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return SmallDiskRun::Unavailable;
    if (child == 0) {
        // Nothing mounted here may reach the parent's view of the file system.
        if (!EnterMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                  ("size=" + std::to_string(bytes)).c_str()) != 0)
            _exit(UnavailableExit);
        body();
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent, and stdio's
        // flush with them, hence the explicit one before.
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == UnavailableExit) return SmallDiskRun::Unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SmallDiskRun::Ran : SmallDiskRun::Failed;
}
