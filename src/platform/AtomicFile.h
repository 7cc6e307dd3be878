// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes` so that the file is always either the old one or the new
// one: the bytes go to a new file beside it, which is renamed over the old one only once every byte
// is on disk. Raises a run-time error (61 for a full disk) and leaves the old file as it was when
// anything fails.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
