// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/FFmpegHandles.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace vfw {

// The movie file under the muxer, as FFmpeg I/O of our own: once the header is written, a
// frame's bytes reach the file in one write, where FFmpeg's file protocol would copy them through
// its buffer in 256 KB pieces (and refuses larger writes of its own). Small writes (chunk tags,
// the index) are still gathered in the buffer.
class MovieFileOutput {
public:
    // Creates (or empties) the file. 0, AVIERR_FILEOPEN or AVIERR_MEMORY.
    static int32_t Open(const std::string& path, std::unique_ptr<MovieFileOutput>& output);
    ~MovieFileOutput();
    MovieFileOutput(const MovieFileOutput&) = delete;
    MovieFileOutput& operator=(const MovieFileOutput&) = delete;

    AVIOContext* Io() const { return io_; }
    // For reading and patching what is already in the file; everything the muxer writes goes
    // through Io().
    int Descriptor() const { return fd_; }
    // From now on every block the muxer writes goes straight to the file.
    void WriteBlocksDirectly() { io_->direct = 1; }
    bool IsRegularFile() const { return regular_; }
    // Writes out what is buffered; false when anything written so far failed to reach the file.
    bool Flush();
    // Writes out what is buffered and closes the file; false when anything failed to reach it.
    bool Close();
    // Closes the file and deletes it, if `path` still names the regular file this output created
    // (never a device, never a file put in its place meanwhile).
    void CloseAndRemove(const std::string& path);

private:
    MovieFileOutput() = default;

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    bool regular_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace vfw
