// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UniqueFd.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vfw {

// Disk space held back on the movie's file system for what finishing the movie still has to
// write (the index), so that a disk that fills up during the frames leaves room to finish what
// was written. The space is an unnamed file in the movie's folder: it never shows up there and
// vanishes with the process.
class SpaceReservation {
public:
    // nullptr when the folder takes no file of ours (a file the user may overwrite in a folder
    // they may not write to); the movie is then written without a reserve.
    static std::unique_ptr<SpaceReservation> ForFile(const std::string& path);

    // Holds at least `bytes` (in steps, so that growing costs nothing most of the time). 0, or
    // the errno value that says why the file system cannot hold them (ENOSPC, EFBIG, ...).
    int Ensure(int64_t bytes);
    // Gives the space back; Ensure holds nothing afterwards.
    void Release();

private:
    explicit SpaceReservation(int fd) : fd_(fd) {}

    UniqueFd fd_;
    int64_t held_ = 0;
    bool released_ = false;
};

} // namespace vfw
