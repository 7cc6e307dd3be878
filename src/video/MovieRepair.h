// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace vfw {

// Finishes a movie whose writing stopped short: a write that failed mid-movie (a full disk) can
// leave the file ending inside a frame chunk, and without its index and header counts, which
// players reject or play as empty. This cuts the file back to its last whole frame chunk, indexes
// the frames kept (idx1 in the first RIFF part; for an OpenDML file also the last part's standard
// index and its super-index entry) and makes the RIFF and "movi" sizes and the header counts
// (avih, strh, dmlh) say so.
// keyFrames[i] tells whether the file's i-th frame chunk is a key frame; chunks beyond it count
// as key frames. False when the file is not laid out as this library writes movies (it is then
// left as it was) or the index could not be written. `framesKept`, when given, gets the number
// of frame chunks the file holds afterwards, or -1 when it is no movie of ours.
bool RepairCutShortMovie(int fd, const std::vector<bool>& keyFrames, int64_t* framesKept = nullptr);

} // namespace vfw
