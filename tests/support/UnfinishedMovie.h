// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The movies of `folder` still being written (or left by a run that was killed), under the
// names they have until they are put in place.
inline QStringList UnfinishedMoviesIn(const QString& folder) {
    QStringList paths;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral(".flickbrook-unfinished-*")}, QDir::Files | QDir::Hidden))
        paths << folder + '/' + name;
    return paths;
}

// The one movie of `folder` being written; empty when there is none (or more than one).
inline QString UnfinishedMovieIn(const QString& folder) {
    const QStringList paths = UnfinishedMoviesIn(folder);
    return paths.size() == 1 ? paths.front() : QString();
}
