// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// One Create Movie through the real window, as the user gets it: the picture list loaded from
// `folder` (checking off: the pictures are known good), then the command with the file dialog
// answering `movie` and the compression dialog `handler` at the quality it starts with.
struct MovieCommandResult {
    double seconds = 0;          // from the click to the command's end
    double restingMegabytes = 0; // the window's resident memory just before the click
    bool ok = false;             // "AVI is ready", no message box, every scripted dialog used
    QStringList problems;
};

// `settingsRoot` receives the window's own folders (program, temporary bitmap, configuration).
// `choice` answers the compression dialog whole (frame size and flicker smoothing included).
MovieCommandResult RunMovieCommand(const QString& folder, const QString& movie,
                                   const CompressionChoice& choice, const QString& settingsRoot);

// The same in a child process of this program, so that its peak memory is measured on its own.
struct MovieCommandChild {
    MovieCommandResult result;
    double peakMegabytes = 0;
    double cpuSeconds = 0; // the whole child's, from its start to its end
};
MovieCommandChild RunMovieCommandInChild(const QString& folder, const QString& movie, const QString& handler,
                                         const QString& settingsRoot);
MovieCommandChild RunMovieCommandInChild(const QString& folder, const QString& movie,
                                         const CompressionChoice& choice, const QString& settingsRoot);
