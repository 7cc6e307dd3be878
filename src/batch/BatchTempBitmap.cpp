// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchTempBitmap.h"

#include "platform/NativeNames.h"

namespace {
// TEMP's bytes as they are: a folder named in other bytes than UTF-8 is that folder.
std::optional<QString> TempVariable() {
    if (!qEnvironmentVariableIsSet("TEMP")) return std::nullopt;
    return NameFromNative(qgetenv("TEMP"));
}
} // namespace

BatchTempBitmap::BatchTempBitmap() : shared_(SharedTempFolder(TempVariable())), folder_(shared_) {}

QString BatchTempBitmap::Path() const {
    const QString folder = folder_.Path();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tmp_flickbrook.bmp");
}

QString BatchTempBitmap::Problem() const {
    if (folder_.Path().isEmpty())
        return QStringLiteral("no temporary bitmap can be made in '%1': %2").arg(shared_, folder_.Problem());
    return {};
}
