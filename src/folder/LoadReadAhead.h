// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/CaptureTime.h"

#include <QSize>
#include <QString>
#include <optional>

class PreviewPictures;

// What a list load reads of its candidates runs ahead on worker threads, in the listing's order:
// with checking on, the decode of every candidate for the preview; with the order by capture time
// on, every candidate's capture time. The load still takes each one at its candidate's turn and
// meets any failure there. Whatever is read ahead and not taken when the load ends, however it
// ends, is dropped.
class LoadReadAhead {
public:
    // The candidates are `firstName` and the names the directory listing gives after it.
    LoadReadAhead(bool validating, bool readingTimes, PreviewPictures& previews, const QString& folder,
                  const QString& firstName, QSize view);
    ~LoadReadAhead();
    LoadReadAhead(const LoadReadAhead&) = delete;
    LoadReadAhead& operator=(const LoadReadAhead&) = delete;

    // The capture time of the candidate at `path`, taken at its turn; every candidate's turn comes,
    // the ones that fail their check as well, so that the times stay in step with the candidates.
    std::optional<CaptureTime> TimeOf(const QString& path);

private:
    PreviewPictures* previews_;
};
