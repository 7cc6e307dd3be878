// SPDX-License-Identifier: GPL-3.0-or-later
// Movies smaller than their pictures: the library scales each full-size picture down on its way
// into the compressor, and the stream says the movie's size everywhere.
#include "video/Compressors.h"
#include "video/SaveOptionsChoice.h"
#include "video/AreaDownscale.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <QFile>
#include <cmath>

namespace {

using namespace vfw;

// Columns and rows that alternate between dark and light: a proper downscale averages them to a
// flat middle, picking pixels (nearest neighbour) keeps their stripes.
TestBitmap StripedBitmap(int width, int height, int seed, int bitCount = 24, bool topDown = false) {
    TestBitmap b = MakeTestBitmap(width, height, seed, bitCount, topDown);
    if (bitCount == 8) return b; // the palette's own steps are fine detail enough
    const int bytes = bitCount / 8;
    for (int row = 0; row < height; ++row) {
        // Rows are stored bottom-up unless topDown is set, so the storage row is turned into the
        // picture's row first: with a height of 4, stored row 0 is picture row 3. Both layouts
        // then show the same stripes.
        const int y = topDown ? row : height - 1 - row;
        uint8_t* p = b.bits.data() + static_cast<size_t>(row) * b.Stride();
        for (int x = 0; x < width; ++x) {
            // Only the first two bytes of a pixel are overwritten; the rest keep the seed's
            // pattern, so pictures of different seeds still differ. Averaged over equal shares,
            // the columns come to 125 and the rows to 120, far from either stripe.
            p[x * bytes] = static_cast<uint8_t>(x % 2 == 0 ? 30 : 220);
            p[x * bytes + 1] = static_cast<uint8_t>(y % 2 == 0 ? 40 : 200);
        }
    }
    return b;
}

// The caller must pass the result to AVISaveOptionsFree, because a frame size other than the
// default is attached to the record. The check is an EXPECT since GoogleTest's ASSERT macros
// cannot be used in a function that returns a value.
AVI_SAVE_OPTIONS OptionsWith(const char* handler, FrameSizeFit fit) {
    CompressionChoice choice;
    choice.fccHandler = MakeFourCC(handler);
    choice.frameSize = fit;
    AVI_SAVE_OPTIONS options{};
    EXPECT_EQ(SaveOptionsFromChoice(choice, 3, &options), 0);
    return options;
}

struct ScaleCase {
    const char* handler;
    int width;
    int height;
    int bitCount;
    bool topDown;
    FrameSizeFit fit;
    int movieWidth;
    int movieHeight;
    // Largest accepted mean error against the reference downscale. It also picks the test
    // pictures: up to 2 means striped ones, above that smooth ones.
    double maxMeanError;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.handler << " " << c.width << "x" << c.height << " into " << c.movieWidth << "x" << c.movieHeight;
}

class ScaledMovieTest : public VideoLibraryTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledMovieTest, EveryHeaderHasTheMovieSizeAndFramesAreAProperDownscale) {
    const ScaleCase c = GetParam();
    if (FindCompressor(MakeFourCC(c.handler)) == nullptr) GTEST_SKIP();
    // Stripes show a downscale that picks pixels; lossy compressors are given smooth pictures,
    // whose fine detail they would blur themselves.
    const bool lossless = c.maxMeanError <= 2;
    const auto picture = [&](int seed) {
        return lossless ? StripedBitmap(c.width, c.height, seed, c.bitCount, c.topDown)
                        : MakeTestBitmap(c.width, c.height, seed, c.bitCount, c.topDown);
    };
    const std::vector<TestBitmap> pictures = {picture(1), picture(4)};
    const std::string path = PathFor("scaled.avi");
    AVI_SAVE_OPTIONS options = OptionsWith(c.handler, c.fit);
    {
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(pictures[0]), 0);
        s.UseOptions(options);
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(pictures[0]), 0) << "the pictures' own format";
        // A frame already scaled to the movie's size has to be refused. The guard makes sure that
        // the buffer really is smaller than a full picture, as the expected error depends on that.
        const TestBitmap small = MakeTestBitmap(c.movieWidth, c.movieHeight, 0, c.bitCount, c.topDown);
        if (small.bits.size() < pictures[0].bits.size()) {
            EXPECT_EQ(AVIStreamWrite(s.compressed, 0, 1, small.bits.data(),
                                     static_cast<int32_t>(small.bits.size()), AVIIF_KEYFRAME, nullptr,
                                     nullptr),
                      AVIERR_BADSIZE)
                << "frames come at the pictures' size";
        }
        // The refused write above was for position 0 too, so this also shows that a failed write
        // does not use up its position.
        for (int p = 0; p < 2; ++p)
            ASSERT_EQ(s.Write(p, pictures[static_cast<size_t>(p)]), 0);
    }
    AVI_SAVE_OPTIONS* pointer = &options;
    AVISaveOptionsFree(1, &pointer);

    const AviLayout layout = LayoutOf(path);
    EXPECT_EQ(layout.mainHeader.width, static_cast<uint32_t>(c.movieWidth));
    EXPECT_EQ(layout.mainHeader.height, static_cast<uint32_t>(c.movieHeight));
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    // The stream header holds a rectangle of left, top, right and bottom. With its origin at zero,
    // entries 2 and 3 are the width and the height.
    EXPECT_EQ(layout.streamHeaders[0].frame[2], c.movieWidth);
    EXPECT_EQ(layout.streamHeaders[0].frame[3], c.movieHeight);
    ASSERT_EQ(layout.streamFormats.size(), 1u);
    EXPECT_EQ(layout.streamFormats[0].width, c.movieWidth);
    // A bitmap header marks top-down rows with a negative height, so only the magnitude is
    // compared.
    EXPECT_EQ(std::abs(layout.streamFormats[0].height), c.movieHeight);
    if (std::string(c.handler) == "DIB ") {
        // Uncompressed rows are padded to a multiple of four bytes, and both "DIB " cases have 24
        // bits a pixel. For 960x720 a row is 2880 bytes, already a multiple of four, which makes
        // 2073600 bytes in all.
        EXPECT_EQ(layout.streamFormats[0].sizeImage,
                  static_cast<uint32_t>(((c.movieWidth * 3 + 3) & ~3) * c.movieHeight));
    }
    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.video.width, c.movieWidth);
    EXPECT_EQ(probe.video.height, c.movieHeight);
    // Stops the test on a mismatch, because the loop below compares the decoded data by frame
    // number.
    ASSERT_EQ(probe.video.readFrames, 2);

    const QByteArray decoded = DecodedOf(path);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The source is first turned into upright BGR, so one comparison serves bottom-up,
        // top-down, 8-bit and 32-bit pictures alike.
        const std::vector<uint8_t> reference =
            AreaDownscale(UprightBgr(pictures[i]), c.width, c.height, c.movieWidth, c.movieHeight);
        EXPECT_LE(
            MeanFrameError(decoded, i, c.movieWidth, c.movieHeight, reference, c.movieWidth, c.movieHeight),
            c.maxMeanError)
            << "frame " << i;
    }
}

// The tighter side decides the size. 2001x1501 is limited by its height: 2001 * 720 / 1501 is
// about 959.8, expected as 960. 3000x1000 is limited by its width: 1000 * 1280 / 3000 is about
// 426.7, and the expected height is the even 426.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaledMovieTest,
    ::testing::Values(ScaleCase{"DIB ", 2560, 1440, 24, false, FrameSizeFit::Fit1280x720, 1280, 720, 1.0},
                      ScaleCase{"DIB ", 2001, 1501, 24, false, FrameSizeFit::Fit1280x720, 960, 720, 2.0},
                      ScaleCase{"FFV1", 2000, 1500, 8, false, FrameSizeFit::Fit1280x720, 960, 720, 2.0},
                      ScaleCase{"MJPG", 2560, 1440, 24, false, FrameSizeFit::Fit1920x1080, 1920, 1080, 6.0},
                      ScaleCase{"H264", 2000, 1500, 24, true, FrameSizeFit::Fit1280x720, 960, 720, 6.0},
                      ScaleCase{"XVID", 3000, 1000, 32, false, FrameSizeFit::Fit1280x720, 1280, 426, 6.0}),
    [](const auto& info) {
        std::string name = info.param.handler;
        if (name == "DIB ") name = "DIB";
        return name + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// The pictures' size and flicker smoothing (which the program does, not the library) leave the
// movie as it always was, byte for byte.
TEST_F(VideoLibraryTest, SameSizeAsThePicturesWritesTheMovieOfBefore) {
    const std::vector<TestBitmap> frames = {MakeTestBitmap(64, 48, 1), MakeTestBitmap(64, 48, 2)};
    for (const char* handler : {"DIB ", "MJPG", "XVID"}) {
        const std::string before = PathFor("before.avi");
        // The reference movie uses options that never went through a CompressionChoice.
        MovieSession::WriteMovie(before, OptionsFor(MakeFourCC(handler)), frames);
        CompressionChoice choice;
        choice.fccHandler = MakeFourCC(handler);
        // Smoothing is not a default, so this record does carry an attachment. The movie must come
        // out the same in spite of it.
        choice.smoothFlicker = true;
        AVI_SAVE_OPTIONS options{};
        ASSERT_EQ(SaveOptionsFromChoice(choice, 3, &options), 0);
        const std::string now = PathFor("now.avi");
        MovieSession::WriteMovie(now, options, frames);
        QFile a(QString::fromStdString(before));
        QFile b(QString::fromStdString(now));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Compares the complete files, so a difference in a header or the index fails as surely as
        // one in the frames.
        EXPECT_EQ(a.readAll(), b.readAll()) << handler;
        // Each pass makes its own record, so its attachment is released before the next handler.
        AVI_SAVE_OPTIONS* pointer = &options;
        AVISaveOptionsFree(1, &pointer);
    }
}

} // namespace
