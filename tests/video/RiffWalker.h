// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An independent reader of AVI files: walks the RIFF chunks and decodes the headers and the
// index, without any help from the library under test or from FFmpeg.
struct AviMainHeader {
    uint32_t microSecPerFrame = 0;
    uint32_t flags = 0;
    uint32_t totalFrames = 0;
    uint32_t streams = 0;
    uint32_t suggestedBufferSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct AviStreamHeader {
    std::string type;    // "vids"
    std::string handler; // four characters, as stored
    uint32_t handlerCode = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t suggestedBufferSize = 0;
    int16_t frame[4] = {}; // left, top, right, bottom
};

struct AviBitmapFormat {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    std::vector<uint8_t> bytes; // the whole strf chunk
};

struct AviIndexEntry {
    std::string id;
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    bool IsKeyFrame() const { return (flags & 0x10) != 0; }
};

// OpenDML: the super index's entries point at one standard index (ix##) per RIFF part.
struct AviSuperIndexEntry {
    uint64_t offset = 0; // of the ix## chunk's header
    uint32_t size = 0;   // of the ix## chunk, header included
    uint32_t duration = 0;
};

struct AviStandardIndexEntry {
    uint32_t offset = 0; // of the frame's data, from the index's base offset
    uint32_t size = 0;
    bool keyFrame = false;
};

struct AviStandardIndex {
    int64_t chunkOffset = 0;
    uint64_t baseOffset = 0;
    std::vector<AviStandardIndexEntry> entries;
};

struct AviDataChunk {
    std::string id; // "00dc", "00db"
    uint32_t size = 0;
    int64_t dataOffset = 0; // file offset of the chunk's data
    size_t movieList = 0;   // which "movi" list holds it (an index into movieLists)
};

struct AviLayout {
    std::vector<std::string> riffTypes; // "AVI " then "AVIX" for each further OpenDML part
    AviMainHeader mainHeader;
    std::vector<AviStreamHeader> streamHeaders;
    std::vector<AviBitmapFormat> streamFormats;
    std::vector<std::string> streamNames;
    bool hasSuperIndex = false; // OpenDML "indx"
    std::vector<AviSuperIndexEntry> superIndex;
    std::vector<AviStandardIndex> standardIndexes; // the ix## chunks of every "movi" list
    uint32_t odmlTotalFrames = 0;                  // "dmlh"
    std::vector<int64_t> movieLists;  // file offset of each "movi" list's type, where idx1 counts from
    std::vector<AviIndexEntry> index; // "idx1" of the first part
    std::vector<AviDataChunk> frames; // data chunks of every "movi" list, in file order
};

// False with `error` set when the file is not a well-formed AVI.
bool ReadAviLayout(const std::string& path, AviLayout& layout, std::string& error);

// The bytes of one data chunk.
std::vector<uint8_t> ReadChunkData(const std::string& path, const AviDataChunk& chunk);
