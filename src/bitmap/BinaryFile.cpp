// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/BinaryFile.h"

#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps one file descriptor for reads and writes at explicit offsets, so calls do not depend on a
// file position. fd_ is -1 whenever nothing is open, which lets the destructor and a repeated Open
// call Close without a check. Open returns an error number, Length and ReadAt raise, and WriteAt
// answers false.
BinaryFile::~BinaryFile() {
    Close();
}

int BinaryFile::Open(const QString& path, Mode mode) {
    Close();
    // The system call stops at the first NUL, so such a name would open another, shorter path.
    if (path.contains(QChar(0))) return ErrNo::BadFileName;
    const QByteArray native = NativeName(path);
    // O_NONBLOCK keeps a fifo swapped in for the file from hanging the program; it changes
    // nothing for regular files.
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int flags = mode == Mode::Read ? (O_RDONLY | common) : (O_WRONLY | O_CREAT | common);
    do {
        fd_ = ::open(native.constData(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ < 0 ? ErrorNumberFromErrno(errno) : 0;
}

void BinaryFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int64_t BinaryFile::Length() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Raise(ErrorNumberFromErrno(errno));
    // Open accepts other kinds of file; they are refused here because their st_size does not tell
    // how many bytes can be read.
    if (!S_ISREG(info.st_mode)) Raise(ErrNo::PathFileAccess);
    return info.st_size;
}

void BinaryFile::ReadAt(void* into, size_t count, int64_t offset) const {
    auto* at = static_cast<uint8_t*>(into);
    // One call normally does it all; the loop only covers reads the kernel splits (beyond 2 GB).
    while (count > 0) {
        const ssize_t got = ::pread(fd_, at, count, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            Raise(ErrorNumberFromErrno(errno));
        }
        // Zero means the end of the file; without raising, the loop would never finish.
        if (got == 0) Raise(ErrNo::InputPastEnd);
        at += got;
        count -= static_cast<size_t>(got);
        offset += got;
    }
}

bool BinaryFile::WriteAt(const void* from, size_t count, int64_t offset) const {
    const auto* at = static_cast<const uint8_t*>(from);
    while (count > 0) {
        const ssize_t put = ::pwrite(fd_, at, count, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) return false;
        at += put;
        count -= static_cast<size_t>(put);
        offset += put;
    }
    return true;
}
