// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Mp4Boxes.h"

#include <algorithm>
#include <cstring>

namespace vfw {

// The length test comes first because Type has no terminating zero and memcmp reads four bytes
// from both sides.
bool Mp4Box::Is(std::string_view type) const {
    return type.size() == 4 && std::memcmp(Type, type.data(), 4) == 0;
}

uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

uint64_t ReadBigEndian64(const uint8_t* bytes) {
    return (uint64_t{ReadBigEndian32(bytes)} << 32) | ReadBigEndian32(bytes + 4);
}

// The boxes point into `data`, which must outlive them. After a false return the list still holds
// the boxes read before the bad one.
bool ReadMp4Boxes(const uint8_t* data, size_t size, std::vector<Mp4Box>& boxes) {
    boxes.clear();
    size_t at = 0;
    while (at < size) {
        if (size - at < 8) return false;
        const uint32_t boxSize = ReadBigEndian32(data + at);
        // Sizes 0 and 1, MP4's marks for "to the end" and a 64-bit size, are refused here too; at
        // least 8 also keeps the loop advancing.
        if (boxSize < 8 || boxSize > size - at) return false;
        Mp4Box box;
        std::memcpy(box.Type, data + at + 4, 4);
        box.Payload = data + at + 8;
        box.PayloadSize = boxSize - 8;
        boxes.push_back(box);
        at += boxSize;
    }
    return true;
}

// The result points into `boxes` and dangles once that vector reallocates.
const Mp4Box* FindMp4Box(const std::vector<Mp4Box>& boxes, std::string_view type) {
    auto found = std::find_if(boxes.begin(), boxes.end(), [&](const Mp4Box& box) { return box.Is(type); });
    return found == boxes.end() ? nullptr : &*found;
}

// Returns an offset, not a pointer, since data_ may move as it grows; boxes can nest.
size_t Mp4BoxWriter::Begin(std::string_view type) {
    const size_t begun = data_.size();
    U32(0);
    Tag(type);
    return begun;
}

// Call after all content is appended. The size includes the header: 12 payload bytes give 20,
// stored as 00 00 00 14.
void Mp4BoxWriter::End(size_t begun) {
    const auto size = static_cast<uint32_t>(data_.size() - begun);
    for (int i = 0; i < 4; ++i)
        data_[begun + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
}

void Mp4BoxWriter::U16(uint16_t value) {
    U8(static_cast<uint8_t>(value >> 8));
    U8(static_cast<uint8_t>(value));
}

void Mp4BoxWriter::U32(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        U8(static_cast<uint8_t>(value >> shift));
}

void Mp4BoxWriter::U64(uint64_t value) {
    U32(static_cast<uint32_t>(value >> 32));
    U32(static_cast<uint32_t>(value));
}

// `bytes` must not point into data_, which may reallocate midway.
void Mp4BoxWriter::Bytes(const uint8_t* bytes, size_t size) {
    // Byte by byte: GCC 12 takes a ranged insert into a growing vector for an overflow.
    for (size_t i = 0; i < size; ++i)
        U8(bytes[i]);
}

void Mp4BoxWriter::VersionAndFlags(uint8_t version, uint32_t flags) {
    // The mask keeps flags out of the version byte: version 1, flags 7 gives 0x01000007.
    U32((uint32_t{version} << 24) | (flags & 0xFFFFFF));
}

void Mp4BoxWriter::Tag(std::string_view type) {
    for (char c : type.substr(0, 4))
        U8(static_cast<uint8_t>(c));
}

} // namespace vfw
