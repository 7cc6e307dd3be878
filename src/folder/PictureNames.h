// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The census counts a name when its last three characters are "jpg" in any letter case (the
// whole name when it is shorter), so "photojpg" counts.
bool IsCensusPicture(const QString& name);

// List loading also needs the dot: the full path must end in ".jpg" in any letter case.
bool IsLoadPicture(const QString& name, const QString& fullPath);
