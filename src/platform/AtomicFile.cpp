// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Fills a uniquely named temporary file in the target's own directory, so that the final rename
// stays within one directory. The data is synced before that rename, and a failure after creation
// removes the temporary before raising.
void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const QByteArray target = NativeName(path);
    QByteArray temporary = target + ".XXXXXX";
    // Qt's own save file is not used: it renames over the old file even when a write has failed.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) Raise(ErrorNumberFromErrno(errno));
    // The error number comes in by value because close and unlink may change errno.
    auto fail = [&](int err) {
        close(fd);
        unlink(temporary.constData());
        Raise(ErrorNumberFromErrno(err));
    };
    struct stat old {};
    const mode_t umaskNow = umask(0);
    umask(umaskNow);
    // mkostemp creates the file with mode 0600, so a new file gets 0666 less the umask, 0644 for
    // 022.
    const mode_t mode = stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~umaskNow);
    if (fchmod(fd, mode) != 0) fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) fail(wrote < 0 ? errno : EIO);
        done += wrote;
    }
    if (fsync(fd) != 0) fail(errno);
    // fail would close the descriptor a second time, so this step cleans up itself.
    if (close(fd) != 0) {
        const int err = errno;
        unlink(temporary.constData());
        Raise(ErrorNumberFromErrno(err));
    }
    if (rename(temporary.constData(), target.constData()) != 0) {
        const int err = errno;
        unlink(temporary.constData());
        Raise(ErrorNumberFromErrno(err));
    }
}
