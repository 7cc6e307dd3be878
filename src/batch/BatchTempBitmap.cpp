// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchTempBitmap.h"

#include "platform/PrivateTempFolder.h"

BatchTempBitmap::BatchTempBitmap() {
    const QString temp = qEnvironmentVariable("TEMP");
    const QString folder = temp.isEmpty() ? SystemTempFolder() : temp;
    file_.setFileTemplate(folder + QStringLiteral("/tmp_flickbrook-XXXXXX.bmp"));
    // Made at once, for the user alone; closed again, since the movie writes it by its name.
    if (file_.open())
        file_.close();
    else
        problem_ =
            QStringLiteral("no temporary bitmap can be made in '%1': %2").arg(folder, file_.errorString());
}

QString BatchTempBitmap::Path() const {
    return problem_.isEmpty() ? file_.fileName() : QString();
}

QString BatchTempBitmap::Problem() const {
    return problem_;
}
