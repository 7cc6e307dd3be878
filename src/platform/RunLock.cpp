// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunLock.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirUPtr = std::unique_ptr<DIR, DirCloser>;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names in a folder, read before anything in it is removed.
std::vector<std::string> NamesIn(int folderFd) {
    std::vector<std::string> names;
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return names;
    DirUPtr dir(fdopendir(listFd));
    if (!dir) {
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

int OpenLeftover(int folderFd, const std::string& name) {
    // Read and write where that works: over NFS an exclusive lock needs a descriptor that writes.
    constexpr int Flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = openat(folderFd, name.c_str(), O_RDWR | Flags);
    if (fd < 0) fd = openat(folderFd, name.c_str(), O_RDONLY | Flags);
    return fd;
}

} // namespace

// A run's folder holds files only (the temporary bitmap); a folder inside it is not ours to judge.
void RemoveFolderOfFiles(int parentFd, const std::string& name, int folderFd) {
    for (const std::string& inside : NamesIn(folderFd))
        unlinkat(folderFd, inside.c_str(), 0);
    unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

bool HoldWhileRunning(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return true;
    }
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void RemoveLeftovers(const std::string& folder, std::string_view prefix) {
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    const UniqueFd folderHeld(folderFd);
    for (const std::string& name : NamesIn(folderFd)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // Nothing but a file or a folder is opened: opening a device may already do something.
        struct stat seen {};
        if (fstatat(folderFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(seen.st_mode) || S_ISDIR(seen.st_mode)))
            continue;
        const int fd = OpenLeftover(folderFd, name);
        if (fd < 0) continue;
        const UniqueFd held(fd);
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        // Taken: its process has ended. Refused for any reason: it may still be in use.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
        // Only what the lock was taken on goes, not something put under the name since.
        struct stat named {};
        if (fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(st, named)) continue;
        if (S_ISDIR(st.st_mode))
            RemoveFolderOfFiles(folderFd, name, fd);
        else
            unlinkat(folderFd, name.c_str(), 0);
    }
}
