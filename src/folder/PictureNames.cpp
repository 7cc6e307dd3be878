// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/PictureNames.h"

// Judges pictures by name alone; the load's test is the census test plus the dot.
bool IsCensusPicture(const QString& name) { return name.right(3).toLower() == QStringLiteral("jpg"); }

bool IsLoadPicture(const QString& name, const QString& fullPath) {
    return IsCensusPicture(name) && fullPath.right(4).toLower() == QStringLiteral(".jpg");
}
