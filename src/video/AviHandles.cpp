// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AviHandles.h"

#include "video/AviErrors.h"

#include <vector>

namespace vfw {

// Flush must come first, since an encoder may still hold frames that belong in the file before the
// muxer finishes it. The muxer is finished even after a failed flush, to save what was written;
// the flush error is then the one reported.
int32_t MovieFile::Complete() {
    int32_t result = AVIERR_OK;
    if (Writer) result = Writer->Flush();
    Writer.reset();
    const int32_t finished = Muxer ? Muxer->Finish() : AVIERR_OK;
    return result != AVIERR_OK ? result : finished;
}

AviHandles& AviHandles::Instance() {
    static AviHandles handles;
    return handles;
}

int32_t AviHandles::NewHandle() {
    // Handles are never reused, so a stale one cannot reach a newer object.
    do {
        // After INT32_MAX counting restarts at 1, which keeps handles positive: 0 stands for none
        // and negative values are error codes. Files and streams share the counter, so a number is
        // never live in both tables.
        lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
    } while (files_.count(lastHandle_) != 0 || streams_.count(lastHandle_) != 0);
    return lastHandle_;
}

PAVIFILE AviHandles::AddFile(std::unique_ptr<MovieFile> file) {
    const PAVIFILE handle = NewHandle();
    files_[handle].Object = std::move(file);
    return handle;
}

// The hold is taken with at(), which throws for a missing handle instead of creating an empty
// entry.
PAVISTREAM AviHandles::AddStream(std::unique_ptr<MovieStream> stream) {
    // A compressed stream holds its plain stream, a plain stream its file.
    if (stream->Plain != 0)
        ++streams_.at(stream->Plain).Holds;
    else
        ++files_.at(stream->File).Holds;
    const PAVISTREAM handle = NewHandle();
    streams_[handle].Object = std::move(stream);
    return handle;
}

// Gives null once the caller has released the handle, even if a stream still keeps the file alive.
MovieFile* AviHandles::CallerFile(PAVIFILE handle) {
    auto it = files_.find(handle);
    return it == files_.end() || !it->second.CallerHolds ? nullptr : it->second.Object.get();
}

MovieStream* AviHandles::CallerStream(PAVISTREAM handle) {
    auto it = streams_.find(handle);
    return it == streams_.end() || !it->second.CallerHolds ? nullptr : it->second.Object.get();
}

const MovieStream* AviHandles::PlainOf(const MovieStream& stream) {
    if (stream.Plain == 0) return &stream;
    auto it = streams_.find(stream.Plain);
    return it == streams_.end() ? nullptr : it->second.Object.get();
}

// Ignores whether the caller still holds the file or plain stream, so both may be released early
// while frames go on through the compressed stream.
MovieFile* AviHandles::FileOf(const MovieStream& stream) {
    const MovieStream* plain = PlainOf(stream);
    if (plain == nullptr) return nullptr;
    auto it = files_.find(plain->File);
    return it == files_.end() ? nullptr : it->second.Object.get();
}

int32_t AviHandles::CompleteFile(PAVIFILE handle, MovieFile& file) {
    const int32_t completed = file.Complete();
    // The caller learns only that the file is not what was written to it; which step failed
    // (flush, trailer, close) makes no difference to what it can do. A name taken meanwhile does.
    const int32_t result =
        completed == AVIERR_OK || completed == AVIERR_FILEEXISTS ? completed : AVIERR_FILEWRITE;
    MovieFileEnd end = file.Muxer ? file.Muxer->End() : MovieFileEnd{};
    // Replaces the muxer's own result, so AVIFileEnded reports the same code as the release that
    // completed the file.
    end.Result = result;
    ended_[handle] = end;
    // Asked for right after a movie; a window that makes many keeps only the latest.
    constexpr size_t Kept = 64;
    while (ended_.size() > Kept)
        ended_.erase(ended_.begin());
    return result;
}

int32_t AviHandles::RemoveFile(PAVIFILE handle) {
    auto it = files_.find(handle);
    if (it == files_.end()) return AVIERR_OK;
    // The object is moved out before the erase, which would otherwise destroy it, and the handle
    // is already invalid while the file completes.
    std::unique_ptr<MovieFile> file = std::move(it->second.Object);
    files_.erase(it);
    return CompleteFile(handle, *file);
}

const MovieFileEnd* AviHandles::Ended(PAVIFILE handle) const {
    auto it = ended_.find(handle);
    return it == ended_.end() ? nullptr : &it->second;
}

int32_t AviHandles::RemoveStream(PAVISTREAM handle) {
    auto it = streams_.find(handle);
    if (it == streams_.end()) return AVIERR_OK;
    // A copy, because the erase destroys the stream while its Plain and File are still needed.
    const MovieStream stream = *it->second.Object;
    streams_.erase(it);
    // Releases can cascade: if the caller has let go of the file and the plain stream, removing
    // the compressed stream drops the plain one, which drops the file, which completes.
    const int32_t dropped = stream.Plain != 0 ? DropStreamHold(stream.Plain) : DropFileHold(stream.File);
    // A positive count belongs to the object below, not to this stream, so it becomes 0; only an
    // error from completing passes up.
    return dropped < 0 ? dropped : AVIERR_OK;
}

// Gives up a stream's hold, not the caller's, and completes the file if that was the last
// reference.
int32_t AviHandles::DropFileHold(PAVIFILE handle) {
    auto it = files_.find(handle);
    if (it == files_.end()) return 0;
    --it->second.Holds;
    const int32_t remaining = it->second.References();
    return remaining == 0 ? RemoveFile(handle) : remaining;
}

int32_t AviHandles::DropStreamHold(PAVISTREAM handle) {
    auto it = streams_.find(handle);
    if (it == streams_.end()) return 0;
    --it->second.Holds;
    const int32_t remaining = it->second.References();
    return remaining == 0 ? RemoveStream(handle) : remaining;
}

// With one plain stream alive this returns 1 and the file stays open; the stream's removal
// completes it later.
int32_t AviHandles::ReleaseFile(PAVIFILE handle) {
    auto it = files_.find(handle);
    if (it == files_.end() || !it->second.CallerHolds) return AVIERR_BADHANDLE;
    it->second.CallerHolds = false;
    const int32_t remaining = it->second.References();
    return remaining == 0 ? RemoveFile(handle) : remaining;
}

int32_t AviHandles::ReleaseStream(PAVISTREAM handle) {
    auto it = streams_.find(handle);
    if (it == streams_.end() || !it->second.CallerHolds) return AVIERR_BADHANDLE;
    it->second.CallerHolds = false;
    const int32_t remaining = it->second.References();
    return remaining == 0 ? RemoveStream(handle) : remaining;
}

void AviHandles::CompleteAll() {
    // Dropped without giving up their holds one by one, since every file is completed below
    // whatever its count.
    streams_.clear();
    // Taken out of the table first, so nothing reaches a file while it completes.
    std::vector<std::pair<PAVIFILE, std::unique_ptr<MovieFile>>> open;
    for (auto& [handle, entry] : files_)
        open.emplace_back(handle, std::move(entry.Object));
    files_.clear();
    // One file's failure does not stop the others; each result is kept in ended_.
    for (auto& [handle, file] : open)
        CompleteFile(handle, *file);
}

} // namespace vfw
