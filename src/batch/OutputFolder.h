// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why no file can be made in the folder the movie `moviePath` goes to (its text, "Permission
// denied", "Read-only file system"); empty when one can. Leaves nothing in the folder.
QString OutputFolderProblem(const QString& moviePath);
