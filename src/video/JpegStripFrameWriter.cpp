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
// Reading back which symbols a strip used costs two and a half times its compression. A
// time-lapse changes slowly and the strips of a frame alike, so the tables are made afresh from
// every other strip of every 32nd frame (the first one included): about 4 % more work in all.
constexpr int64_t TablesEvery = 32;
constexpr size_t CountedStripEvery = 2;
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
        strip.compressor = std::make_unique<JpegStripCompressor>();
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

void JpegStripFrameWriter::Compress(Strip& strip, bool count, const uint8_t* data) const {
    // The strip's top row; bitmap rows come bottom row first unless top-down.
    const ptrdiff_t stride = format_.TopDown ? format_.RowStride : -static_cast<ptrdiff_t>(format_.RowStride);
    const int memoryRow = format_.TopDown ? strip.firstRow : format_.Height - 1 - strip.firstRow;
    const uint8_t* top = data + static_cast<ptrdiff_t>(memoryRow) * format_.RowStride;
    strip.ok = strip.compressor->Compress(top, stride, format_.Width, strip.rows, quality_, tables_);
    // What the strip's scan used, for the next frames' tables.
    strip.counts = HuffmanCounts{};
    strip.counted = strip.ok && count && strip.compressor->CountSymbols(strip.counts);
}

int32_t JpegStripFrameWriter::Write(int64_t position, const uint8_t* data, bool, int32_t& bytesWritten) {
    bytesWritten = 0;
    // The strips' compressors share nothing; every strip is done before the rows are given back.
    const bool counting = framesWritten_ % TablesEvery == 0;
    helpers_->Run(strips_.size(),
                  [&](size_t i) { Compress(strips_[i], counting && i % CountedStripEvery == 0, data); });
    std::vector<JpegBytes> parts;
    HuffmanCounts counts;
    bool counted = counting;
    for (size_t i = 0; i < strips_.size(); ++i) {
        const Strip& strip = strips_[i];
        if (!strip.ok) return AVIERR_COMPRESSOR;
        parts.push_back({strip.compressor->Bytes().data(), strip.compressor->Bytes().size()});
        if (counting && i % CountedStripEvery == 0) {
            counts.Add(strip.counts);
            counted = counted && strip.counted;
        }
    }
    if (!JoinJpegStrips(parts, format_.Height, restartInterval_, joined_)) return AVIERR_COMPRESSOR;
    if (counted) tables_ = OptimalTables(counts);
    ++framesWritten_;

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
