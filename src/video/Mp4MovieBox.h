// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <vector>

namespace vfw {

// One sample of the movie's track: the frame written at `Position` (in the stream's positions),
// lying at `Offset` in the file.
struct Mp4Sample {
    int64_t Position = 0;
    int64_t Offset = 0;
    uint32_t Size = 0;
    bool KeyFrame = false;
};

// The movie box (moov) that indexes `samples`, made from `track`: the movie box the mp4 muxer
// writes at the head of a fragmented file, which describes the one track (its header boxes, the
// handler, the sample entry with the codec's configuration) and holds no samples. Its fragment
// boxes are left out, the durations filled in and the sample tables written for the samples.
//
// Timing: a sample lasts until the next one's position, so a position left empty lengthens the
// frame before it and every frame keeps its time; the last lasts one position. The first sample
// starts the movie, also when positions before it are empty: the movie opens on its first
// picture rather than on nothing, and still lasts as long as its positions.
//
// Empty when `track` is not such a box.
std::vector<uint8_t> BuildMovieBox(const std::vector<uint8_t>& track, const std::vector<Mp4Sample>& samples,
                                   AVRational positionBase);

// At least the size of BuildMovieBox's result for that many samples, whatever their sizes,
// offsets and key frames.
int64_t MovieBoxBound(const std::vector<uint8_t>& track, int64_t samples);

} // namespace vfw
