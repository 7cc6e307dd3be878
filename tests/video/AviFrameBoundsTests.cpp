// SPDX-License-Identifier: GPL-3.0-or-later
// A frame is read within its own bytes: every compressor, at the pictures' size and scaled, takes
// frames that end right before an unreadable page (rows without padding, both row orders).
#include "video/Compressors.h"
#include "video/SaveOptionsChoice.h"
#include "video/GuardedBuffer.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

namespace {

using namespace vfw;

// Each case pushes one picture twice through a compressed stream and then counts the frames that
// can be read back. AllCases crosses six handlers with two bit depths, two row orders and two size
// fits, which makes 48 cases. The test body copies the case's bitmap into a guarded buffer, turns
// the case into save options and drives a movie session with them. The session lives in an inner
// block, so it has ended before the file is probed.
struct BoundsCase {
    const char* handler;
    int bitCount;
    bool topDown;
    FrameSizeFit fit;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.handler << " " << c.bitCount << (c.topDown ? " top-down" : " bottom-up")
        << (c.fit == FrameSizeFit::SameAsPictures ? "" : " scaled");
}

class FrameBoundsTest : public VideoLibraryTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(FrameBoundsTest, FramesAreReadWithinTheirOwnBytes) {
    const BoundsCase c = GetParam();
    // A handler without a compressor here skips its cases instead of failing them.
    if (FindCompressor(MakeFourCC(c.handler)) == nullptr) GTEST_SKIP();
    // 1600 pixels a row: 24-bit rows need no padding, so the last row ends the buffer.
    const TestBitmap picture = MakeTestBitmap(1600, 900, 3, c.bitCount, c.topDown);
    // Rows are 4800 bytes at 24 bits and 6400 at 32, both multiples of four. With padding, a read
    // slightly past the last pixel would stay inside the buffer and go unnoticed.
    ASSERT_EQ(picture.Stride(), 1600 * c.bitCount / 8);
    const GuardedBuffer frame(picture.bits.data(), picture.bits.size());
    ASSERT_NE(frame.Data(), nullptr);

    CompressionChoice choice;
    choice.fccHandler = MakeFourCC(c.handler);
    choice.frameSize = c.fit;
    AVI_SAVE_OPTIONS options{};
    ASSERT_EQ(SaveOptionsFromChoice(choice, 3, &options), 0);
    const std::string path = PathFor("bounds.avi");
    {
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(picture), 0);
        s.UseOptions(options);
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(picture), 0);
        // The write bypasses the session's own Write, which takes a bitmap, so that the library
        // gets the guarded pointer.
        for (int p = 0; p < 2; ++p)
            ASSERT_EQ(AVIStreamWrite(s.compressed, p, 1, frame.Data(), static_cast<int32_t>(picture.bits.size()),
                                     AVIIF_KEYFRAME, nullptr, nullptr),
                      0);
    }
    // The call takes an array of option pointers, here an array of one.
    AVI_SAVE_OPTIONS* pointer = &options;
    AVISaveOptionsFree(1, &pointer);
    EXPECT_EQ(ProbeOf(path).video.readFrames, 2);
}

std::vector<BoundsCase> AllCases() {
    std::vector<BoundsCase> cases;
    for (const char* handler : {"DIB ", "MJPG", "XVID", "H264", "FFV1", "HFYU"})
        for (int bitCount : {24, 32})
            for (bool topDown : {false, true})
                for (FrameSizeFit fit : {FrameSizeFit::SameAsPictures, FrameSizeFit::Fit1280x720})
                    cases.push_back({handler, bitCount, topDown, fit});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Compressors, FrameBoundsTest, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    std::string name = info.param.handler;
    // Test names may hold only letters, digits and underscores, so the code's trailing space has
    // to go, as in DIB_24_bottomup_scaled.
    if (name == "DIB ") name = "DIB";
    return name + "_" + std::to_string(info.param.bitCount) + (info.param.topDown ? "_topdown" : "_bottomup") +
           (info.param.fit == FrameSizeFit::SameAsPictures ? "" : "_scaled");
});

} // namespace
