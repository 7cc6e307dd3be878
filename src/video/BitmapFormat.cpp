// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/BitmapFormat.h"

#include "video/AviErrors.h"

#include <cstring>

namespace vfw {

namespace {

// Checks a bitmap info header handed over as raw bytes and turns it into a BitmapFormat with its
// derived stride, image size and palette. Only uncompressed pictures of 8, 24 or 32 bits pass.
// Every check comes before the first write to the result, so a refused header leaves the caller's
// format as it was.
constexpr int32_t InfoHeaderSize = 40;
constexpr uint32_t BI_RGB = 0;

int32_t ReadInt32(const uint8_t* p) {
    // Built byte by byte, so the data needs no alignment.
    uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}
uint16_t ReadUInt16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

int32_t ReadBitmapFormat(const void* data, int32_t size, BitmapFormat& format) {
    if (data == nullptr || size < InfoHeaderSize) return AVIERR_BADFORMAT;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t headerSize = ReadInt32(bytes);
    const int32_t width = ReadInt32(bytes + 4);
    const int32_t height = ReadInt32(bytes + 8);
    const int bitCount = ReadUInt16(bytes + 14);
    const uint32_t compression = static_cast<uint32_t>(ReadInt32(bytes + 16));
    // Going through uint32_t keeps a value with its top bit set large and positive instead of
    // negative.
    const int64_t sizeImage = static_cast<uint32_t>(ReadInt32(bytes + 20));
    const int64_t colourCount = static_cast<uint32_t>(ReadInt32(bytes + 32));

    if (headerSize < InfoHeaderSize || headerSize > size) return AVIERR_BADFORMAT;
    if (compression != BI_RGB) return AVIERR_BADFORMAT;
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) return AVIERR_BADFORMAT;
    // INT32_MIN is refused because its magnitude, 2^31, does not fit the int32_t Height.
    if (width <= 0 || height == 0 || height == INT32_MIN) return AVIERR_BADFORMAT;
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
    const int64_t stride = ((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4;
    // Checked before multiplying: the product of two sizes near 2^31 leaves 64 bits.
    if (stride > MaxFrameBytes / rows) return AVIERR_BADFORMAT;
    const int64_t imageSize = stride * rows;
    if (imageSize > MaxFrameBytes) return AVIERR_BADFORMAT;
    // biSizeImage 0 is allowed for BI_RGB; a smaller one than the rows would leave frames short.
    if (sizeImage != 0 && sizeImage < imageSize) return AVIERR_BADFORMAT;

    std::vector<uint32_t> palette;
    if (bitCount == 8) {
        // A count of 0 means the full 256 colours, so a 40-byte header then needs 1064 bytes in
        // all.
        const int64_t entries = colourCount == 0 ? 256 : colourCount;
        if (entries > 256 || headerSize + entries * 4 > size) return AVIERR_BADFORMAT;
        // Entries beyond a shorter palette stay 0, so any 8-bit pixel value still finds one.
        palette.assign(256, 0);
        std::memcpy(palette.data(), bytes + headerSize, static_cast<size_t>(entries * 4));
    }

    format.Width = width;
    format.Height = static_cast<int32_t>(rows);
    // A negative height marks rows stored top row first.
    format.TopDown = height < 0;
    format.BitCount = bitCount;
    format.RowStride = static_cast<int32_t>(stride);
    format.ImageSize = static_cast<int32_t>(imageSize);
    format.Palette = std::move(palette);
    format.Bytes.assign(bytes, bytes + size);
    return AVIERR_OK;
}

AVPixelFormat PixelFormatOf(const BitmapFormat& format) {
    switch (format.BitCount) {
    case 8:
        return AV_PIX_FMT_PAL8;
    case 32:
        return AV_PIX_FMT_BGR0;
    default:
        return AV_PIX_FMT_BGR24;
    }
}

} // namespace vfw
