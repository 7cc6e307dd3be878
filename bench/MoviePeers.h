// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Each of our compressors beside the ffmpeg command line at equal settings: the same codec, pixel
// format, quantiser or rate factor, preset, B-frames and key frames as ours uses at the quality the
// compression dialog starts with.
struct MoviePeer {
    const char* handler; // our compressor's FourCC
    const char* name;    // in the tables
    QStringList codec;   // ffmpeg's output options
    // Ours takes a JPEG quality that ffmpeg's encoder has no equal for: ffmpeg's -q:v is the one
    // whose bytes per frame come closest to ours, found by measuring.
    bool quantiserByBytes = false;
};

const std::vector<MoviePeer>& MoviePeers();

// ffmpeg on the folder's IMG_%04d.jpg at 15 frames a second (the first `frames` only, for a
// positive count) into `movie`.
std::vector<std::string> FfmpegCommand(const QString& folder, const QStringList& codec, const QString& movie,
                                       int frames = 0);

// The -q:v for `peer` whose mean bytes per frame over the first `frames` pictures come closest to
// `targetBytes`, the search starting at `start`. Prints what it tried.
int MatchQuantiserByBytes(const MoviePeer& peer, const QString& folder, double targetBytes, int frames,
                          const QString& scratchMovie, int start);
