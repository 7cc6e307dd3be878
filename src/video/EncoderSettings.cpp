// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/EncoderSettings.h"

#include "video/AviErrors.h"
#include "video/FFmpegHandles.h"
#include "video/ParallelJobs.h"

extern "C" {
#include <libavutil/imgutils.h>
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

// A movie stays within 1 GB at 24 megapixels, measured on the real window: beside its encoder the
// program holds about 190 MB (the window, its accessibility bridge, the libraries, the files being
// read) and 10.5 bytes a pixel (the surface and the bitmap object, the frame handed to the encoder,
// and one picture read ahead: the movie's read-ahead gives up the rest of its room to an encoder
// that needs it).
constexpr int64_t MovieMemory = int64_t{1000} << 20;
constexpr int64_t ProgramMemory = int64_t{190} << 20;
constexpr double ProgramBytesPerPixel = 10.5;

// What x264 (veryfast) holds, in bytes per pixel, measured at 6000 x 4000 with x264 0.164: with a
// frame per thread, a base, each frame thread's frames and each look-ahead frame; with all threads
// on one frame (at most SlicedThreads of them), the frames of predicted coding and each frame from
// the one being coded to the last looked ahead, or every frame a key frame, with nothing to look
// ahead for.
constexpr double X264Base = 5.5;
constexpr double X264PerFrameThread = 7.9;
constexpr double X264PerLookahead = 2.5;
constexpr double X264SlicedBase = 19.0;
constexpr double X264SlicedPerFrame = 2.8;
constexpr double X264SlicedKeyFramesOnly = 12.8;
constexpr int X264DefaultLookahead = 10; // veryfast
// More slices than this gain little speed and cost memory and a little compression.
constexpr int SlicedThreads = 8;

int64_t Pixels(int width, int height) {
    return std::max<int64_t>(1, static_cast<int64_t>(width) * height);
}

double X264DefaultBytesPerPixel(int cores) {
    // x264's own choice: one and a half frame threads a core, each with its frames in flight.
    return X264Base + X264PerFrameThread * (cores * 3 / 2) + X264PerLookahead * X264DefaultLookahead;
}

double X264SlicedBytesPerPixel(const X264Limits& limits, bool keyFramesOnly) {
    return keyFramesOnly ? X264SlicedKeyFramesOnly : X264SlicedBase + X264SlicedPerFrame * (limits.Lookahead + 1);
}

} // namespace

int64_t EncoderMemoryBudget(int width, int height) {
    const double program = static_cast<double>(ProgramMemory) + ProgramBytesPerPixel * static_cast<double>(Pixels(width, height));
    return std::max<int64_t>(0, MovieMemory - static_cast<int64_t>(program));
}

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
    const int64_t byMemory = std::max<int64_t>(
        1, EncoderMemoryBudget(width, height) / (Pixels(width, height) * compressor.ThreadBytesPerPixel));
    return static_cast<int>(std::min<int64_t>({compressor.MaxThreads, byMemory, CoreCount()}));
}

X264Limits X264LimitsFor(int width, int height, int cores, bool keyFramesOnly) {
    const double budget =
        static_cast<double>(EncoderMemoryBudget(width, height)) / static_cast<double>(Pixels(width, height));
    X264Limits limits;
    if (X264DefaultBytesPerPixel(cores) <= budget) return limits;
    // Too large for a frame per thread: all threads on one frame at a time, looking ahead as far
    // as fits (where every frame is a key frame there is nothing to look ahead for).
    limits.SlicedThreads = true;
    limits.Threads = std::clamp(cores, 1, SlicedThreads);
    limits.Lookahead = 0;
    if (!keyFramesOnly)
        limits.Lookahead = std::clamp(
            static_cast<int>(std::floor((budget - X264SlicedBase) / X264SlicedPerFrame)) - 1, 0, X264DefaultLookahead);
    return limits;
}

int64_t X264HeldBytes(const X264Limits& limits, int width, int height, int cores, bool keyFramesOnly) {
    const double perPixel = !limits.SlicedThreads ? X264DefaultBytesPerPixel(cores)
                                                  : X264SlicedBytesPerPixel(limits, keyFramesOnly);
    return static_cast<int64_t>(perPixel * static_cast<double>(Pixels(width, height)));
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

int64_t CompressorHeldBytes(const Compressor& compressor, const EncoderSettings& settings, int width, int height) {
    if (compressor.EncoderName == nullptr) return 0;
    const double pixels = static_cast<double>(Pixels(width, height));
    // Motion JPEG mostly goes through strips of compressed bytes: about a frame's worth in all.
    if (std::strcmp(compressor.EncoderName, "mjpeg") == 0) return static_cast<int64_t>(2 * pixels);
    const double frame = std::max(0, av_image_get_buffer_size(compressor.PixelFormat, width, height, 1));
    if (std::strcmp(compressor.EncoderName, "libx264") == 0) {
        const bool keyFramesOnly = settings.KeyFrameIntervalChosen && settings.KeyFrameInterval <= 1;
        const X264Limits limits = X264LimitsFor(width, height, CoreCount(), keyFramesOnly);
        return X264HeldBytes(limits, width, height, CoreCount(), keyFramesOnly) + static_cast<int64_t>(frame);
    }
    const int threads = std::max(1, ThreadCount(compressor, width, height));
    return static_cast<int64_t>(threads * compressor.ThreadBytesPerPixel * pixels + frame);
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
            context.thread_count = limits.Threads;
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
        // Version 3 cuts each frame into slices, which lets it use every core. Its slices are at
        // least two across and two down, and a slice one pixel wide or high does not come back as
        // it went in (FFmpeg 5.1): narrower or lower pictures take version 1, one slice.
        context.level = context.width >= 4 && context.height >= 4 ? 3 : 1;
    }
    return AVIERR_OK;
}

} // namespace vfw
