// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/mAVIDecs.h"

#include <QString>

// What a user is told of a movie file that did not complete as written, where there is more to
// say than that it could not be written: the disk filled up (and what the movie holds), or the
// name was taken while it was made. Empty otherwise, also while the file is still open.
// `opened` is the movie's file handle, `framesPlanned` the frames it was to have.
QString MovieFileProblem(const QString& path, PAVIFILE opened, int framesPlanned);
