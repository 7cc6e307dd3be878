// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <vector>

namespace vfw {

// The movie box the mp4 muxer writes at the head of a fragmented file for a stream like `stream`
// (its codec parameters and metadata) at `timeBase`: the track's description without samples,
// which BuildMovieBox completes. Written into memory only. 0, AVIERR_MEMORY, or AVIERR_BADFORMAT
// when the muxer refuses the stream.
int32_t Mp4TrackTemplate(const AVStream& stream, AVRational timeBase, std::vector<uint8_t>& moov);

} // namespace vfw
