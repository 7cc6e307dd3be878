// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AviHeaderLayout.h"

#include "video/FileAt.h"

#include <cstring>
#include <sys/stat.h>

namespace vfw {

namespace {

uint32_t LittleEndian32(const uint8_t* b) {
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

bool HasPrefix(int fd, const RiffChunk& chunk, const char* prefix, size_t length) {
    char data[8] = {};
    return chunk.Size >= length && ReadAllAt(fd, data, length, chunk.Data()) &&
           std::memcmp(data, prefix, length) == 0;
}

bool IsList(int fd, const RiffChunk& chunk, const char* type) {
    return chunk.Is("LIST") && HasListType(fd, chunk, type);
}

// The super index and its placeholder begin alike: four longs per entry, an index of indexes.
bool IsSuperIndex(int fd, const RiffChunk& chunk) {
    static const char start[4] = {4, 0, 0, 0};
    return (chunk.Is("indx") || chunk.Is("JUNK")) && HasPrefix(fd, chunk, start, 4);
}

bool IsOpenDmlHeader(int fd, const RiffChunk& chunk) {
    return (chunk.Is("LIST") || chunk.Is("JUNK")) && HasPrefix(fd, chunk, "odmldmlh", 8);
}

// The chunks of a list, [begin, end), each shown to `visit` (which returns false to stop); the
// walk ends after a chunk that runs past `end`.
template <class Visit> void WalkChunks(int fd, int64_t begin, int64_t end, Visit visit) {
    for (int64_t pos = begin; pos + 8 <= end;) {
        RiffChunk chunk;
        if (!ReadRiffChunk(fd, pos, chunk) || !visit(chunk) || chunk.End() > end) return;
        pos = chunk.End();
    }
}

} // namespace

bool RiffChunk::Is(const char* id) const {
    return std::memcmp(Id, id, 4) == 0;
}

bool ReadRiffChunk(int fd, int64_t offset, RiffChunk& chunk) {
    uint8_t raw[8];
    if (offset < 0 || !ReadAllAt(fd, raw, sizeof raw, offset)) return false;
    chunk.Offset = offset;
    std::memcpy(chunk.Id, raw, 4);
    chunk.Size = LittleEndian32(raw + 4);
    return true;
}

bool HasListType(int fd, const RiffChunk& chunk, const char* type) {
    return HasPrefix(fd, chunk, type, 4);
}

bool ReadUInt32At(int fd, int64_t offset, uint32_t& value) {
    uint8_t raw[4];
    if (!ReadAllAt(fd, raw, sizeof raw, offset)) return false;
    value = LittleEndian32(raw);
    return true;
}

bool WriteUInt32At(int fd, int64_t offset, uint32_t value) {
    const uint8_t raw[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteAllAt(fd, raw, sizeof raw, offset);
}

bool ReadAviHeaderLayout(int fd, AviHeaderLayout& layout) {
    layout = AviHeaderLayout{};
    struct stat st {};
    char riff[12];
    if (fstat(fd, &st) != 0 || !ReadAllAt(fd, riff, sizeof riff, 0) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "AVI ", 4) != 0)
        return false;
    // The first part's own size may still be the placeholder of an unfinished file.
    const int64_t end = st.st_size;
    WalkChunks(fd, 12, end, [&](const RiffChunk& top) {
        if (IsList(fd, top, "movi")) {
            layout.Movie = top;
            return false;
        }
        if (IsOpenDmlHeader(fd, top)) layout.OpenDml = top;
        if (!IsList(fd, top, "hdrl")) return true;
        WalkChunks(fd, top.Data() + 4, top.End(), [&](const RiffChunk& header) {
            if (header.Is("avih")) layout.MainHeader = header;
            if (IsOpenDmlHeader(fd, header)) layout.OpenDml = header;
            if (!IsList(fd, header, "strl") || layout.StreamHeader.Offset >= 0) return true;
            WalkChunks(fd, header.Data() + 4, header.End(), [&](const RiffChunk& stream) {
                if (stream.Is("strh")) layout.StreamHeader = stream;
                if (stream.Is("strf")) layout.StreamFormat = stream;
                if (IsSuperIndex(fd, stream)) layout.SuperIndex = stream;
                return true;
            });
            return true;
        });
        return true;
    });
    // A movie list that runs on to the end of the file is an unfinished one: its size is checked
    // by whoever walks its chunks, not here.
    return layout.Movie.Offset >= 0 && layout.MainHeader.Offset >= 0 && layout.StreamHeader.Offset >= 0;
}

} // namespace vfw
