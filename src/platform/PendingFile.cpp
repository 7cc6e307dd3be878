// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PendingFile.h"

#include "platform/RunLock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Prefix[] = ".flickbrook-unfinished-";

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RandomSuffix() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only a name that is not yet taken is needed; O_EXCL makes sure of that.
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 4));
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += Letters[b % (sizeof Letters - 1)];
    return suffix;
}

// Names free of other links: a rename in the target's place is no longer undone by a name taken.
int LinkInPlace(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // File systems without the exclusive rename (NFS): an exclusive link instead.
    const int linked = LinkInPlace(from, to);
    if (linked == 0 || linked == EEXIST) return linked;
    if (linked != EPERM && linked != EOPNOTSUPP && linked != ENOSYS && linked != EMLINK) return linked;
    // Neither (FAT): the name looked at just before the rename.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char text[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), text, sizeof text - 1);
        if (length <= 0) break;
        const std::string link(text, static_cast<size_t>(length));
        at = link.front() == '/' ? link : FolderOf(at) + '/' + link;
    }
    return at;
}

int PendingFile::Create(const std::string& target, std::unique_ptr<PendingFile>& file) {
    std::unique_ptr<PendingFile> created(new PendingFile);
    created->target_ = FollowLinks(target);
    struct stat st {};
    if (stat(created->target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return ENODEV;
    const std::string folder = FolderOf(created->target_);
    RemoveLeftovers(folder, Prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + '/' + Prefix + RandomSuffix();
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        if (!HoldWhileRunning(fd)) {
            close(fd);
            continue;
        }
        created->fd_ = fd;
        created->temporary_ = std::move(name);
        file = std::move(created);
        return 0;
    }
    return EEXIST;
}

int PendingFile::Place(bool replace) {
    if (fd_ < 0) return EBADF;
    struct stat old {};
    const bool replacing = lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int result = 0;
    if (replacing && replace) {
        // The old file's readers keep their access; the old file goes only once this one is safe.
        if (fchmod(fd_, old.st_mode & 0777) != 0 || fdatasync(fd_) != 0) result = errno;
    }
    if (result == 0)
        result = replace ? (rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                         : PlaceWithoutReplacing(temporary_, target_);
    if (result != 0) unlink(temporary_.c_str());
    // The lock goes with the descriptor, once the name is the target's.
    if (close(fd_) != 0 && result == 0) result = errno;
    fd_ = -1;
    return result;
}

void PendingFile::Discard() {
    if (fd_ < 0) return;
    unlink(temporary_.c_str());
    close(fd_);
    fd_ = -1;
}

PendingFile::~PendingFile() {
    Discard();
}
