// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <vector>

namespace vfw {

// A stream format as the caller gave it: a BITMAPINFOHEADER with its colour table, checked and
// reduced to what the writers need.
struct BitmapFormat {
    int32_t Width = 0;
    int32_t Height = 0;            // always positive
    bool TopDown = false;          // rows stored top row first (negative biHeight)
    int BitCount = 0;              // 8, 24 or 32
    int32_t RowStride = 0;         // bytes per row, padded to 4
    int32_t ImageSize = 0;         // RowStride * Height: the bytes of one frame
    std::vector<uint32_t> Palette; // 256 entries for 8 bits per pixel (as stored: blue in the low byte)
    std::vector<uint8_t> Bytes;    // the format as given, to recognise it when set again
};

// The largest frame the library takes: one frame is handed over with a 32-bit size.
constexpr int64_t MaxFrameBytes = 0x7FFFFFFF;

// 0 and `format` filled, or AVIERR_BADFORMAT for a format this library cannot write (another
// compression than BI_RGB, 1, 4 or 16 bits per pixel, sizes out of range, a biSizeImage smaller
// than the rows, a colour table missing from the bytes).
int32_t ReadBitmapFormat(const void* data, int32_t size, BitmapFormat& format);

// The pixels as libswscale reads them: PAL8 (with the palette), BGR24, or BGR0 (the fourth byte
// not used).
AVPixelFormat PixelFormatOf(const BitmapFormat& format);

} // namespace vfw
