// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/OutputPath.h"

#include "platform/NativeNames.h"
#include "platform/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
// Judges whether a movie or other output may be written to a path, and finds out whether that path
// is already one of the pictures. The first check works on names and file types, following links
// to the real target; the second compares device and inode, so it also recognises a picture under
// another name.
bool IsPictureName(const QString& name) {
    return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

bool Identity(const QString& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(NativeName(path).constData(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// For "/film.avi" the slash is at 0 and the part before it is empty, so the root is returned
// explicitly.
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}
} // namespace

QString OutputPathProblem(const QString& path, bool overwrite, const QString& what) {
    if (IsPictureName(NameOf(path))) return QStringLiteral("a %1 may not take a picture's name").arg(what);
    // The movie takes the name a link leads to, also where nothing is yet: that name is judged.
    const QString resolved = NameFromNative(FollowLinks(NativeName(path).toStdString()).c_str());
    const bool linked = resolved != path;
    if (linked && IsPictureName(NameOf(resolved))) return QStringLiteral("leads to a picture, which is never written over");
    struct stat st {};
    // lstat looks at the link itself, so a link leading nowhere still counts as taken and needs
    // overwrite.
    const bool taken = ::lstat(NativeName(path).constData(), &st) == 0;
    if (::stat(NativeName(resolved).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return QStringLiteral("is a folder");
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("is not a regular file (a fifo, a device, ...); a %1 is written only to a file")
                .arg(what);
    }
    // Comes after the type checks, so a folder or device is refused even with overwrite.
    if (taken && !overwrite) return QStringLiteral("exists already; --overwrite replaces it");
    struct stat folder {};
    if (::stat(NativeName(FolderOf(resolved)).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return QStringLiteral("its folder does not exist");
    return {};
}

QString PictureAtOutput(const QString& path, const std::vector<QString>& pictures) {
    dev_t outDevice{};
    ino_t outInode{};
    // With nothing at the path there is no file a picture could share.
    if (!Identity(path, outDevice, outInode)) return {};
    for (const QString& picture : pictures) {
        dev_t device{};
        ino_t inode{};
        // Inode numbers are unique only within a device, so both must match.
        if (Identity(picture, device, inode) && device == outDevice && inode == outInode) return picture;
    }
    return {};
}
