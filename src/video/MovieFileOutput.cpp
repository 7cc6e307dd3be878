// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieFileOutput.h"

#include "video/AviErrors.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vfw {

namespace {

constexpr int BufferSize = 256 * 1024;
// Large blocks go to the kernel in pieces of this size, which it takes in faster than one huge write.
constexpr int WriteSize = 256 * 1024;

bool IsFullDisk(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The outputs open in the process, for EndAllAtOnce and for SIGXFSZ.
std::mutex registryMutex;
std::vector<MovieFileOutput*> registry;
struct sigaction fileSizeSignalBefore {};
bool fileSizeSignalIgnored = false;

void Register(MovieFileOutput* output) {
    std::lock_guard<std::mutex> hold(registryMutex);
    if (registry.empty()) {
        // By default a write past RLIMIT_FSIZE ends the process with a movie that nothing can
        // finish; ignored, the write fails with EFBIG and the movie ends as on a full disk. A
        // handler of the program's own is left alone.
        struct sigaction now {};
        sigaction(SIGXFSZ, nullptr, &now);
        if (now.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            fileSizeSignalIgnored = sigaction(SIGXFSZ, &ignore, &fileSizeSignalBefore) == 0;
        }
    }
    registry.push_back(output);
}

void Unregister(MovieFileOutput* output) {
    std::lock_guard<std::mutex> hold(registryMutex);
    registry.erase(std::remove(registry.begin(), registry.end(), output), registry.end());
    if (registry.empty() && fileSizeSignalIgnored) {
        sigaction(SIGXFSZ, &fileSizeSignalBefore, nullptr);
        fileSizeSignalIgnored = false;
    }
}

// A timed wait by polling: the sanitizers see a plain try_lock for what it is.
bool TryLockFor(std::mutex& mutex, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

int MovieFileOutput::WritePacket(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<MovieFileOutput*>(opaque);
    std::lock_guard<std::mutex> hold(self->writing_);
    if (self->ended_) return AVERROR(EIO);
    const int fd = self->pending_->Descriptor();
    int done = 0;
    while (done < size) {
        const ssize_t written =
            ::write(fd, data + done, static_cast<size_t>(std::min(size - done, WriteSize)));
        if (written < 0 && errno == EINTR) continue;
        const int error = written < 0 ? errno : EIO;
        if (written <= 0) {
            self->NoteFailure(error);
            return AVERROR(error);
        }
        done += static_cast<int>(written);
    }
    return size;
}

int64_t MovieFileOutput::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MovieFileOutput*>(opaque);
    std::lock_guard<std::mutex> hold(self->writing_);
    if (self->ended_) return AVERROR(EIO);
    const int fd = self->pending_->Descriptor();
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

int32_t MovieFileOutput::Open(const std::string& target, bool replace, std::unique_ptr<MovieFileOutput>& output) {
    std::unique_ptr<MovieFileOutput> created(new MovieFileOutput);
    created->replace_ = replace;
    if (target.empty()) return AVIERR_FILEOPEN;
    if (const int error = PendingFile::Create(target, created->pending_); error != 0)
        return error == ENOMEM ? AVIERR_MEMORY : AVIERR_FILEOPEN;
    created->reservation_ = SpaceReservation::ForFile(created->pending_->TemporaryName());
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) return AVIERR_MEMORY;
    created->io_ = avio_alloc_context(buffer, BufferSize, 1, created.get(), nullptr, WritePacket, Seek);
    if (created->io_ == nullptr) {
        av_free(buffer);
        return AVIERR_MEMORY;
    }
    Register(created.get());
    output = std::move(created);
    return AVIERR_OK;
}

void MovieFileOutput::NoteFailure(int error) {
    if (failure_ == 0) failure_ = error;
}

bool MovieFileOutput::Flush() {
    if (io_ == nullptr) return true;
    avio_flush(io_);
    return io_->error >= 0;
}

bool MovieFileOutput::Reserve(int64_t bytes) {
    std::lock_guard<std::mutex> hold(writing_);
    if (ended_) return false;
    // Without a reserve (a folder that takes no file of ours) the movie is written as it comes.
    if (!reservation_) return true;
    const int error = reservation_->Ensure(bytes);
    if (error != 0) NoteFailure(error);
    return error == 0;
}

void MovieFileOutput::GiveBackReserve() {
    std::lock_guard<std::mutex> hold(writing_);
    if (reservation_) reservation_->Release();
}

void MovieFileOutput::NoteFrame(bool key) {
    std::lock_guard<std::mutex> hold(writing_);
    keyFrames_.push_back(key);
}

MovieFileEnd MovieFileOutput::EndHeld(bool failed, int64_t positions) {
    ended_ = true;
    // The held-back room is what the index is written into, by the trailer or by the repair.
    if (reservation_) reservation_->Release();
    MovieFileEnd end;
    int64_t kept = positions;
    if (kept < 0) kept = cut_ ? cut_(pending_->Descriptor(), keyFrames_) : -1;
    end.DiskFull = IsFullDisk(failure_);
    if (failed) end.Result = AVIERR_FILEWRITE;
    // Not a frame reached the file whole: an empty movie in the old one's place would only
    // cost the user the old one.
    if (kept < 0 || (failed && kept == 0)) {
        if (kept < 0) end.Result = AVIERR_FILEWRITE;
        pending_->Discard();
        return end;
    }
    const int placed = pending_->Place(replace_);
    if (placed == EEXIST) {
        end.Result = AVIERR_FILEEXISTS;
    } else if (placed != 0) {
        end.Result = AVIERR_FILEWRITE;
        end.DiskFull = end.DiskFull || IsFullDisk(placed);
    } else {
        end.Kept = true;
        end.Positions = kept;
    }
    return end;
}

void MovieFileOutput::CloseIo() {
    if (io_ == nullptr) return;
    // The context may have replaced its buffer; it is freed apart from the context.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

MovieFileEnd MovieFileOutput::End(bool failed, int64_t positions) {
    // What the buffer holds belongs in the file before it is cut or put in place.
    if (!Flush()) {
        failed = true;
        positions = -1;
    }
    MovieFileEnd end;
    {
        std::lock_guard<std::mutex> hold(writing_);
        if (ended_) return end;
        end = EndHeld(failed, positions);
    }
    CloseIo();
    return end;
}

MovieFileEnd MovieFileOutput::Discard() {
    MovieFileEnd end;
    {
        std::lock_guard<std::mutex> hold(writing_);
        if (!ended_ && pending_) {
            end.DiskFull = IsFullDisk(failure_);
            pending_->Discard();
        }
        ended_ = true;
    }
    CloseIo();
    return end;
}

std::vector<MovieFileEnd> MovieFileOutput::EndAllAtOnce() {
    std::vector<MovieFileEnd> ends;
    // Held for good, as is each movie's own lock: the process ends next.
    registryMutex.lock();
    for (MovieFileOutput* output : registry) {
        if (!TryLockFor(output->writing_, std::chrono::seconds(1))) continue;
        if (output->ended_) continue;
        // The buffer is the writing thread's: what it holds (a chunk tag or two) is lost with
        // the frame under way.
        MovieFileEnd end = output->EndHeld(true, -1);
        ends.push_back(end);
    }
    return ends;
}

MovieFileOutput::~MovieFileOutput() {
    Discard();
    Unregister(this);
}

} // namespace vfw
