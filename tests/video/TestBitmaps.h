// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Generated bitmaps as the bitmap class hands them over: the info bytes (40-byte header plus the
// colour table for 8 bits) and the pixel rows, padded to 4 bytes, bottom row first unless topDown.
struct TestBitmap {
    int width = 0;
    int height = 0;
    int bitCount = 24;
    bool topDown = false;
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    int Stride() const { return ((width * bitCount + 31) / 32) * 4; }
};

// A smooth picture that differs per seed and whose rows and columns all differ, so a flipped or
// shifted frame cannot pass for the right one.
TestBitmap MakeTestBitmap(int width, int height, int seed, int bitCount = 24, bool topDown = false);

// What a decoder gives back for it: top row first, tightly packed BGR.
std::vector<uint8_t> UprightBgr(const TestBitmap& bitmap);

// A bare info header, for format tests.
std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression,
                                uint32_t sizeImage, uint32_t clrUsed = 0);

// The same bitmap with its rows in the opposite order: the picture upside down.
TestBitmap Flipped(const TestBitmap& bitmap);
