// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviRecords.h"
#include "video/Compressors.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

struct AVCodecContext;

namespace vfw {

// What the options record asks of an encoder, in FFmpeg's terms.
struct EncoderSettings {
    // Key frames: the interval the user chose (1 = every frame), or none chosen, in which case
    // the movie's frame rate gives one (DefaultKeyFrameInterval).
    bool KeyFrameIntervalChosen = false;
    int KeyFrameInterval = 0;
    int QuantiserScale = 0; // 2 (best) .. 31; 0 when not used
    double RateFactor = -1; // x264 crf; negative when not used
    int JpegQuality = 75;   // 1 .. 100, for frames TurboJPEG compresses
    int64_t BitRate = 0;    // bits per second; 0 for none
};

// dwQuality 0..10000 (larger is better; beyond 10000 means the default, 7500).
int QuantiserFromQuality(uint32_t quality);
double RateFactorFromQuality(uint32_t quality);

// Frames from one key frame to the next where the user chose no interval: two seconds of movie, so
// that a player seeks (and scrubs) in steps of two seconds at most, and never fewer than 12 frames
// (the MPEG-4 encoder's own default): at a few frames a second two seconds are only a few frames,
// and the frames between key frames are where a time-lapse gains.
int DefaultKeyFrameInterval(AVRational frameRate);

// What an encoder may hold for frames of this size, so that the whole movie stays within 1 GB.
int64_t EncoderMemoryBudget(int width, int height);

// Threads for a frame size: the compressor's limit, fewer for frames so large that each thread's
// copies would take too much memory. 0: the encoder decides.
int ThreadCount(const Compressor& compressor, int width, int height);

// How x264 runs for a frame size: its own defaults where they fit the memory an encoder may hold,
// else all threads on one frame (sliced) with the look-ahead that fits, none where every frame is
// a key frame.
struct X264Limits {
    bool SlicedThreads = false;
    int Threads = 0;    // sliced: at most 8; 0: x264's own
    int Lookahead = -1; // -1: x264's own
};
X264Limits X264LimitsFor(int width, int height, int cores, bool keyFramesOnly);
// What x264 holds at most when run so.
int64_t X264HeldBytes(const X264Limits& limits, int width, int height, int cores, bool keyFramesOnly);

EncoderSettings SettingsFromOptions(const Compressor& compressor, const AVI_SAVE_OPTIONS& options);

// What the compressor holds at most for frames of this size with these settings: its encoder's
// buffers and threads and the frame it is given. 0 for uncompressed frames.
int64_t CompressorHeldBytes(const Compressor& compressor, const EncoderSettings& settings, int width, int height);

// Everything except pixel format and time base; the size and frame rate must be set already. 0 or
// an AVIERR_* code.
int32_t ApplyEncoderSettings(AVCodecContext& context, const Compressor& compressor,
                             const EncoderSettings& settings);

} // namespace vfw
