// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/BitmapHeaders.h"

namespace {
// Converts between the raw bytes of bitmap headers and structs of signed integers. Each field has
// a fixed byte offset and is put together byte by byte, so struct padding and the machine's byte
// order play no part. No length is passed or checked: the caller's buffer must hold the whole
// header.
int16_t Int16At(const uint8_t* bytes, int offset) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

int32_t Int32At(const uint8_t* bytes, int offset) {
    // Each byte is widened to unsigned first, because 0x80 or more shifted by 24 would not fit a
    // signed int.
    const uint32_t value =
        static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
        (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
    return static_cast<int32_t>(value);
}

void PutInt16(uint8_t* bytes, int offset, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    bytes[offset] = static_cast<uint8_t>(bits & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void PutInt32(uint8_t* bytes, int offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Lowest byte first: 54 is stored as 36 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}
} // namespace

BitmapFileHeader ParseFileHeader(const uint8_t* bytes) {
    BitmapFileHeader header;
    header.bfType = Int16At(bytes, 0);
    // Offset 2 directly follows the 16-bit type; an aligned struct would usually have this field
    // at 4.
    header.bfSize = Int32At(bytes, 2);
    header.bfReserved1 = Int16At(bytes, 6);
    header.bfReserved2 = Int16At(bytes, 8);
    header.bfOffBits = Int32At(bytes, 10);
    return header;
}

void StoreFileHeader(const BitmapFileHeader& header, uint8_t* bytes) {
    PutInt16(bytes, 0, header.bfType);
    PutInt32(bytes, 2, header.bfSize);
    PutInt16(bytes, 6, header.bfReserved1);
    PutInt16(bytes, 8, header.bfReserved2);
    PutInt32(bytes, 10, header.bfOffBits);
}

BitmapInfoHeader ParseInfoHeader(const uint8_t* bytes) {
    BitmapInfoHeader header;
    header.biSize = Int32At(bytes, 0);
    header.biWidth = Int32At(bytes, 4);
    header.biHeight = Int32At(bytes, 8);
    header.biPlanes = Int16At(bytes, 12);
    header.biBitCount = Int16At(bytes, 14);
    header.biCompression = Int32At(bytes, 16);
    header.biSizeImage = Int32At(bytes, 20);
    header.biXPelsPerMeter = Int32At(bytes, 24);
    header.biYPelsPerMeter = Int32At(bytes, 28);
    header.biClrUsed = Int32At(bytes, 32);
    header.biClrImportant = Int32At(bytes, 36);
    return header;
}
