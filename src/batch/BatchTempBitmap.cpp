// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchTempBitmap.h"

#include "platform/NativeNames.h"

// Keeps a folder for one temporary bitmap and derives the file's path from it, empty if there is
// no folder. folder_ is built from shared_, so shared_ must stay declared first.
BatchTempBitmap::BatchTempBitmap() : shared_(SharedTempFolder(PathFromEnvironment("TEMP"))), folder_(shared_) {}

QString BatchTempBitmap::Path() const {
    const QString folder = folder_.Path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tmp_flickbrook.bmp");
}

QString BatchTempBitmap::Problem() const {
    if (folder_.Path().isEmpty())
        return QStringLiteral("no temporary bitmap can be made in '%1': %2").arg(shared_, folder_.Problem());
    return {};
}
