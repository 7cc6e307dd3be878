// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/Mp4MovieBox.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <vector>

namespace vfw {

// An MP4 movie as the mp4 muxer lays it out when asked for room at the front (its moov_size):
// ftyp, the room, an 8-byte placeholder, and one mdat in which the samples follow one another.
// The muxer's own index is never written: finishing writes one for the samples recorded here,
// into the room, so the index comes before the frames (a player can start before the whole file
// has arrived). Finishing writes only over bytes the file already has (the room is written out
// in full at the start) and cuts off a sample that did not reach the file whole, so a movie cut
// short by a full disk still gets its index, for every whole frame.
class Mp4Layout {
public:
    // Before the header: the track's description from the muxer, and the room to ask for, from
    // the most positions the movie is expected to hold. 0 or an AVIERR_* code.
    int32_t Prepare(const AVStream& stream, AVRational positionBase, int64_t expectedPositions);
    int64_t RoomBytes() const { return roomBytes_; }

    // The header has reached the file and ends at `headerEnd`, where the samples begin: checks
    // the layout (where the file can be read) and writes the room out as a free box. 0,
    // AVIERR_FILEWRITE or AVIERR_INTERNAL.
    int32_t Begin(int fd, int64_t headerEnd);
    int64_t DataEnd() const { return samples_.empty() ? headerEnd_ : samples_.back().Offset + samples_.back().Size; }

    // A sample that reached the file whole.
    void Add(const Mp4Sample& sample) { samples_.push_back(sample); }
    // The frame positions the samples cover, up to the last one's.
    int64_t Positions() const { return samples_.empty() ? 0 : samples_.back().Position + 1; }

    // Cuts the file after the last whole sample, gives the mdat its size and writes the index:
    // into the room, or after the samples when it has outgrown the room (the movie then still
    // plays, only not before it has arrived). False when the file could not be finished.
    bool Finish(int fd) const;

private:
    std::vector<uint8_t> track_;
    AVRational positionBase_{1, 1};
    int64_t roomBytes_ = 0;
    int64_t roomAt_ = 0;
    int64_t headerEnd_ = 0;
    std::vector<Mp4Sample> samples_;
};

} // namespace vfw
