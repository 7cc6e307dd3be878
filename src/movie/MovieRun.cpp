// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieRun.h"

#include "bitmap/SizeMismatchMarker.h"
#include "dialogs/cFileDlg.h"
#include "movie/MovieWriter.h"
#include "movie/WindowMovieHost.h"

// Defined here, where the forward-declared classes are complete, because the unique_ptr members
// need whole types to destroy what they own.
MovieRun::MovieRun() = default;
MovieRun::~MovieRun() = default;

int32_t MovieRun::Result() const {
    return writer ? writer->Result() : 0;
}

// A reason set by the window itself wins over the writer's.
QString MovieRun::StopReason() const {
    if (!stopReason.isEmpty() || !writer) return stopReason;
    return writer->StopReason();
}

QString MovieRun::WorkingOn() const {
    return writer ? writer->WorkingOn() : QString();
}
