// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderChoice.h"

#include "folder/PictureNames.h"

#include <QDir>
#include <QFileInfo>

FolderChoice FolderNamedBy(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return {{}, QStringLiteral("no such folder or picture")};
    QString folder;
    if (info.isDir())
        folder = info.absoluteFilePath();
    else if (info.isFile() && IsCensusPicture(info.fileName()))
        folder = info.absolutePath();
    else
        return {{}, QStringLiteral("neither a folder nor a .jpg picture")};
    const QFileInfo shown(folder);
    if (!shown.isReadable() || !shown.isExecutable())
        return {{}, QStringLiteral("the folder cannot be opened")};
    return {QDir::cleanPath(folder), {}};
}

QString FirstLocalPath(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}
