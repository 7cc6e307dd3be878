// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vfw {

// One box of an MP4 file as it lies in a block of bytes: its type, and its payload after the
// 8-byte header (the library writes no 64-bit box sizes inside the movie box).
struct Mp4Box {
    char Type[4] = {};
    const uint8_t* Payload = nullptr;
    size_t PayloadSize = 0;
    size_t Size() const { return PayloadSize + 8; }
    const uint8_t* Start() const { return Payload - 8; }
    bool Is(std::string_view type) const;
};

// The boxes one after another in `data`; false when a size leads outside the block or below a
// header, or when bytes are left over that make no box.
bool ReadMp4Boxes(const uint8_t* data, size_t size, std::vector<Mp4Box>& boxes);
// The first box of that type in the list, or nullptr.
const Mp4Box* FindMp4Box(const std::vector<Mp4Box>& boxes, std::string_view type);

uint32_t ReadBigEndian32(const uint8_t* bytes);
uint64_t ReadBigEndian64(const uint8_t* bytes);

// Builds boxes in memory, big-endian; a box opened with Begin gets its size when End closes it.
class Mp4BoxWriter {
public:
    size_t Begin(std::string_view type);
    void End(size_t begun);
    void U8(uint8_t value) { data_.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U64(uint64_t value);
    void Bytes(const uint8_t* bytes, size_t size);
    void Box(const Mp4Box& box) { Bytes(box.Start(), box.Size()); }
    // A full box's version and flags.
    void VersionAndFlags(uint8_t version, uint32_t flags);

    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t> Take() { return std::move(data_); }

private:
    void Tag(std::string_view type);
    std::vector<uint8_t> data_;
};

} // namespace vfw
