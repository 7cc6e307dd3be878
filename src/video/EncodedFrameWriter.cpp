// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/EncodedFrameWriter.h"

#include "video/AviErrors.h"

#include <cerrno>
#include <cstring>

namespace vfw {

namespace {

// Frame buffers in turn: the encoder keeps references to the last picture or two it was given.
constexpr size_t FramePoolSize = 3;

int32_t CompressorError(int error) {
    return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_COMPRESSOR;
}

// 4:2:0 chroma samples sit in the middle of the pixels they cover, as in the JPEGs the pictures
// come from and as FFmpeg's decoders place them; H.264 also says so in its stream.
constexpr AVChromaLocation ChromaSiting = AVCHROMA_LOC_CENTER;

void DescribeColours(AVCodecContext& context) {
    switch (context.pix_fmt) {
    case AV_PIX_FMT_YUVJ420P:
        context.chroma_sample_location = ChromaSiting;
        context.color_range = AVCOL_RANGE_JPEG;
        context.colorspace = AVCOL_SPC_BT470BG;
        break;
    case AV_PIX_FMT_YUV420P:
        context.chroma_sample_location = ChromaSiting;
        context.color_range = AVCOL_RANGE_MPEG;
        context.colorspace = AVCOL_SPC_SMPTE170M;
        break;
    default:
        context.colorspace = AVCOL_SPC_RGB;
        break;
    }
}

} // namespace

int32_t EncodedFrameWriter::Create(MovieMuxer& muxer, const BitmapFormat& format,
                                   const Compressor& compressor, const EncoderSettings& settings,
                                   AVRational positionBase, std::unique_ptr<FrameWriter>& writer) {
    const AVCodec* codec = avcodec_find_encoder_by_name(compressor.EncoderName);
    if (codec == nullptr) return AVIERR_NOCOMPRESSOR;
    std::unique_ptr<EncodedFrameWriter> created(new EncodedFrameWriter(muxer, format));
    created->packet_.reset(av_packet_alloc());
    if (!created->packet_) return AVIERR_MEMORY;

    const bool padWidth = compressor.EvenSize && format.Width % 2 != 0;
    const bool padHeight = compressor.EvenSize && format.Height % 2 != 0;
    int threads = 0;
    // A context that failed to open keeps none of its settings, so every try starts afresh.
    auto open = [&](bool oneThread, bool quiet) -> int32_t {
        created->codec_.reset(avcodec_alloc_context3(codec));
        if (!created->codec_) return AVIERR_MEMORY;
        AVCodecContext& context = *created->codec_;
        context.width = format.Width + (padWidth ? 1 : 0);
        context.height = format.Height + (padHeight ? 1 : 0);
        context.pix_fmt = compressor.PixelFormat;
        context.time_base = positionBase;
        context.framerate = av_inv_q(positionBase);
        DescribeColours(context);
        if (muxer.WantsGlobalHeader()) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int32_t result = ApplyEncoderSettings(context, compressor, settings); result != AVIERR_OK)
            return result;
        if (oneThread) context.thread_count = 1;
        threads = context.thread_count;
        const int logLevel = av_log_get_level();
        if (quiet && threads != 1) av_log_set_level(AV_LOG_QUIET);
        const int error = avcodec_open2(&context, codec, nullptr);
        av_log_set_level(logLevel);
        if (error < 0) return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_BADFORMAT;
        return AVIERR_OK;
    };
    // Encoders that cannot start their threads (a task limit) refuse to open; on one thread they
    // need none of their own. Only the last try may tell the terminal why it failed.
    int32_t opened = open(false, true);
    if ((opened == AVIERR_BADFORMAT || opened == AVIERR_MEMORY) && threads != 1) opened = open(true, false);
    if (opened != AVIERR_OK) return opened;
    AVCodecContext& context = *created->codec_;

    created->converter_ = BandedConverter::Create(format, compressor.PixelFormat, ChromaSiting);
    if (!created->converter_) return AVIERR_BADFORMAT;
    if (created->WritableFrame() == nullptr) return AVIERR_MEMORY;

    AVStream* stream = muxer.VideoStream(positionBase);
    if (stream == nullptr) return AVIERR_MEMORY;
    if (avcodec_parameters_from_context(stream->codecpar, &context) < 0) return AVIERR_MEMORY;
    stream->codecpar->codec_tag = compressor.CodecTag;
    if (int32_t result = muxer.Start(false); result != AVIERR_OK) return result;
    writer = std::move(created);
    return AVIERR_OK;
}

AVFrame* EncodedFrameWriter::WritableFrame() {
    for (const AVFrameUPtr& frame : frames_)
        if (av_frame_is_writable(frame.get())) return frame.get();
    // Every buffer is still held: a fresh one (the picture is about to be overwritten, so nothing
    // is copied), in place of the oldest when the pool is full.
    if (frames_.size() >= FramePoolSize) frames_.erase(frames_.begin());
    AVFrameUPtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = codec_->pix_fmt;
    frame->width = codec_->width;
    frame->height = codec_->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    frames_.push_back(std::move(frame));
    return frames_.back().get();
}

int32_t EncodedFrameWriter::Convert(const uint8_t* data, AVFrame& frame) {
    if (!converter_->Convert(source_.Rows(data, static_cast<size_t>(format_.ImageSize)), frame))
        return AVIERR_COMPRESSOR;

    // An odd size padded to even: repeat the last column and row of the luma plane (the chroma
    // planes already cover the padded size).
    uint8_t* luma = frame.data[0];
    const int stride = frame.linesize[0];
    if (frame.width > format_.Width)
        for (int y = 0; y < format_.Height; ++y)
            luma[y * stride + format_.Width] = luma[y * stride + format_.Width - 1];
    if (frame.height > format_.Height)
        std::memcpy(luma + format_.Height * stride, luma + (format_.Height - 1) * stride,
                    static_cast<size_t>(frame.width));
    return AVIERR_OK;
}

// The encoder places the key frames (EncoderSettings): the caller's flag, set on every frame, would
// make each one a key frame.
int32_t EncodedFrameWriter::Write(int64_t position, const uint8_t* data, bool, int32_t& bytesWritten) {
    bytesWritten = 0;
    if (flushed_) return AVIERR_INTERNAL;
    AVFrame* writable = WritableFrame();
    if (writable == nullptr) return AVIERR_MEMORY;
    AVFrame& frame = *writable;
    if (int32_t result = Convert(data, frame); result != AVIERR_OK) return result;
    frame.pts = position;
    frame.pict_type = AV_PICTURE_TYPE_NONE;
    frame.quality = codec_->global_quality;
    if (int error = avcodec_send_frame(codec_.get(), &frame); error < 0) return CompressorError(error);
    return Drain(bytesWritten);
}

int32_t EncodedFrameWriter::Drain(int32_t& bytesWritten) {
    AVPacket& packet = *packet_;
    for (;;) {
        const int error = avcodec_receive_packet(codec_.get(), &packet);
        if (error == AVERROR(EAGAIN) || error == FFmpegEndOfFile) return AVIERR_OK;
        if (error < 0) return CompressorError(error);
        // The codec's time base is the position base, so timestamps are positions.
        const int64_t position = packet.dts != NoTimestamp ? packet.dts : packet.pts;
        const int size = packet.size;
        const int32_t result = muxer_.WriteAt(position, packet);
        av_packet_unref(&packet);
        if (result != AVIERR_OK) return result;
        bytesWritten += size;
    }
}

int32_t EncodedFrameWriter::Flush() {
    if (flushed_) return AVIERR_OK;
    flushed_ = true;
    if (int error = avcodec_send_frame(codec_.get(), nullptr); error < 0) return CompressorError(error);
    int32_t bytes = 0;
    return Drain(bytes);
}

} // namespace vfw
