// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/OutputFolder.h"

#include "platform/NativeNames.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString OutputFolderProblem(const QString& moviePath) {
    const QByteArray folder = NativeName(QFileInfo(moviePath).absolutePath());
    // A file without a name, gone when closed: the same permissions and mount flags as a movie's
    // file, and nothing to clean up.
    const int fd = open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return {};
    }
    const int error = errno;
    // File systems without such files: the permission bits then tell.
    if ((error == EOPNOTSUPP || error == EISDIR || error == EINVAL) && access(folder.constData(), W_OK | X_OK) == 0)
        return {};
    return qt_error_string(error == EOPNOTSUPP || error == EISDIR || error == EINVAL ? errno : error);
}
