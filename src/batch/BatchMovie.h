// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchChoices.h"

#include <QString>

// Makes the movie `choices` ask for without a window: the folder's pictures are listed, checked
// and marked as the window does it and written by the window's movie writer. Progress and
// problems go to standard error, each line beginning with `programName`. SIGINT, SIGTERM and
// SIGHUP stop the movie after its current frame. Returns the exit status (BatchExitStatus.h).
int MakeMovieWithoutWindow(const BatchChoices& choices, const QString& programName);
