// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

// Ownership of FFmpeg's C handles, and the few FFmpeg macros C++ cannot use cleanly.
namespace vfw {

struct AVFormatContextDeleter {
    // Closes the output file too, when the context opened one.
    void operator()(AVFormatContext* context) const;
};
struct AVCodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct AVFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct AVPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsContextDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

struct SwsVectorDeleter {
    void operator()(SwsVector* vector) const { sws_freeVec(vector); }
};

using AVFormatContextUPtr = std::unique_ptr<AVFormatContext, AVFormatContextDeleter>;
using AVCodecContextUPtr = std::unique_ptr<AVCodecContext, AVCodecContextDeleter>;
using AVFrameUPtr = std::unique_ptr<AVFrame, AVFrameDeleter>;
using AVPacketUPtr = std::unique_ptr<AVPacket, AVPacketDeleter>;
using SwsContextUPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using SwsVectorUPtr = std::unique_ptr<SwsVector, SwsVectorDeleter>;

// AV_NOPTS_VALUE and AVERROR_EOF are spelled with C casts.
constexpr int64_t NoTimestamp = std::numeric_limits<int64_t>::min();
constexpr int FFmpegEndOfFile = -static_cast<int>(0x20464F45u); // 'E','O','F',' '

// av_err2str is a compound literal, which C++ rejects.
std::string FFmpegErrorText(int error);

} // namespace vfw
