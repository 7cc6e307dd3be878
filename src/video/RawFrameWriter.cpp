// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/RawFrameWriter.h"

#include "video/AviErrors.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <cstring>

namespace vfw {

namespace {

AVPixelFormat RawPixelFormat(int bitCount) {
    switch (bitCount) {
    case 8:
        return AV_PIX_FMT_PAL8;
    case 32:
        return AV_PIX_FMT_BGRA;
    default:
        return AV_PIX_FMT_BGR24;
    }
}

} // namespace

int32_t RawFrameWriter::Create(MovieMuxer& muxer, const BitmapFormat& format, AVRational positionBase,
                               std::unique_ptr<FrameWriter>& writer) {
    std::unique_ptr<RawFrameWriter> created(new RawFrameWriter(muxer, format.ImageSize));
    created->packet_.reset(av_packet_alloc());
    AVStream* stream = muxer.VideoStream(positionBase);
    if (created->packet_ == nullptr || stream == nullptr) return AVIERR_MEMORY;
    AVCodecParameters* par = stream->codecpar;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0; // BI_RGB
    par->width = format.Width;
    par->height = format.Height;
    par->format = RawPixelFormat(format.BitCount);
    par->bits_per_coded_sample = format.BitCount;
    if (format.BitCount == 8) {
        // The colour table travels as the format's extra bytes, right after the info header.
        const size_t paletteBytes = format.Palette.size() * sizeof(uint32_t);
        par->extradata = static_cast<uint8_t*>(av_mallocz(paletteBytes + AV_INPUT_BUFFER_PADDING_SIZE));
        if (par->extradata == nullptr) return AVIERR_MEMORY;
        std::memcpy(par->extradata, format.Palette.data(), paletteBytes);
        par->extradata_size = static_cast<int>(paletteBytes);
    }
    if (int32_t result = muxer.Start(!format.TopDown); result != AVIERR_OK) return result;
    // Players that take the row stride from the format need the padded rows it really holds.
    if (int32_t result = muxer.StoreFormatImageSize(static_cast<uint32_t>(format.ImageSize));
        result != AVIERR_OK)
        return result;
    writer = std::move(created);
    return AVIERR_OK;
}

int32_t RawFrameWriter::Write(int64_t position, const uint8_t* data, bool, int32_t& bytesWritten) {
    // A packet without a buffer reference: the muxer writes from the caller's rows directly.
    AVPacket& packet = *packet_;
    av_packet_unref(&packet);
    packet.data = const_cast<uint8_t*>(data);
    packet.size = frameSize_;
    packet.flags = AV_PKT_FLAG_KEY;
    const int32_t result = muxer_.WriteAt(position, packet);
    packet.data = nullptr;
    packet.size = 0;
    bytesWritten = result == AVIERR_OK ? frameSize_ : 0;
    return result;
}

} // namespace vfw
