// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RunTempFolder.h"

#include <QString>

// The temporary bitmap of one movie made from the command line, in a folder of the run's own
// (RunTempFolder.h) below TEMP when that is set, as the window's is, else below the system's
// temporary folder. It goes with the object.
class BatchTempBitmap {
public:
    BatchTempBitmap();
    // Empty when no file could be made; Problem() then says why.
    QString Path() const;
    QString Problem() const;
    // Removes it and its folder now, from any thread (a run that must end at once).
    void Remove() { folder_.Remove(); }

private:
    QString shared_;
    RunTempFolder folder_;
};
