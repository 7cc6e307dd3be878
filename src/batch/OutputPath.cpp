// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/OutputPath.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
bool IsPictureName(const QString& name) {
    return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

bool Identity(const QString& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
} // namespace

QString OutputPathProblem(const QString& path, bool overwrite, const QString& what) {
    const QFileInfo out(path);
    if (IsPictureName(out.fileName())) return QStringLiteral("a %1 may not take a picture's name").arg(what);
    // A link that leads nowhere still names a file the movie would be written into.
    if (out.exists() || out.isSymLink()) {
        if (out.isDir()) return QStringLiteral("is a folder");
        if (!overwrite) return QStringLiteral("exists already; --overwrite replaces it");
        if (out.exists() && IsPictureName(out.canonicalFilePath()))
            return QStringLiteral("leads to a picture, which is never written over");
        return {};
    }
    if (!QFileInfo(out.absolutePath()).isDir()) return QStringLiteral("its folder does not exist");
    return {};
}

QString PictureAtOutput(const QString& path, const std::vector<QString>& pictures) {
    dev_t outDevice{};
    ino_t outInode{};
    if (!Identity(path, outDevice, outInode)) return {};
    for (const QString& picture : pictures) {
        dev_t device{};
        ino_t inode{};
        if (Identity(picture, device, inode) && device == outDevice && inode == outInode) return picture;
    }
    return {};
}
