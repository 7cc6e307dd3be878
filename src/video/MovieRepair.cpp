// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieRepair.h"

#include "video/AviHeaderLayout.h"
#include "video/AviRecords.h"
#include "video/FileAt.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace vfw {

namespace {

constexpr uint32_t PlaceholderSize = 0xFFFFFFFF;
constexpr uint32_t StandardIndexDelta = 0x80000000; // ix## size bit: not a key frame
constexpr int64_t StandardIndexHeader = 24;
constexpr int64_t SuperIndexHeader = 24;
constexpr int64_t SuperIndexEntry = 16;

// Offsets inside the header chunks' data.
constexpr int64_t MainHeaderTotalFrames = 16;
constexpr int64_t StreamHeaderLength = 32;
constexpr int64_t StreamHeaderSuggestedBuffer = 36;
constexpr int64_t OpenDmlTotalFrames = 12; // after "odml", "dmlh" and the dmlh size

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "00dc", "00db": a frame of a stream, as opposed to index chunks and whatever follows the list.
bool IsFrameChunk(const RiffChunk& chunk) {
    return IsDigit(chunk.Id[0]) && IsDigit(chunk.Id[1]) && chunk.Id[2] == 'd' &&
           (chunk.Id[3] == 'c' || chunk.Id[3] == 'b');
}

int64_t FileSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// One RIFF part of the file and its movie list (Offset -1: the part got no list yet).
struct Part {
    int64_t Offset = 0;
    RiffChunk Movie;
};

// The whole frame chunks of a movie list, found by walking the chunks themselves: the list's
// own size may still be the placeholder it was started with.
std::vector<RiffChunk> FrameChunks(int fd, const RiffChunk& movie, int64_t fileSize) {
    std::vector<RiffChunk> frames;
    if (movie.Offset < 0) return frames;
    for (int64_t pos = movie.Data() + 4; pos + 8 <= fileSize;) {
        RiffChunk chunk;
        if (!ReadRiffChunk(fd, pos, chunk) || !IsFrameChunk(chunk) || chunk.End() > fileSize) break;
        frames.push_back(chunk);
        pos = chunk.End();
    }
    return frames;
}

// The parts in file order: the first, then each "AVIX" part that follows a finished one.
std::vector<Part> Parts(int fd, const AviHeaderLayout& header, int64_t fileSize) {
    std::vector<Part> parts = {Part{0, header.Movie}};
    for (;;) {
        RiffChunk riff;
        if (!ReadRiffChunk(fd, parts.back().Offset, riff) || riff.Size == 0 || riff.Size == PlaceholderSize)
            break;
        const int64_t next = riff.End();
        RiffChunk nextRiff;
        if (next + 12 > fileSize || !ReadRiffChunk(fd, next, nextRiff) || !nextRiff.Is("RIFF") ||
            !HasListType(fd, nextRiff, "AVIX"))
            break;
        Part part{next, RiffChunk{}};
        RiffChunk movie;
        if (ReadRiffChunk(fd, next + 12, movie) && movie.Is("LIST") && HasListType(fd, movie, "movi"))
            part.Movie = movie;
        parts.push_back(part);
        if (part.Movie.Offset < 0) break;
    }
    return parts;
}

class Bytes {
public:
    // Byte by byte: GCC 12 takes a ranged insert into a growing vector for an overflow.
    void Tag(const char* id) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(id[i]));
    }
    void Tag(const RiffChunk& chunk) { Tag(chunk.Id); }
    void U8(uint8_t v) { data_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    size_t Size() const { return data_.size(); }
    bool WriteAt(int fd, int64_t offset) const { return WriteAllAt(fd, data_.data(), data_.size(), offset); }

private:
    std::vector<uint8_t> data_;
};

// The OpenDML standard index of one part's frames, as the last chunk of its movie list.
void AppendStandardIndex(Bytes& out, const RiffChunk& movie, const std::vector<RiffChunk>& frames,
                         const std::vector<bool>& keys) {
    out.Tag("ix00");
    out.U32(static_cast<uint32_t>(StandardIndexHeader + 8 * static_cast<int64_t>(frames.size())));
    out.U16(2); // longs per entry
    out.U8(0);  // frame index
    out.U8(1);  // an index of chunks
    out.U32(static_cast<uint32_t>(frames.size()));
    if (frames.empty())
        out.Tag("00dc");
    else
        out.Tag(frames.front());
    out.U64(static_cast<uint64_t>(movie.Data())); // offsets count from the list's "movi"
    out.U32(0);
    for (size_t i = 0; i < frames.size(); ++i) {
        out.U32(static_cast<uint32_t>(frames[i].Data() - movie.Data()));
        out.U32(frames[i].Size | (keys[i] ? 0 : StandardIndexDelta));
    }
}

void AppendOldIndex(Bytes& out, const RiffChunk& movie, const std::vector<RiffChunk>& frames,
                    const std::vector<bool>& keys) {
    out.Tag("idx1");
    out.U32(static_cast<uint32_t>(16 * frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        out.Tag(frames[i]);
        out.U32(keys[i] ? AVIIF_KEYFRAME : 0); // idx1 marks key frames with the write flag
        out.U32(static_cast<uint32_t>(frames[i].Offset - movie.Data()));
        out.U32(frames[i].Size);
    }
}

bool ReadUInt64At(int fd, int64_t offset, uint64_t& value) {
    uint32_t low = 0;
    uint32_t high = 0;
    if (!ReadUInt32At(fd, offset, low) || !ReadUInt32At(fd, offset + 4, high)) return false;
    value = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

// Points the super index at the last part's new standard index, in place of any entry for the
// part (or beyond it) that the cut made stale.
bool UpdateSuperIndex(int fd, const RiffChunk& superIndex, int64_t partOffset, int64_t indexOffset,
                      uint32_t indexSize, uint32_t frames) {
    uint32_t inUse = 0;
    if (!ReadUInt32At(fd, superIndex.Data() + 4, inUse)) return false;
    const int64_t capacity = (static_cast<int64_t>(superIndex.Size) - SuperIndexHeader) / SuperIndexEntry;
    int64_t kept = 0;
    for (; kept < std::min<int64_t>(inUse, capacity); ++kept) {
        uint64_t entryOffset = 0;
        if (!ReadUInt64At(fd, superIndex.Data() + SuperIndexHeader + kept * SuperIndexEntry, entryOffset))
            return false;
        if (static_cast<int64_t>(entryOffset) >= partOffset) break;
    }
    if (kept >= capacity) return false;
    Bytes entry;
    entry.U64(static_cast<uint64_t>(indexOffset));
    entry.U32(indexSize);
    entry.U32(frames);
    Bytes id;
    id.Tag("indx");
    return entry.WriteAt(fd, superIndex.Data() + SuperIndexHeader + kept * SuperIndexEntry) &&
           WriteUInt32At(fd, superIndex.Data() + 4, static_cast<uint32_t>(kept + 1)) &&
           id.WriteAt(fd, superIndex.Offset);
}

} // namespace

bool RepairCutShortMovie(int fd, const std::vector<bool>& keyFrames, int64_t* framesKept) {
    if (framesKept != nullptr) *framesKept = -1;
    AviHeaderLayout header;
    int64_t fileSize = FileSize(fd);
    if (fileSize < 0 || !ReadAviHeaderLayout(fd, header)) return false;
    std::vector<Part> parts = Parts(fd, header, fileSize);
    // A part cut short before its first frame holds nothing: the part before becomes the last.
    while (parts.size() > 1 && FrameChunks(fd, parts.back().Movie, fileSize).empty()) {
        if (ftruncate(fd, parts.back().Offset) != 0) return false;
        fileSize = parts.back().Offset;
        parts.pop_back();
    }
    const Part last = parts.back();
    int64_t framesBefore = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        framesBefore += static_cast<int64_t>(FrameChunks(fd, parts[i].Movie, fileSize).size());
    const std::vector<RiffChunk> frames = FrameChunks(fd, last.Movie, fileSize);
    std::vector<bool> keys;
    uint32_t largest = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t n = static_cast<size_t>(framesBefore) + i;
        keys.push_back(n >= keyFrames.size() || keyFrames[n]);
        largest = std::max(largest, frames[i].Size);
    }

    // Whatever follows the last whole frame (a torn chunk, an index of the frames before the
    // cut) goes; the indexes are written afresh for the frames kept.
    const int64_t framesEnd = frames.empty() ? last.Movie.Data() + 4 : frames.back().End();
    if (ftruncate(fd, framesEnd) != 0) return false;
    const bool openDml = parts.size() > 1 || header.SuperIndex.Is("indx");
    Bytes tail;
    if (openDml) AppendStandardIndex(tail, last.Movie, frames, keys);
    int64_t movieEnd = framesEnd + static_cast<int64_t>(tail.Size());
    if (parts.size() == 1) AppendOldIndex(tail, last.Movie, frames, keys);
    int64_t fileEnd = framesEnd + static_cast<int64_t>(tail.Size());
    // Without room for the index the frames are still made walkable, with the right counts.
    const bool indexed = tail.WriteAt(fd, framesEnd);
    if (!indexed) {
        (void)!ftruncate(fd, framesEnd);
        movieEnd = fileEnd = framesEnd;
    }
    const uint32_t totalFrames = static_cast<uint32_t>(framesBefore + static_cast<int64_t>(frames.size()));
    if (framesKept != nullptr) *framesKept = totalFrames;

    uint32_t suggested = 0;
    bool ok = WriteUInt32At(fd, last.Movie.Offset + 4, static_cast<uint32_t>(movieEnd - last.Movie.Data())) &&
              WriteUInt32At(fd, last.Offset + 4, static_cast<uint32_t>(fileEnd - last.Offset - 8)) &&
              WriteUInt32At(fd, header.StreamHeader.Data() + StreamHeaderLength, totalFrames) &&
              ReadUInt32At(fd, header.StreamHeader.Data() + StreamHeaderSuggestedBuffer, suggested) &&
              WriteUInt32At(fd, header.StreamHeader.Data() + StreamHeaderSuggestedBuffer,
                            std::max(suggested, largest));
    // The main header counts the frames of the first part only.
    if (ok && parts.size() == 1)
        ok = WriteUInt32At(fd, header.MainHeader.Data() + MainHeaderTotalFrames, totalFrames);
    if (ok && openDml && indexed) {
        const uint32_t indexSize = static_cast<uint32_t>(movieEnd - framesEnd);
        Bytes list;
        list.Tag("LIST");
        ok = header.SuperIndex.Offset >= 0 && header.OpenDml.Offset >= 0 &&
             UpdateSuperIndex(fd, header.SuperIndex, last.Offset, framesEnd, indexSize,
                              static_cast<uint32_t>(frames.size())) &&
             list.WriteAt(fd, header.OpenDml.Offset) &&
             WriteUInt32At(fd, header.OpenDml.Data() + OpenDmlTotalFrames, totalFrames);
    }
    return ok && indexed;
}

} // namespace vfw
