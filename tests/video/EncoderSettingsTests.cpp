// SPDX-License-Identifier: GPL-3.0-or-later
// From the options record to encoder settings.
#include "video/Compressors.h"
#include "video/EncoderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace vfw;

TEST(EncoderSettings, BestQualityGivesTheFinestSettings) {
    EXPECT_EQ(QuantiserFromQuality(10000), 2);
    EXPECT_EQ(QuantiserFromQuality(0), 31);
    EXPECT_LT(QuantiserFromQuality(7500), QuantiserFromQuality(2500));
    EXPECT_EQ(QuantiserFromQuality(0xFFFFFFFFu), QuantiserFromQuality(7500))
        << "out of range means the default";
    EXPECT_DOUBLE_EQ(RateFactorFromQuality(10000), 12);
    EXPECT_DOUBLE_EQ(RateFactorFromQuality(0), 51);
    EXPECT_LT(RateFactorFromQuality(7500), 23);
}

TEST(EncoderSettings, IntervalAndDataRateOnlyWhereTheRecordSaysSo) {
    const Compressor* mpeg4 = FindCompressor(MakeFourCC("XVID"));
    const Compressor* mjpeg = FindCompressor(MakeFourCC("MJPG"));
    ASSERT_TRUE(mpeg4 && mjpeg);
    AVI_SAVE_OPTIONS options{};
    options.dwKeyFrameEvery = 10;
    options.dwBytesPerSecond = 1000;
    EncoderSettings plain = SettingsFromOptions(*mpeg4, options);
    EXPECT_FALSE(plain.KeyFrameIntervalChosen) << "fields without their flags";
    EXPECT_EQ(plain.BitRate, 0);

    options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
    EncoderSettings both = SettingsFromOptions(*mpeg4, options);
    EXPECT_TRUE(both.KeyFrameIntervalChosen);
    EXPECT_EQ(both.KeyFrameInterval, 10);
    EXPECT_EQ(both.BitRate, 8000);

    options.dwKeyFrameEvery = 0;
    EXPECT_EQ(SettingsFromOptions(*mpeg4, options).KeyFrameInterval, 1) << "0: every frame a key frame";

    EncoderSettings intra = SettingsFromOptions(*mjpeg, AVI_SAVE_OPTIONS{});
    EXPECT_TRUE(intra.KeyFrameIntervalChosen);
    EXPECT_EQ(intra.KeyFrameInterval, 1);
}

// Large frames get fewer encoder threads, so that the encoder's copies stay within its memory;
// small ones keep the compressor's limit (or the cores, where fewer).
TEST(EncoderSettings, ThreadsAreBoundedByFrameSize) {
    struct Case {
        const char* handler;
        int width;
        int height;
        int threads; // before the cores' limit
    };
    const Case cases[] = {
        {"XVID", 1920, 1080, 4},   {"XVID", 6000, 4000, 3}, {"XVID", 9000, 6000, 1},
        {"HFYU", 1920, 1080, 4},   {"HFYU", 4000, 3000, 3}, {"HFYU", 6000, 4000, 1},
        {"HFYU", 20000, 20000, 1}, {"FFV1", 6000, 4000, 0}, {"H264", 6000, 4000, 0},
    };
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const Case& c : cases) {
        const Compressor* compressor = FindCompressor(MakeFourCC(c.handler));
        if (compressor == nullptr) continue;
        const int expected = c.threads == 0 ? 0 : std::min(c.threads, cores);
        EXPECT_EQ(ThreadCount(*compressor, c.width, c.height), expected)
            << c.handler << " " << c.width << "x" << c.height;
    }
}

// x264 keeps its own threads and look-ahead while they fit; beyond that all threads (eight at
// most) work on one frame, looking ahead only where frames are not all key frames, and never
// further than fits.
TEST(EncoderSettings, X264RunsSlicedWithTheLookaheadThatFitsForLargeFrames) {
    struct Case {
        int width;
        int height;
        int cores;
        bool keyFramesOnly;
        bool sliced;
        int lookahead;
    };
    const Case cases[] = {
        {1920, 1080, 15, true, false, -1}, {1920, 1080, 15, false, false, -1},
        {1920, 1080, 64, true, true, 0},   {3840, 2160, 15, false, true, 10},
        {3840, 2160, 15, true, true, 0},   {3840, 2160, 2, false, false, -1},
        {6000, 4000, 15, true, true, 0},   {6000, 4000, 15, false, true, 1},
        {6000, 4000, 1, false, true, 1},   {12000, 8000, 15, false, true, 0},
    };
    for (const Case& c : cases) {
        const X264Limits limits = X264LimitsFor(c.width, c.height, c.cores, c.keyFramesOnly);
        EXPECT_EQ(limits.SlicedThreads, c.sliced)
            << c.width << "x" << c.height << ", " << c.cores << " cores";
        EXPECT_EQ(limits.Lookahead, c.lookahead) << c.width << "x" << c.height << ", " << c.cores << " cores";
        EXPECT_EQ(limits.Threads, c.sliced ? std::min(c.cores, 8) : 0);
    }
}

} // namespace

namespace {

// What the movie command leaves room for: nothing for uncompressed frames, and for the encoders of
// predicted frames at most what the memory plan gives them, whatever the frame size.
TEST(EncoderSettings, CompressorsHoldNoMoreThanTheirBudget) {
    for (const char* handler : {"XVID", "H264"}) {
        const Compressor* compressor = FindCompressor(MakeFourCC(handler));
        if (compressor == nullptr) continue;
        const EncoderSettings settings = SettingsFromOptions(*compressor, AVI_SAVE_OPTIONS{});
        for (const auto& [width, height] : {std::pair{1920, 1080}, {3840, 2160}, {6000, 4000}}) {
            const int64_t held = CompressorHeldBytes(*compressor, settings, width, height);
            const int64_t frame = int64_t{width} * height * 3 / 2;
            EXPECT_GT(held, frame) << handler << " " << width << "x" << height;
            EXPECT_LE(held, EncoderMemoryBudget(width, height) + frame) << handler << " " << width << "x" << height;
        }
    }
    EXPECT_EQ(CompressorHeldBytes(*FindCompressor(FullFramesHandler), EncoderSettings{}, 6000, 4000), 0);
}

} // namespace
