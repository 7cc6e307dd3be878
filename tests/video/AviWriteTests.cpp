// SPDX-License-Identifier: GPL-3.0-or-later
// Each compressor writes short movies that FFmpeg's tools and our own RIFF reader read back.
#include "video/Compressors.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

namespace {

struct CompressorCase {
    const char* handler;
    const char* codecName;
    // The value also picks the branch in the read-back test: 0 demands identical pixels, anything
    // else is an upper bound on the mean error.
    double maxMeanError; // 0: lossless
    bool padsToEven;
};

// A handler is exactly four characters long, so the uncompressed one keeps its trailing space. The
// codec name beside it is what the probe must report for the stream.
const CompressorCase compressorCases[] = {
    {"DIB ", "rawvideo", 0, false}, {"MJPG", "mjpeg", 8, false}, {"XVID", "mpeg4", 8, false},
    {"H264", "h264", 8, true},      {"FFV1", "ffv1", 0, false},  {"HFYU", "huffyuv", 0, false},
};

struct FrameSize {
    int width;
    int height;
};

void PrintTo(const CompressorCase& c, std::ostream* os) {
    *os << c.handler;
}
void PrintTo(const FrameSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

class CompressorWriteTest : public VideoLibraryTest,
                            public ::testing::WithParamInterface<std::tuple<CompressorCase, FrameSize>> {};

TEST_P(CompressorWriteTest, FiveFramesReadBackAtRateAndSize) {
    const auto [c, size] = GetParam();
    // GTEST_SKIP returns from the test body, so where this encoder is missing the test reports a
    // skip and nothing below runs.
    if (vfw::FindCompressor(vfw::MakeFourCC(c.handler)) == nullptr)
        GTEST_SKIP() << c.handler << " not available";
    std::vector<TestBitmap> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(MakeTestBitmap(size.width, size.height, i));
    const std::string path = PathFor("movie.avi");
    MovieSession::WriteMovie(path, OptionsFor(vfw::MakeFourCC(c.handler)), frames);
    // Adding one and clearing the lowest bit rounds up to even: 33 becomes 34 and 17 becomes 18,
    // while 64 goes to 65 and back to 64.
    const int codedWidth = c.padsToEven ? (size.width + 1) & ~1 : size.width;
    const int codedHeight = c.padsToEven ? (size.height + 1) & ~1 : size.height;

    const AviLayout layout = LayoutOf(path);
    EXPECT_EQ(layout.riffTypes, std::vector<std::string>{"AVI "});
    EXPECT_EQ(layout.mainHeader.streams, 1u);
    EXPECT_EQ(layout.mainHeader.totalFrames, 5u);
    // No rate is passed to WriteMovie, so its default of 15 frames a second applies: 1000000 / 15
    // is 66666.67, and the tolerance of 1 lets the writer round either way.
    EXPECT_NEAR(layout.mainHeader.microSecPerFrame, 66667, 1);
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    EXPECT_EQ(layout.streamHeaders[0].type, "vids");
    EXPECT_EQ(layout.streamHeaders[0].scale, 1u);
    EXPECT_EQ(layout.streamHeaders[0].rate, 15u);
    EXPECT_EQ(layout.streamHeaders[0].length, 5u);
    ASSERT_EQ(layout.streamFormats.size(), 1u);
    EXPECT_EQ(layout.streamFormats[0].width, codedWidth);
    // The sign of a DIB height only tells the row order, which is left open here; the raw and
    // format tests below check the sign itself.
    EXPECT_EQ(std::abs(layout.streamFormats[0].height), codedHeight);
    EXPECT_EQ(layout.mainHeader.width, static_cast<uint32_t>(codedWidth));
    EXPECT_EQ(layout.mainHeader.height, static_cast<uint32_t>(codedHeight));
    EXPECT_EQ(layout.streamHeaders[0].frame[2], codedWidth);
    EXPECT_EQ(layout.streamHeaders[0].frame[3], codedHeight);
    ASSERT_EQ(layout.index.size(), 5u);
    for (const AviIndexEntry& e : layout.index) {
        EXPECT_EQ(e.id, "00dc");
        EXPECT_GT(e.size, 0u);
    }
    EXPECT_TRUE(layout.index[0].IsKeyFrame());

    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.streamCount, 1);
    EXPECT_EQ(probe.video.codecName.toStdString(), c.codecName);
    EXPECT_EQ(probe.video.width, codedWidth);
    EXPECT_EQ(probe.video.height, codedHeight);
    EXPECT_EQ(probe.video.frameRate.toStdString(), "15/1");
    EXPECT_EQ(probe.video.readFrames, 5);
    // Timestamps count whole frames, so this fails on a gap, a repeat or a wrong order even when
    // the number of frames is right.
    EXPECT_EQ(probe.framePts, (std::vector<int64_t>{0, 1, 2, 3, 4}));

    const QByteArray decoded = DecodedOf(path);
    // Decoded frames are packed without row padding, three bytes a pixel: five 34x18 frames give 5
    // * 34 * 18 * 3 = 9180 bytes. A result of another size stops here, before any frame is looked
    // up in it.
    ASSERT_EQ(decoded.size(), 5 * codedWidth * codedHeight * 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double error = MeanFrameError(decoded, i, codedWidth, codedHeight, UprightBgr(frames[i]),
                                            size.width, size.height);
        if (c.maxMeanError == 0) {
            EXPECT_EQ(error, 0) << "frame " << i << " must come back exactly, upright";
        } else {
            EXPECT_LE(error, c.maxMeanError) << "frame " << i;
            // The same frame is compared with its source turned upside down and must miss by more
            // than 3 * 8 = 24. Otherwise a picture that looks alike both ways up would let a
            // flipped movie pass the bound above.
            const double flippedError = MeanFrameError(
                decoded, i, codedWidth, codedHeight, UprightBgr(Flipped(frames[i])), size.width, size.height);
            EXPECT_GT(flippedError, 3 * c.maxMeanError) << "frame " << i << " is upside down";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllCompressors, CompressorWriteTest,
                         ::testing::Combine(::testing::ValuesIn(compressorCases),
                                            ::testing::Values(FrameSize{64, 48}, FrameSize{33, 17})),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).handler;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so the trailing space has to go, as in DIB_33x17.
                             if (name == "DIB ") name = "DIB";
                             const FrameSize s = std::get<1>(info.param);
                             return name + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
                         });

TEST_F(VideoLibraryTest, FullFramesAreAStandardBottomUpDibStoredAsGiven) {
    std::vector<TestBitmap> frames = {MakeTestBitmap(33, 17, 1), MakeTestBitmap(33, 17, 2)};
    const std::string path = PathFor("raw.avi");
    MovieSession::WriteMovie(path, OptionsFor(vfw::FullFramesHandler), frames);
    const AviLayout layout = LayoutOf(path);
    ASSERT_EQ(layout.streamFormats.size(), 1u);
    EXPECT_EQ(layout.streamFormats[0].height, 17) << "positive height: rows bottom-up";
    EXPECT_EQ(layout.streamFormats[0].compression, 0u) << "BI_RGB";
    EXPECT_EQ(layout.streamFormats[0].bitCount, 24);
    // 33 pixels of 3 bytes are 99, padded to 100 a row, so 17 rows make 1700 bytes.
    EXPECT_EQ(layout.streamFormats[0].sizeImage, frames[0].bits.size()) << "rows padded to 4 bytes";
    ASSERT_EQ(layout.frames.size(), 2u);
    // The chunks are read straight from the file with no decoder between, so reordered rows or
    // changed padding bytes show as well.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(ReadChunkData(path, layout.frames[i]), frames[i].bits)
            << "frame " << i << " bytes as given";
}

struct FormatCase {
    const char* handler;
    int bitCount;
    bool topDown;
    double maxMeanError;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.handler << " " << c.bitCount << " bits" << (c.topDown ? " top-down" : "");
}

class BitmapFormatWriteTest : public VideoLibraryTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BitmapFormatWriteTest, DecodesUpright) {
    const FormatCase c = GetParam();
    // 21 pixels leave rows that need padding at 8 bits (21 to 24 bytes) and at 24 bits (63 to 64),
    // but not at 32 bits (84). Code that ignores the stride would skew the padded ones.
    std::vector<TestBitmap> frames = {MakeTestBitmap(21, 11, 0, c.bitCount, c.topDown),
                                      MakeTestBitmap(21, 11, 3, c.bitCount, c.topDown)};
    const std::string path = PathFor("format.avi");
    MovieSession::WriteMovie(path, OptionsFor(vfw::MakeFourCC(c.handler)), frames);
    const ProbedMovie probe = ProbeOf(path);
    ASSERT_EQ(probe.video.readFrames, 2);
    // The decoded size is taken from the probe, since FormatCase does not say whether a compressor
    // pads; the comparison still covers the 21x11 source.
    const int w = probe.video.width;
    const int h = probe.video.height;
    const QByteArray decoded = DecodedOf(path);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double error = MeanFrameError(decoded, i, w, h, UprightBgr(frames[i]), 21, 11);
        EXPECT_LE(error, c.maxMeanError) << "frame " << i;
    }
    // The uncompressed stream is expected to carry the source layout into its format, where a
    // negative height marks rows stored top first.
    if (std::string(c.handler) == "DIB ") {
        const AviLayout layout = LayoutOf(path);
        ASSERT_EQ(layout.streamFormats.size(), 1u);
        EXPECT_EQ(layout.streamFormats[0].bitCount, c.bitCount);
        EXPECT_EQ(layout.streamFormats[0].height, c.topDown ? -11 : 11);
        EXPECT_EQ(layout.streamFormats[0].sizeImage, frames[0].bits.size()) << "rows padded to 4 bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapFormatWriteTest,
                         ::testing::Values(FormatCase{"DIB ", 32, false, 0}, FormatCase{"DIB ", 8, false, 0},
                                           FormatCase{"DIB ", 24, true, 0}, FormatCase{"FFV1", 32, false, 0},
                                           FormatCase{"FFV1", 8, false, 0}, FormatCase{"FFV1", 24, true, 0},
                                           FormatCase{"HFYU", 8, true, 0}, FormatCase{"MJPG", 8, false, 8},
                                           FormatCase{"XVID", 32, true, 8}),
                         [](const auto& info) {
                             std::string name = info.param.handler;
                             if (name == "DIB ") name = "DIB";
                             return name + "_" + std::to_string(info.param.bitCount) +
                                    (info.param.topDown ? "_topdown" : "_bottomup");
                         });

// rate / scale is the frames a second asked for; headerRate and headerScale are the same fraction
// in lowest terms, as the file must hold it. 50/2 has to be stored as 25/1, while 30000/1001 has
// no common factor and stays.
struct RateCase {
    uint32_t rate;
    uint32_t scale;
    const char* probed;
    uint32_t headerRate;
    uint32_t headerScale;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.rate << "/" << c.scale;
}

class FrameRateTest : public VideoLibraryTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, StreamHeaderAndProbeAgree) {
    const RateCase c = GetParam();
    const std::string path = PathFor("rate.avi");
    MovieSession::WriteMovie(path, OptionsFor(vfw::MakeFourCC("XVID")), {MakeTestBitmap(16, 16, 0)}, c.rate,
                             c.scale);
    const AviLayout layout = LayoutOf(path);
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    EXPECT_EQ(layout.streamHeaders[0].rate, c.headerRate);
    EXPECT_EQ(layout.streamHeaders[0].scale, c.headerScale);
    EXPECT_EQ(ProbeOf(path).video.frameRate.toStdString(), c.probed);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         ::testing::Values(RateCase{15, 1, "15/1", 15, 1}, RateCase{1, 1, "1/1", 1, 1},
                                           RateCase{30, 1, "30/1", 30, 1},
                                           RateCase{30000, 1001, "30000/1001", 30000, 1001},
                                           RateCase{50, 2, "25/1", 25, 1}),
                         [](const auto& info) {
                             return "rate" + std::to_string(info.param.rate) + "_scale" +
                                    std::to_string(info.param.scale);
                         });

// Frames large enough that the encoders run with fewer threads (HuffYUV) or all threads on one
// frame (H.264, with and without look-ahead): the movie is as good as with the encoder's defaults.
TEST_F(VideoLibraryTest, LargeFramesEncodeWithTheirBoundedThreads) {
    struct Case {
        const char* handler;
        // 0 leaves the options as OptionsFor made them; another value asks for a key frame at that
        // interval.
        uint32_t keyFrameEvery;
        double maxMeanError;
    };
    const std::vector<TestBitmap> frames = {MakeTestBitmap(4000, 3000, 1), MakeTestBitmap(4000, 3000, 2)};
    for (const Case& c : {Case{"H264", 0, 8}, Case{"H264", 2, 8}, Case{"HFYU", 0, 0}}) {
        // A continue instead of GTEST_SKIP, which would leave the test and drop the cases after a
        // missing compressor.
        if (vfw::FindCompressor(vfw::MakeFourCC(c.handler)) == nullptr) continue;
        AVI_SAVE_OPTIONS options = OptionsFor(vfw::MakeFourCC(c.handler));
        // Video for Windows honours dwKeyFrameEvery only when the key frame flag is set, so the
        // two go together.
        if (c.keyFrameEvery != 0) {
            options.dwFlags |= vfw::AVICOMPRESSF_KEYFRAMES;
            options.dwKeyFrameEvery = c.keyFrameEvery;
        }
        // Each case reuses this path, so its movie has to be decoded before the next round writes.
        const std::string path = PathFor("large.avi");
        MovieSession::WriteMovie(path, options, frames);
        const QByteArray decoded = DecodedOf(path);
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_LE(MeanFrameError(decoded, i, 4000, 3000, UprightBgr(frames[i]), 4000, 3000),
                      c.maxMeanError)
                << c.handler << " every " << c.keyFrameEvery << ", frame " << i;
    }
}

// Takes the steps of a session one by one, because the name travels in the AVI_STREAM_INFO given
// to AVIFileCreateStreamA. The order matters: plain stream, options, compressed stream, format,
// then frames.
TEST_F(VideoLibraryTest, StreamNameIsWritten) {
    const std::string path = PathFor("named.avi");
    const TestBitmap frame = MakeTestBitmap(8, 8, 0);
    MovieSession s(path);
    ASSERT_EQ(s.Open(), 0);
    AVI_STREAM_INFO info{};
    info.fccType = mmioStringToFOURCCA(streamtypeVIDEO, 0);
    info.dwScale = 1;
    info.dwRate = 10;
    std::snprintf(info.szName, sizeof info.szName, "%s", "Time-lapse");
    ASSERT_EQ(AVIFileCreateStreamA(s.file, &s.plain, &info), 0);
    s.UseOptions(OptionsFor(vfw::FullFramesHandler));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(frame), 0);
    ASSERT_EQ(s.Write(0, frame), 0);
    // The session lets go of its streams and file before LayoutOf reads the same path, as Video
    // for Windows completes a file when the last reference is released.
    s.ReleaseAll();
    EXPECT_EQ(LayoutOf(path).streamNames, std::vector<std::string>{"Time-lapse"});
}

} // namespace
