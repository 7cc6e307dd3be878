// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BandedConverter.h"
#include "video/BitmapFormat.h"
#include "video/Compressors.h"
#include "video/EncoderSettings.h"
#include "video/FrameWriter.h"
#include "video/MovieMuxer.h"
#include "video/ScalerSource.h"

#include <memory>
#include <vector>

namespace vfw {

// Compressed frames: each bitmap is converted once into the encoder's pixel format (straight
// from the caller's rows, read bottom-up through a negative stride, in bands side by side where
// that gives the same frame) and encoded by libavcodec.
class EncodedFrameWriter final : public FrameWriter {
public:
    // Opens the encoder for this format, describes the stream and writes the file header.
    // AVIERR_BADFORMAT when the encoder refuses the format.
    static int32_t Create(MovieMuxer& muxer, const BitmapFormat& format, const Compressor& compressor,
                          const EncoderSettings& settings, AVRational positionBase,
                          std::unique_ptr<FrameWriter>& writer);

    int32_t Write(int64_t position, const uint8_t* data, bool keyFrameAsked, int32_t& bytesWritten) override;
    int32_t Flush() override;

private:
    EncodedFrameWriter(MovieMuxer& muxer, const BitmapFormat& format) : muxer_(muxer), format_(format) {}
    int32_t Convert(const uint8_t* data, AVFrame& frame);
    // A frame buffer the encoder no longer reads, without copying the picture it held.
    AVFrame* WritableFrame();
    int32_t Drain(int32_t& bytesWritten);

    MovieMuxer& muxer_;
    BitmapFormat format_;
    AVCodecContextUPtr codec_;
    std::unique_ptr<BandedConverter> converter_;
    ScalerSource source_;
    std::vector<AVFrameUPtr> frames_;
    AVPacketUPtr packet_;
    bool flushed_ = false;
};

} // namespace vfw
