// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderChoice.h"

#include "folder/PictureNames.h"
#include "platform/NativeNames.h"

#include <QDir>
#include <algorithm>

FolderChoice FolderNamedBy(const QString& path) {
    // The file system is asked by the name's own bytes: QFileInfo would ask for another name when
    // they are not UTF-8.
    const FileKind kind = KindAt(path);
    if (kind == FileKind::Missing) return {{}, QStringLiteral("no such folder or picture")};
    const QString clean = QDir::cleanPath(QDir(CurrentFolder()).absoluteFilePath(path));
    QString folder;
    if (kind == FileKind::Folder)
        folder = clean;
    else if (kind == FileKind::File && IsCensusPicture(clean.mid(clean.lastIndexOf(u'/') + 1)))
        folder = clean.left(std::max<qsizetype>(clean.lastIndexOf(u'/'), 1));
    else
        return {{}, QStringLiteral("neither a folder nor a .jpg picture")};
    if (!MayOpenFolder(folder)) return {{}, QStringLiteral("the folder cannot be opened")};
    return {folder, {}};
}

QString FirstLocalPath(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}
