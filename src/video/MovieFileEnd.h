// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vfw {

// What became of a movie file when it completed.
struct MovieFileEnd {
    int32_t Result = 0;    // as the release that completed it returned it (AVIERR_FILEEXISTS, ...)
    bool DiskFull = false; // a write found no room: a full disk, a quota, a file-size limit
    bool Kept = false;     // the movie has its name, complete or cut to its last whole frame
    int64_t Positions = 0; // the frame positions it holds (empty ones included), when kept
};

} // namespace vfw
