// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/TestBitmaps.h"

#include <algorithm>
#include <cstddef>

namespace {

// Builds bitmaps in memory from formulas of position and seed, and turns them back into upright
// BGR for comparison. MakeTestBitmap has InfoHeader write the header through the little-endian Put
// helpers, then fills the rows from Colour, or from PaletteIndex at 8 bits. UprightBgr undoes the
// row order and, at 8 bits, calls PaletteColour again instead of reading the stored colour table,
// so the two must go on sharing that function.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// The colour of pixel (x, y), y counted from the top.
void Colour(int x, int y, int w, int h, int seed, uint8_t bgr[3]) {
    // Dividing by w - 1 lets the last column reach the full 200, and a width of 1 divides by 1
    // instead of 0. Blue thus ends at 220 plus 3 per seed: seed 11 gives 253, while seed 12 gives
    // 256 and wraps to 0.
    bgr[0] = static_cast<uint8_t>((x * 200) / (w > 1 ? w - 1 : 1) + 20 + seed * 3);
    bgr[1] = static_cast<uint8_t>((y * 200) / (h > 1 ? h - 1 : 1) + 10);
    bgr[2] = static_cast<uint8_t>(((x + y) * 150) / (w + h) + 40 + seed * 7);
}

// An 8-bit picture's palette index and palette: 256 grey-blue steps.
uint8_t PaletteIndex(int x, int y, int w, int h, int seed) {
    // At most 127 + 100 = 227 before the seed is added, so seeds from 0 to 28 stay within 255 and
    // do not wrap.
    return static_cast<uint8_t>((x * 127) / (w > 1 ? w - 1 : 1) + (y * 100) / (h > 1 ? h - 1 : 1) + seed);
}
void PaletteColour(int index, uint8_t bgr[3]) {
    bgr[0] = static_cast<uint8_t>(index);
    bgr[1] = static_cast<uint8_t>(255 - index);
    bgr[2] = static_cast<uint8_t>(index / 2 + 64);
}

} // namespace

std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression,
                                uint32_t sizeImage, uint32_t clrUsed) {
    std::vector<uint8_t> info(40, 0);
    Put32(info, 0, 40);
    Put32(info, 4, static_cast<uint32_t>(width));
    // A negative height marks top-down rows and keeps its two's complement bits through the cast:
    // -2 is stored as FE FF FF FF.
    Put32(info, 8, static_cast<uint32_t>(height));
    Put16(info, 12, 1);
    Put16(info, 14, static_cast<uint16_t>(bitCount));
    Put32(info, 16, compression);
    Put32(info, 20, sizeImage);
    Put32(info, 24, 2835);
    Put32(info, 28, 2835);
    Put32(info, 32, clrUsed);
    return info;
}

TestBitmap MakeTestBitmap(int width, int height, int seed, int bitCount, bool topDown) {
    TestBitmap b;
    b.width = width;
    b.height = height;
    b.bitCount = bitCount;
    b.topDown = topDown;
    // Stride works from the width and bitCount set above. Width 3 at 24 bits is 72 bits, rounded
    // up to 3 words: 12 bytes, of which 9 are pixels and 3 are zero padding.
    const int stride = b.Stride();
    b.bits.assign(static_cast<size_t>(stride) * height, 0);
    b.info = InfoHeader(width, topDown ? -height : height, bitCount, 0, static_cast<uint32_t>(b.bits.size()),
                        bitCount == 8 ? 256 : 0);
    // The colour table follows the header directly, 4 bytes an entry, so info grows from 40 to
    // 1064 bytes.
    if (bitCount == 8) {
        for (int i = 0; i < 256; ++i) {
            uint8_t bgr[3];
            PaletteColour(i, bgr);
            b.info.insert(b.info.end(), {bgr[0], bgr[1], bgr[2], 0});
        }
    }
    const int bytesPerPixel = bitCount / 8;
    for (int y = 0; y < height; ++y) {
        // y counts from the top of the picture, row from the start of the buffer: bottom-up with
        // height 3, y = 0 lands in row 2.
        const int row = topDown ? y : height - 1 - y;
        uint8_t* p = b.bits.data() + static_cast<size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            if (bitCount == 8) {
                p[x] = PaletteIndex(x, y, width, height, seed);
                continue;
            }
            Colour(x, y, width, height, seed, p + x * bytesPerPixel);
            if (bytesPerPixel == 4) p[x * 4 + 3] = 0;
        }
    }
    return b;
}

std::vector<uint8_t> UprightBgr(const TestBitmap& b) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(b.width) * b.height * 3);
    const int stride = b.Stride();
    for (int y = 0; y < b.height; ++y) {
        const int row = b.topDown ? y : b.height - 1 - y;
        const uint8_t* p = b.bits.data() + static_cast<size_t>(row) * stride;
        for (int x = 0; x < b.width; ++x) {
            if (b.bitCount == 8) {
                uint8_t bgr[3];
                PaletteColour(p[x], bgr);
                out.insert(out.end(), bgr, bgr + 3);
            } else {
                // Only the first three bytes are taken, so a 32-bit pixel loses its fourth; row
                // padding is never reached.
                const uint8_t* px = p + x * (b.bitCount / 8);
                out.insert(out.end(), px, px + 3);
            }
        }
    }
    return out;
}

TestBitmap Flipped(const TestBitmap& b) {
    // The copy keeps info and topDown, so the unchanged header now describes the reversed rows as
    // an upside-down picture.
    TestBitmap f = b;
    const size_t stride = static_cast<size_t>(b.Stride());
    for (int y = 0; y < b.height; ++y)
        std::copy_n(b.bits.data() + stride * y, stride, f.bits.data() + stride * (b.height - 1 - y));
    return f;
}
