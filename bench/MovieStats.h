// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// What a movie file holds, read back by ffprobe: the evidence that two movies were made at equal
// settings.
struct MovieStats {
    std::vector<int> packetBytes; // one per video frame, in order
    int keyFrames = 0;

    int Frames() const { return static_cast<int>(packetBytes.size()); }
    // Mean bytes of the first `count` frames (all of them for 0).
    double MeanBytes(int count = 0) const;
};

// Empty stats when the file cannot be read.
MovieStats ReadMovieStats(const QString& movie);
