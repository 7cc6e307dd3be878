// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/HuffmanTables.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vfw {

// The Huffman tables a frame's strips share: luma (0) and chroma (1), DC and AC.
struct JpegHuffmanSet {
    HuffmanTable dc[2];
    HuffmanTable ac[2];
};

// The optimal tables for these counts (see OptimalTable).
JpegHuffmanSet OptimalTables(const HuffmanCounts& counts);

// One strip of a Motion JPEG frame: 24-bit BGR rows into a baseline 4:2:0 JPEG through libjpeg,
// with one quantisation table for all three colours and, when given, Huffman tables of the
// caller's. One object per thread; it keeps its compressor between frames.
class JpegStripCompressor {
public:
    JpegStripCompressor();
    ~JpegStripCompressor();
    JpegStripCompressor(const JpegStripCompressor&) = delete;
    JpegStripCompressor& operator=(const JpegStripCompressor&) = delete;

    // rows: the strip's top row; stride: bytes from one row to the next below it (negative for
    // bottom-up bitmaps). quality 1 .. 100; tables: none for the standard ones. False when libjpeg
    // fails; the bytes are in Bytes() otherwise.
    bool Compress(const uint8_t* rows, ptrdiff_t stride, int width, int height, int quality,
                  const std::optional<JpegHuffmanSet>& tables);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // How often each Huffman symbol is used by the scan of the strip compressed last; false when it
    // cannot be read back.
    bool CountSymbols(HuffmanCounts& counts);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<uint8_t> bytes_;
    std::vector<const uint8_t*> rowPointers_;
};

} // namespace vfw
