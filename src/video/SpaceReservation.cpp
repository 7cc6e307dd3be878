// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SpaceReservation.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace vfw {

namespace {

constexpr int64_t Step = 64 * 1024;

std::string FolderOf(const std::string& path) {
    // The folder of the file the path leads to, so that the reserve lies on its file system.
    std::string resolved = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    const size_t slash = resolved.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : resolved.substr(0, slash);
}

int OpenUnnamedFile(const std::string& folder) {
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // File systems without unnamed files: a named one, gone from the folder at once.
    std::string name = folder + "/.flickbrook-reserve-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

} // namespace

std::unique_ptr<SpaceReservation> SpaceReservation::ForFile(const std::string& path) {
    const int fd = OpenUnnamedFile(FolderOf(path));
    if (fd < 0) return nullptr;
    return std::unique_ptr<SpaceReservation>(new SpaceReservation(fd));
}

int SpaceReservation::Ensure(int64_t bytes) {
    if (released_) return EBADF;
    if (bytes <= held_) return 0;
    const int64_t wanted = (bytes + Step - 1) / Step * Step;
    // Allocated blocks, not a hole: the space really is taken from the file system.
    if (const int error = posix_fallocate(fd_.Get(), 0, static_cast<off_t>(wanted)); error != 0) return error;
    held_ = wanted;
    return 0;
}

void SpaceReservation::Release() {
    if (released_) return;
    released_ = true;
    held_ = 0;
    (void)!ftruncate(fd_.Get(), 0);
    fd_.Close();
}

} // namespace vfw
