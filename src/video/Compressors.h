// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviRecords.h"
#include "video/CompressionDialog.h"
#include "video/MovieContainer.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <vector>

namespace vfw {

enum class QualityControl { None, QuantiserScale, ConstantRateFactor };

// One compressor the library offers, and how it drives FFmpeg.
struct Compressor {
    FOURCC Handler = 0;                // what the dialog and the options record call it
    const char* Name = "";             // shown in the dialog
    const char* EncoderName = nullptr; // libavcodec encoder; none for uncompressed frames
    FOURCC CodecTag = 0;               // written to the file
    AVPixelFormat PixelFormat = AV_PIX_FMT_NONE;
    QualityControl Quality = QualityControl::None;
    bool IntraOnly = true; // every frame a key frame whatever is asked
    bool HasDataRate = false;
    // Odd sizes are padded by one row or column: the format cannot carry them (4:2:0 H.264 has
    // neither odd sizes nor a crop finer than two pixels).
    bool EvenSize = false;
    // Encoder threads: beyond four these gain next to nothing and cost a frame's memory each.
    // 0: the encoder's own choice (x264's threads are bounded apart, see X264LimitsFor; FFV1's
    // slices share one frame).
    int MaxThreads = 4;
    // What each encoder thread holds per pixel of the frame (its picture copies and packet
    // buffer), measured at 6000 x 4000; large frames get fewer threads (see ThreadCount).
    int ThreadBytesPerPixel = 8;
};

// The compressors this FFmpeg provides, uncompressed frames first.
const std::vector<Compressor>& AvailableCompressors();
// The compressor with that handler (0 counts as uncompressed), or nullptr.
const Compressor* FindCompressor(FOURCC handler);
// What the dialog offers.
std::vector<CompressorOffer> CompressorOffers();
// What the dialog offers for a file in that container: for MP4, H.264 first, the one that plays
// in browsers and on phones.
std::vector<CompressorOffer> CompressorOffers(MovieContainer container);

} // namespace vfw
