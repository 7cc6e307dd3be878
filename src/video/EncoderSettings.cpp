// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/EncoderSettings.h"

#include "video/AviErrors.h"
#include "video/FFmpegHandles.h"
#include "video/ParallelJobs.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vfw {

namespace {

constexpr uint32_t MaxQuality = 10000;
constexpr uint32_t DefaultQuality = 7500;

uint32_t EffectiveQuality(uint32_t quality) {
    return quality > MaxQuality ? DefaultQuality : quality;
}

// What an encoder may hold at most: with the program's own pictures and buffers (about 300 MB at
// 24 megapixels) a movie then stays under 1 GB.
constexpr int64_t EncoderMemoryBudget = int64_t{640} << 20;

// What x264 (veryfast) holds, in bytes per pixel, measured at 6000 x 4000 with x264 0.164: a
// base, each frame thread's frames, each look-ahead frame, and all sliced threads together.
constexpr double X264Base = 5.5;
constexpr double X264PerFrameThread = 7.9;
constexpr double X264PerLookahead = 2.5;
constexpr double X264Sliced = 21.7;
constexpr int X264DefaultLookahead = 10; // veryfast

int64_t Pixels(int width, int height) {
    return std::max<int64_t>(1, static_cast<int64_t>(width) * height);
}

} // namespace

int QuantiserFromQuality(uint32_t quality) {
    const double q = 31.0 - 29.0 * EffectiveQuality(quality) / MaxQuality;
    return std::clamp(static_cast<int>(std::lround(q)), 2, 31);
}

double RateFactorFromQuality(uint32_t quality) {
    return 51.0 - 39.0 * EffectiveQuality(quality) / MaxQuality;
}

int DefaultKeyFrameInterval(AVRational frameRate) {
    constexpr int Seconds = 2;
    constexpr int Fewest = 12;
    if (frameRate.num <= 0 || frameRate.den <= 0) return Fewest;
    const double frames = Seconds * av_q2d(frameRate);
    return static_cast<int>(std::clamp<double>(std::round(frames), Fewest, 100000));
}

int ThreadCount(const Compressor& compressor, int width, int height) {
    if (compressor.MaxThreads == 0) return 0;
    const int64_t byMemory =
        std::max<int64_t>(1, EncoderMemoryBudget / (Pixels(width, height) * compressor.ThreadBytesPerPixel));
    return static_cast<int>(std::min<int64_t>({compressor.MaxThreads, byMemory, CoreCount()}));
}

X264Limits X264LimitsFor(int width, int height, int cores, bool keyFramesOnly) {
    const double budget =
        static_cast<double>(EncoderMemoryBudget) / static_cast<double>(Pixels(width, height));
    // x264's own choice: one and a half frame threads a core, each with its frames in flight.
    const double defaults =
        X264Base + X264PerFrameThread * (cores * 3 / 2) + X264PerLookahead * X264DefaultLookahead;
    X264Limits limits;
    if (defaults <= budget) return limits;
    // Too large for a frame per thread: all threads on one frame at a time. Where every frame is
    // a key frame there is nothing to look ahead for; otherwise as much look-ahead as fits.
    limits.SlicedThreads = true;
    limits.Lookahead = keyFramesOnly ? 0
                                     : std::clamp(static_cast<int>((budget - X264Sliced) / X264PerLookahead),
                                                  0, X264DefaultLookahead);
    return limits;
}

EncoderSettings SettingsFromOptions(const Compressor& compressor, const AVI_SAVE_OPTIONS& options) {
    EncoderSettings settings;
    if (compressor.IntraOnly) {
        settings.KeyFrameIntervalChosen = true;
        settings.KeyFrameInterval = 1;
    } else if ((options.dwFlags & AVICOMPRESSF_KEYFRAMES) != 0) {
        settings.KeyFrameIntervalChosen = true;
        settings.KeyFrameInterval =
            static_cast<int>(std::clamp<uint32_t>(options.dwKeyFrameEvery, 1, 100000));
    }
    if (compressor.Quality == QualityControl::QuantiserScale)
        settings.QuantiserScale = QuantiserFromQuality(options.dwQuality);
    settings.JpegQuality = std::clamp(static_cast<int>(EffectiveQuality(options.dwQuality) / 100), 1, 100);
    if (compressor.Quality == QualityControl::ConstantRateFactor)
        settings.RateFactor = RateFactorFromQuality(options.dwQuality);
    if (compressor.HasDataRate && (options.dwFlags & AVICOMPRESSF_DATARATE) != 0 &&
        options.dwBytesPerSecond > 0)
        settings.BitRate = static_cast<int64_t>(options.dwBytesPerSecond) * 8;
    return settings;
}

int32_t ApplyEncoderSettings(AVCodecContext& context, const Compressor& compressor,
                             const EncoderSettings& settings) {
    context.max_b_frames = 0;
    context.thread_count = ThreadCount(compressor, context.width, context.height);
    context.sample_aspect_ratio = AVRational{1, 1};
    context.gop_size = settings.KeyFrameIntervalChosen ? settings.KeyFrameInterval
                                                       : DefaultKeyFrameInterval(context.framerate);

    if (settings.BitRate > 0) {
        context.bit_rate = settings.BitRate;
        if (settings.QuantiserScale > 0) context.qmin = settings.QuantiserScale; // quality as a floor
    } else if (settings.QuantiserScale > 0) {
        context.flags |= AV_CODEC_FLAG_QSCALE;
        context.global_quality = settings.QuantiserScale * FF_QP2LAMBDA;
    }

    void* priv = context.priv_data;
    if (std::strcmp(compressor.EncoderName, "libx264") == 0) {
        if (av_opt_set(priv, "preset", "veryfast", 0) < 0) return AVIERR_COMPRESSOR;
        if (settings.RateFactor >= 0 && av_opt_set_double(priv, "crf", settings.RateFactor, 0) < 0)
            return AVIERR_COMPRESSOR;
        const bool keyFramesOnly = context.gop_size <= 1;
        const X264Limits limits = X264LimitsFor(context.width, context.height, CoreCount(), keyFramesOnly);
        if (limits.SlicedThreads) {
            const std::string params = "sliced-threads=1:rc-lookahead=" + std::to_string(limits.Lookahead);
            if (av_opt_set(priv, "x264-params", params.c_str(), 0) < 0) return AVIERR_COMPRESSOR;
        }
        if (settings.BitRate > 0) {
            // A cap on top of the quality target rather than a rate target.
            context.bit_rate = 0;
            context.rc_max_rate = settings.BitRate;
            context.rc_buffer_size = static_cast<int>(std::min<int64_t>(settings.BitRate, INT32_MAX));
        }
    } else if (std::strcmp(compressor.EncoderName, "ffv1") == 0) {
        // Version 3 cuts each frame into slices, which lets it use every core.
        context.level = 3;
    }
    return AVIERR_OK;
}

} // namespace vfw
