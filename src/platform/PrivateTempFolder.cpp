// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateTempFolder.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString PrivateTempFolder(const QString& shared) {
    const QString folder = shared + QStringLiteral("/flickbrook-") + QString::number(geteuid());
    const QByteArray name = QFile::encodeName(folder);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return {};
    // lstat, not stat: a link planted at the name would lead our files into someone else's folder.
    struct stat st {};
    if (lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
    if ((st.st_mode & 077) != 0 && chmod(name.constData(), 0700) != 0) return {};
    return folder;
}

QString SystemTempFolder() {
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    const QString shared = tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir;
    // Two users of one machine share /tmp: each keeps the temporary bitmap in a folder of their own.
    const QString own = PrivateTempFolder(shared);
    return own.isEmpty() ? shared : own;
}
