// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Compressors.h"

#include "video/FFmpegHandles.h"

#include <algorithm>

namespace vfw {

namespace {

// Holds the table of compressors and answers from it which ones can be used, which one a handler
// means and what the dialog may offer. The table is filtered once by the encoders FFmpeg has;
// lookups and offers then read that one list, so its order here is also the order offered, except
// for MP4. Entries are filled by position, so a new field in the middle of Compressor would shift
// the values after it.
std::vector<Compressor> KnownCompressors() {
    std::vector<Compressor> known;
    known.push_back({FullFramesHandler, "Full Frames (Uncompressed)", nullptr, 0, AV_PIX_FMT_NONE,
                     QualityControl::None, true, false, false, 1});
    known.push_back({MakeFourCC("MJPG"), "Motion JPEG", "mjpeg", MakeFourCC("MJPG"), AV_PIX_FMT_YUVJ420P,
                     QualityControl::QuantiserScale, true, true, false, 4});
    // MPEG-4 Part 2 stores the exact size, odd or even; H.264 in 4:2:0 only crops in steps of two.
    known.push_back({MakeFourCC("XVID"), "MPEG-4 Part 2", "mpeg4", MakeFourCC("XVID"), AV_PIX_FMT_YUV420P,
                     QualityControl::QuantiserScale, false, true, false, 4});
    known.push_back({MakeFourCC("H264"), "H.264", "libx264", MakeFourCC("H264"), AV_PIX_FMT_YUV420P,
                     QualityControl::ConstantRateFactor, false, true, true, 0});
    // Lossless entries take RGB layouts: 4:2:0 would already drop colour detail before encoding.
    known.push_back({MakeFourCC("FFV1"), "FFV1 (Lossless)", "ffv1", MakeFourCC("FFV1"), AV_PIX_FMT_BGR0,
                     QualityControl::None, true, false, false, 0});
    // Each HuffYUV frame thread keeps a copy of the picture and a zeroed worst-case packet
    // (12 bytes a pixel): 430 MB a thread at 24 megapixels.
    known.push_back({MakeFourCC("HFYU"), "HuffYUV (Lossless)", "huffyuv", MakeFourCC("HFYU"),
                     AV_PIX_FMT_RGB24, QualityControl::None, true, false, false, 4, 18});
    return known;
}

} // namespace

const std::vector<Compressor>& AvailableCompressors() {
    // Built on first use and not changed afterwards, which keeps the pointers FindCompressor
    // returns valid.
    static const std::vector<Compressor> available = [] {
        std::vector<Compressor> result;
        // Uncompressed frames have no encoder name and are kept whatever FFmpeg provides, so the
        // list is not empty.
        for (const Compressor& c : KnownCompressors())
            if (c.EncoderName == nullptr || avcodec_find_encoder_by_name(c.EncoderName) != nullptr)
                result.push_back(c);
        return result;
    }();
    return available;
}

// A handler whose encoder FFmpeg lacks gives nullptr, just like an unknown one.
const Compressor* FindCompressor(FOURCC handler) {
    if (handler == 0) handler = FullFramesHandler;
    for (const Compressor& c : AvailableCompressors())
        if (c.Handler == handler) return &c;
    return nullptr;
}

std::vector<CompressorOffer> CompressorOffers() {
    std::vector<CompressorOffer> offers;
    for (const Compressor& c : AvailableCompressors()) {
        CompressorOffer offer;
        offer.fccHandler = c.Handler;
        offer.name = QString::fromUtf8(c.Name);
        offer.hasQuality = c.Quality != QualityControl::None;
        // An interval is pointless where every frame is a key frame, so only MPEG-4 Part 2 and
        // H.264 offer it.
        offer.hasKeyFrames = !c.IntraOnly;
        offer.hasDataRate = c.HasDataRate;
        offer.roundsSizeUpToEven = c.EvenSize;
        offers.push_back(offer);
    }
    return offers;
}

std::vector<CompressorOffer> CompressorOffers(MovieContainer container) {
    std::vector<CompressorOffer> offers = CompressorOffers();
    std::erase_if(offers, [&](const CompressorOffer& o) { return !ContainerTakes(container, o.fccHandler); });
    // The partition is stable, so the others keep their table order behind H.264: A, H264, B
    // becomes H264, A, B. Without H.264 in the list nothing moves.
    if (container == MovieContainer::Mp4)
        std::stable_partition(offers.begin(), offers.end(),
                              [](const CompressorOffer& o) { return o.fccHandler == MakeFourCC("H264"); });
    return offers;
}

} // namespace vfw
