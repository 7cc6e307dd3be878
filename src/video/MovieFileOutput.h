// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PendingFile.h"
#include "video/FFmpegHandles.h"
#include "video/MovieFileEnd.h"
#include "video/SpaceReservation.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vfw {

// The movie file under the muxer, as FFmpeg I/O of our own: once the header is written, a
// frame's bytes reach the file in one write, where FFmpeg's file protocol would copy them through
// its buffer in 256 KB pieces (and refuses larger writes of its own). Small writes (chunk tags,
// the index) are still gathered in the buffer.
//
// The movie is written under a name of its own beside its target (PendingFile.h) and takes the
// target's name when it ends (End), complete or cut short, however it ends: a movie that holds
// nothing leaves the target as it was. While any movie is open, a write past the process's
// file-size limit fails (EFBIG, as a full disk) instead of ending the process.
class MovieFileOutput {
public:
    // The target's name is taken in the end only while free unless `replace`. 0, AVIERR_FILEOPEN
    // (also for a target that is not a regular file) or AVIERR_MEMORY.
    static int32_t Open(const std::string& target, bool replace, std::unique_ptr<MovieFileOutput>& output);
    ~MovieFileOutput();
    MovieFileOutput(const MovieFileOutput&) = delete;
    MovieFileOutput& operator=(const MovieFileOutput&) = delete;

    AVIOContext* Io() const { return io_; }
    // For reading and patching what is already in the file; everything the muxer writes goes
    // through Io().
    template <class Patch> bool PatchFile(Patch patch) {
        std::lock_guard<std::mutex> hold(writing_);
        return !ended_ && patch(pending_->Descriptor());
    }
    // From now on every block the muxer writes goes straight to the file.
    void WriteBlocksDirectly() { io_->direct = 1; }
    // Writes out what is buffered; false when anything written so far failed to reach the file.
    bool Flush();

    // Room held back for what ending the movie still writes; false when the disk has none.
    bool Reserve(int64_t bytes);
    // Gives the room back to the file system, for the index to be written into.
    void GiveBackReserve();
    // A frame chunk is about to be written: whether it is a key frame, for an index made afresh.
    void NoteFrame(bool key);

    // How the container cuts the file to its last whole frame and indexes it, with the file's
    // lock held: the frame positions it holds then, or -1 when it is no movie. `keyFrames` are
    // those noted. Used by End and EndAllAtOnce.
    using Cut = std::function<int64_t(int fd, const std::vector<bool>& keyFrames)>;
    void SetCut(Cut cut) { cut_ = std::move(cut); }

    // Puts the movie in place and closes the file. With `positions` (0 or more) the movie is
    // complete as it stands and holds that many; else it is cut first and holds what the cut
    // leaves. After a failed write (`failed`) it is kept only if a frame is left, and the result
    // says that it failed.
    MovieFileEnd End(bool failed, int64_t positions = -1);
    // Closes the file and removes it: there was never a movie in it.
    MovieFileEnd Discard();

    // For a process that must end now, from any thread: every movie still open is cut to its
    // last whole frame and put in place, and nothing is written to any of them afterwards. A movie
    // whose write does not return within a second stays under its own name, for the next run
    // to remove. The library must not be used afterwards. What became of each movie.
    static std::vector<MovieFileEnd> EndAllAtOnce();

private:
    MovieFileOutput() = default;
    static int WritePacket(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    // With writing_ held.
    MovieFileEnd EndHeld(bool failed, int64_t positions);
    void NoteFailure(int error);
    void CloseIo();

    std::unique_ptr<PendingFile> pending_;
    std::unique_ptr<SpaceReservation> reservation_;
    AVIOContext* io_ = nullptr;
    bool replace_ = false;
    std::vector<bool> keyFrames_; // per frame chunk sent to the file
    Cut cut_;
    int failure_ = 0;             // errno of the first write that failed
    bool ended_ = false;
    // Every use of the descriptor holds it; EndAllAtOnce keeps it for good.
    std::mutex writing_;
};

} // namespace vfw
