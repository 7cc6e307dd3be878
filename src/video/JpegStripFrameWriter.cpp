// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/JpegStripFrameWriter.h"

#include "video/AviErrors.h"
#include "video/AviRecords.h"
#include "video/JpegStrips.h"

#include <algorithm>
#include <cstdint>

namespace vfw {

namespace {

constexpr int McuSize = 16; // 4:2:0: one MCU covers 16 x 16 pixels
constexpr int MaxJpegSide = 0xFFFF;

int DivideUp(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

int32_t JpegStripFrameWriter::Create(MovieMuxer& muxer, const BitmapFormat& format, int quality,
                                     AVRational positionBase, std::unique_ptr<FrameWriter>& writer) {
    if (format.BitCount != 24 || format.Width > MaxJpegSide || format.Height > MaxJpegSide)
        return AVIERR_BADFORMAT;
    std::unique_ptr<JpegStripFrameWriter> created(
        new JpegStripFrameWriter(muxer, format, std::clamp(quality, 1, 100)));
    created->packet_.reset(av_packet_alloc());
    if (!created->packet_) return AVIERR_MEMORY;

    // Strips of whole MCU rows, as many as there are cores; a restart interval is counted in MCUs
    // and has 16 bits.
    const int mcuColumns = DivideUp(format.Width, McuSize);
    const int mcuRows = DivideUp(format.Height, McuSize);
    const int stripMcuRows = std::min(DivideUp(mcuRows, std::min(CoreCount(), mcuRows)), 0xFFFF / mcuColumns);
    created->restartInterval_ = stripMcuRows * mcuColumns;
    for (int firstRow = 0; firstRow < format.Height; firstRow += stripMcuRows * McuSize) {
        Strip strip;
        strip.firstRow = firstRow;
        strip.rows = std::min(stripMcuRows * McuSize, format.Height - firstRow);
        strip.handle.reset(tjInitCompress());
        strip.capacity = tjBufSize(format.Width, strip.rows, TJSAMP_420);
        if (strip.capacity == static_cast<unsigned long>(-1) || strip.capacity > INT32_MAX)
            return AVIERR_BADFORMAT;
        strip.buffer.reset(tjAlloc(static_cast<int>(strip.capacity)));
        if (!strip.handle || !strip.buffer) return AVIERR_MEMORY;
        created->strips_.push_back(std::move(strip));
    }
    created->helpers_ = std::make_unique<ParallelJobs>(static_cast<int>(created->strips_.size()) - 1);

    AVStream* stream = muxer.VideoStream(positionBase);
    if (stream == nullptr) return AVIERR_MEMORY;
    AVCodecParameters* par = stream->codecpar;
    par->codec_id = AV_CODEC_ID_MJPEG;
    par->codec_tag = MakeFourCC("MJPG");
    par->width = format.Width;
    par->height = format.Height;
    par->format = AV_PIX_FMT_YUVJ420P;
    par->color_range = AVCOL_RANGE_JPEG;
    par->color_space = AVCOL_SPC_BT470BG;
    par->bits_per_coded_sample = 24;
    par->sample_aspect_ratio = AVRational{1, 1};
    if (int32_t result = muxer.Start(false); result != AVIERR_OK) return result;
    writer = std::move(created);
    return AVIERR_OK;
}

void JpegStripFrameWriter::Compress(Strip& strip, const uint8_t* data) const {
    // Bitmap rows bottom row first: a strip's rows lie together, its bottom row first.
    const int memoryRow = format_.TopDown ? strip.firstRow : format_.Height - strip.firstRow - strip.rows;
    const uint8_t* rows = data + static_cast<ptrdiff_t>(memoryRow) * format_.RowStride;
    unsigned char* out = strip.buffer.get();
    strip.size = strip.capacity;
    strip.ok = tjCompress2(strip.handle.get(), rows, format_.Width, format_.RowStride, strip.rows, TJPF_BGR,
                           &out, &strip.size, TJSAMP_420, quality_,
                           TJFLAG_NOREALLOC | (format_.TopDown ? 0 : TJFLAG_BOTTOMUP)) == 0;
}

int32_t JpegStripFrameWriter::Write(int64_t position, const uint8_t* data, bool, int32_t& bytesWritten) {
    bytesWritten = 0;
    // The strips' compressors share nothing; every strip is done before the rows are given back.
    helpers_->Run(strips_.size(), [this, data](size_t i) { Compress(strips_[i], data); });
    std::vector<JpegBytes> parts;
    for (const Strip& strip : strips_) {
        if (!strip.ok) return AVIERR_COMPRESSOR;
        parts.push_back({strip.buffer.get(), strip.size});
    }
    if (!JoinJpegStrips(parts, format_.Height, restartInterval_, joined_)) return AVIERR_COMPRESSOR;

    AVPacket& packet = *packet_;
    av_packet_unref(&packet);
    packet.data = joined_.data();
    packet.size = static_cast<int>(joined_.size());
    packet.flags = AV_PKT_FLAG_KEY;
    const int32_t result = muxer_.WriteAt(position, packet);
    packet.data = nullptr;
    packet.size = 0;
    if (result == AVIERR_OK) bytesWritten = static_cast<int32_t>(joined_.size());
    return result;
}

} // namespace vfw
