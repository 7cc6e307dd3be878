// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The calling user's own folder below a shared temporary folder (`shared`/flickbrook-<uid>), made
// with access for the user alone when missing. Empty when no such folder can be had safely: the
// name is taken by something that is not a folder of the user's (a file, a link, another user's
// folder), or the folder cannot be made.
QString PrivateTempFolder(const QString& shared);

// The temporary folder of the process's user: their own folder in TMPDIR (/tmp when unset), or that
// shared folder itself when no own one can be had.
QString SystemTempFolder();
