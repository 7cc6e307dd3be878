// SPDX-License-Identifier: GPL-3.0-or-later
// AVI movies of every compressor, with empty positions, played by GStreamer's AVI demuxer and by
// mpv: every frame at its time, the movie as long as its positions.
#include "video/Compressors.h"
#include "video/IndependentReaders.h"
#include "video/MovieSession.h"

namespace {

using namespace vfw;

// The handler keeps its four characters here, trailing space included; the name generator below
// strips it.
struct ReadersCase {
    const char* handler;
    uint32_t keyFrameEvery; // 0: none chosen
};

void PrintTo(const ReadersCase& c, std::ostream* os) {
    *os << c.handler << " key frames every " << c.keyFrameEvery;
}

class AviReadersTest : public VideoLibraryTest, public ::testing::WithParamInterface<ReadersCase> {};

TEST_P(AviReadersTest, GStreamerAndMpvPlayEveryFrameAtItsTime) {
    const ReadersCase c = GetParam();
    if (FindCompressor(MakeFourCC(c.handler)) == nullptr) GTEST_SKIP() << c.handler << " not available";
    // Six frames spread over ten positions, with gaps at 3 and 4 and again at 7 and 8.
    const std::vector<int32_t> positions = {0, 1, 2, 5, 6, 9};
    const std::string path = PathFor("readers.avi");
    {
        MovieSession s(path);
        const TestBitmap first = MakeTestBitmap(160, 120, 0);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(first), 0);
        s.UseOptions(OptionsFor(MakeFourCC(c.handler), 7500, c.keyFrameEvery));
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(first), 0);
        for (size_t i = 0; i < positions.size(); ++i)
            ASSERT_EQ(s.Write(positions[i], MakeTestBitmap(160, 120, static_cast<int>(i))), 0);
    }
    // CreateStream is called without a rate, so this relies on its default being 15 frames a
    // second. The length follows the last position, not the frame count: 10 / 15 is about 0.667
    // seconds, where six frames in a row would last 0.4.
    const double seconds = (positions.back() + 1) / 15.0;

    PlayedMovie gst;
    ASSERT_EQ(PlayWithGStreamer(QString::fromStdString(path), "avidemux", gst), "");
    EXPECT_EQ(gst.frames, static_cast<int>(positions.size()));
    EXPECT_EQ(gst.width, 160);
    EXPECT_EQ(gst.height, 120);
    EXPECT_NEAR(gst.duration, seconds, 0.001);
    // This has to stop the test on a mismatch, because the loop below indexes gst.times by the
    // number of positions.
    ASSERT_EQ(gst.times.size(), positions.size());
    // Frame 3 was written at position 5, so it is due at about 0.333 seconds; a reader that closed
    // the gap would show it at 0.2.
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(gst.times[i], positions[i] / 15.0, 0.001) << "frame " << i;

    // The mpv run is compared by frame count, size and duration only; the time of each frame is
    // checked through GStreamer above.
    PlayedMovie mpv;
    ASSERT_EQ(PlayWithMpv(QString::fromStdString(path), mpv), "");
    EXPECT_EQ(mpv.frames, static_cast<int>(positions.size()));
    EXPECT_EQ(mpv.width, 160);
    EXPECT_EQ(mpv.height, 120);
    EXPECT_NEAR(mpv.duration, seconds, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Compressors, AviReadersTest,
                         ::testing::Values(ReadersCase{"DIB ", 0}, ReadersCase{"MJPG", 0}, ReadersCase{"XVID", 0},
                                           ReadersCase{"XVID", 3}, ReadersCase{"H264", 0}, ReadersCase{"H264", 3},
                                           ReadersCase{"FFV1", 0}, ReadersCase{"HFYU", 0}),
                         [](const auto& info) {
                             // XVID and H264 each appear twice, so the suffix for a chosen
                             // interval keeps their names unique, and the space of "DIB " is
                             // dropped because test names may not contain one.
                             std::string name = info.param.handler;
                             if (name == "DIB ") name = "DIB";
                             return name + (info.param.keyFrameEvery != 0 ? "_Predicted" : "");
                         });

} // namespace
