// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

// Fills the file system that holds `folder` with the file `folder`/filler, to the last byte, then
// gives `leaveBytes` back. False when the filler cannot be made.
inline bool FillVolume(const QString& folder, off_t leaveBytes = 0) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'x');
    for (qsizetype chunk = block.size(); chunk > 0; chunk /= 2)
        while (::write(fd, block.constData(), static_cast<size_t>(chunk)) == chunk) {
        }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const bool truncated = ::ftruncate(fd, size > leaveBytes ? size - leaveBytes : 0) == 0;
    ::close(fd);
    return truncated;
}
