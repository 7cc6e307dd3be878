// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vfw {

// One RIFF chunk as it lies in a file: its header's offset, its id and its size as written.
struct RiffChunk {
    int64_t Offset = -1;
    char Id[4] = {};
    uint32_t Size = 0;
    int64_t Data() const { return Offset + 8; }
    int64_t End() const { return Data() + Size + (Size & 1); }
    bool Is(const char* id) const;
};

// Reads the chunk header at `offset`; false when the file ends before it.
bool ReadRiffChunk(int fd, int64_t offset, RiffChunk& chunk);
// Whether a "RIFF" or "LIST" chunk's data starts with the four-character `type` ("AVIX", "movi").
bool HasListType(int fd, const RiffChunk& chunk, const char* type);
// A little-endian 32-bit value, read or written in place.
bool ReadUInt32At(int fd, int64_t offset, uint32_t& value);
bool WriteUInt32At(int fd, int64_t offset, uint32_t value);

// Where the header of a one-stream AVI file keeps what a finished movie fills in. Offsets are
// those of the chunks' headers; -1 where the file has no such chunk.
struct AviHeaderLayout {
    RiffChunk MainHeader;   // "avih"
    RiffChunk StreamHeader; // "strh" of the first stream
    RiffChunk StreamFormat; // "strf" of the first stream
    // The OpenDML super index: "indx", or the "JUNK" that holds its place until the file
    // outgrows its first RIFF part.
    RiffChunk SuperIndex;
    // The OpenDML header list ("LIST" "odml") or its "JUNK" placeholder; its "dmlh" data
    // starts 12 bytes after the chunk's data.
    RiffChunk OpenDml;
    RiffChunk Movie; // the first "LIST" "movi"
};

// False when the file does not start as an AVI file whose header lists reach a movie list.
bool ReadAviHeaderLayout(int fd, AviHeaderLayout& layout);

} // namespace vfw
