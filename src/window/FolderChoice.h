// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The folder a path handed in from outside (the command line, a drop on the window) stands for:
// a folder stands for itself and a picture for the folder that holds it. When the path stands for
// no folder that can be shown, `folder` is empty and `problem` says why, for the user.
struct FolderChoice {
    QString folder;
    QString problem;
};

// `path` is absolute.
FolderChoice FolderNamedBy(const QString& path);

// The first local file or folder among dropped ones; empty when there is none.
QString FirstLocalPath(const QList<QUrl>& urls);
