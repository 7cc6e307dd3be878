// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryFile>

// The temporary bitmap of one movie made from the command line: a file of its own, so that a window
// or another job making a movie at the same time never writes into it. It lies in TEMP when that
// is set, as the window's does, else in the user's own temporary folder, and goes with the object.
class BatchTempBitmap {
public:
    BatchTempBitmap();
    // Empty when no file could be made; Problem() then says why.
    QString Path() const;
    QString Problem() const;

private:
    QTemporaryFile file_;
    QString problem_;
};
