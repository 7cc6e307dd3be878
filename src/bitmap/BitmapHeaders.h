// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The two headers at the start of a bitmap file, held as signed integers of each field's width.
// On disk every field is little-endian and the file header is packed (14 bytes, no gaps).

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int16_t BitmapSignature = 0x4D42; // "BM"

struct BitmapFileHeader {
    int16_t bfType = 0;
    int32_t bfSize = 0;
    int16_t bfReserved1 = 0;
    int16_t bfReserved2 = 0;
    int32_t bfOffBits = 0;
};

struct BitmapInfoHeader {
    int32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    int16_t biPlanes = 0;
    int16_t biBitCount = 0;
    int32_t biCompression = 0;
    int32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    int32_t biClrUsed = 0;
    int32_t biClrImportant = 0;
};

BitmapFileHeader ParseFileHeader(const uint8_t* bytes);               // reads FileHeaderSize bytes
void StoreFileHeader(const BitmapFileHeader& header, uint8_t* bytes); // writes FileHeaderSize bytes
BitmapInfoHeader ParseInfoHeader(const uint8_t* bytes);               // reads InfoHeaderSize bytes
