// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieFileProblem.h"

#include "video/AviErrors.h"

#include <algorithm>

// Turns the end state of a movie file into a message for the user, or an empty text when there is
// none to give. A taken name is reported ahead of a full disk.
QString MovieFileProblem(const QString& path, PAVIFILE opened, int framesPlanned) {
    MovieFileEnd end;
    if (opened == 0 || AVIFileEnded(opened, &end) != 0) return {};
    const QString quoted = '\'' + path + '\'';
    if (end.Result == vfw::AVIERR_FILEEXISTS)
        return QStringLiteral("%1 exists already: it was made while the movie was written, and the movie was "
                              "not kept.")
            .arg(quoted);
    if (!end.DiskFull) return {};
    if (!end.Kept) return QStringLiteral("The disk is full: not one frame could be written to %1.").arg(quoted);
    // The total is never shown smaller than the frames held.
    return QStringLiteral("The disk is full: %1 holds the first %2 of %3 frames.")
        .arg(quoted)
        .arg(end.Positions)
        .arg(std::max<int64_t>(framesPlanned, end.Positions));
}
