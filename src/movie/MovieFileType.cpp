// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieFileType.h"

// Maps file name endings to movie containers and containers to display names.
std::optional<vfw::MovieContainer> ContainerOfName(const QString& path) {
    if (path.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive)) return vfw::MovieContainer::Avi;
    if (path.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive)) return vfw::MovieContainer::Mp4;
    return std::nullopt;
}

// Everything except Mp4 is named AVI.
QString ContainerName(vfw::MovieContainer container) {
    return container == vfw::MovieContainer::Mp4 ? QStringLiteral("MP4") : QStringLiteral("AVI");
}
