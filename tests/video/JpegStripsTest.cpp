// SPDX-License-Identifier: GPL-3.0-or-later
// Strips of one picture compressed apart and joined: the joined JPEG decodes to exactly what the
// whole picture compressed at once decodes to.
#include "pictures/TjHandle.h"
#include "video/JpegStrips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture with detail everywhere, so that a misplaced strip or block cannot decode the same.
std::vector<uint8_t> TestPicture(int width, int height) {
    // Widening the width first makes the whole product size_t, so it cannot overflow int.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint32_t state = 12345;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // A linear congruential step that wraps at 32 bits; with the fixed seed each run gets the
        // same picture.
        state = state * 1664525u + 1013904223u;
        const size_t pixel = i / 3;
        // A slope of 3 per column and 2 per row, plus noise of 0 to 7 from the top three bits.
        // Column 10, row 5 gives 30 + 10 = 40 plus noise; larger sums wrap at 256. The slope is
        // shared by a pixel's three bytes, while the noise changes with each byte.
        rgb[i] = static_cast<uint8_t>((pixel % width) * 3 + (pixel / width) * 2 + (state >> 29));
    }
    return rgb;
}

// Starting from a null pointer and size 0 lets TurboJPEG allocate the output itself. The bytes are
// copied into the vector while owned still holds that buffer.
std::vector<uint8_t> Compress(const uint8_t* rgb, int width, int height, int quality) {
    TjHandleUPtr handle(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(handle.get(), rgb, width, width * 3, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality, 0),
              0);
    TjBufferUPtr owned(jpeg);
    return std::vector<uint8_t>(jpeg, jpeg + size);
}

// Checks the size in the header before decoding. For a joined JPEG this shows that it states the
// whole picture's height and not its first strip's.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& jpeg, int width, int height) {
    TjHandleUPtr handle(tjInitDecompress());
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    int w = 0, h = 0, sampling = 0, colourspace = 0;
    EXPECT_EQ(tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &w, &h, &sampling, &colourspace), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), rgb.data(), width, width * 3, height, TJPF_RGB, 0),
              0)
        << tjGetErrorStr2(handle.get());
    return rgb;
}

// The strip height must be a multiple of 16 because 4:2:0 codes blocks of 16 x 16 pixels; only the
// last strip may be shorter.
struct StripCase {
    int width;
    int height;
    int stripRows; // a multiple of 16 (one MCU row of 4:2:0)
};

class JpegStripsTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(JpegStripsTest, JoinedStripsDecodeLikeTheWholePicture) {
    const StripCase c = GetParam();
    const std::vector<uint8_t> picture = TestPicture(c.width, c.height);
    std::vector<std::vector<uint8_t>> compressed;
    std::vector<vfw::JpegBytes> strips;
    // The last strip takes the rows left over: 200 rows by 32 make six full strips and one of 8.
    for (int row = 0; row < c.height; row += c.stripRows) {
        const int rows = std::min(c.stripRows, c.height - row);
        compressed.push_back(Compress(picture.data() + static_cast<size_t>(row) * c.width * 3, c.width, rows, 80));
    }
    // The strips hold pointers into compressed, so compressed must stay unchanged until the join
    // is done.
    for (const auto& strip : compressed) strips.push_back({strip.data(), strip.size()});
    // Counted in MCUs, one strip per interval: 100 pixels wide is 7 MCUs, and 32 rows are 2 MCU
    // rows, so 14. Each strip was coded with its DC prediction starting afresh, and a decoder does
    // the same only at a restart.
    const int restartInterval = (c.width + 15) / 16 * (c.stripRows / 16);

    std::vector<uint8_t> joined;
    ASSERT_TRUE(vfw::JoinJpegStrips(strips, c.height, restartInterval, joined));

    // Equality can be exact: strips cut at MCU rows contain the same blocks as the whole picture,
    // coded at the same quality.
    EXPECT_EQ(Decode(joined, c.width, c.height), Decode(Compress(picture.data(), c.width, c.height, 80), c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(Sizes, JpegStripsTest,
                         ::testing::Values(StripCase{64, 48, 16}, StripCase{33, 17, 16}, StripCase{100, 200, 32},
                                           StripCase{37, 161, 16}, StripCase{48, 40, 48}),
                         [](const auto& info) {
                             // Gives names such as 100x200_by_32; GoogleTest wants them unique and
                             // made of letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_by_" + std::to_string(info.param.stripRows);
                         });

// Each refusal changes one thing about a join that would otherwise be in order.
TEST(JpegStripsJoin, StripsThatDisagreeOrAreNotJpegsAreRefused) {
    const std::vector<uint8_t> picture = TestPicture(32, 32);
    const std::vector<uint8_t> top = Compress(picture.data(), 32, 16, 80);
    const std::vector<uint8_t> otherQuality = Compress(picture.data() + 32 * 16 * 3, 32, 16, 50);
    const std::vector<uint8_t> bottom = Compress(picture.data() + 32 * 16 * 3, 32, 16, 80);
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    // The first half of a good strip still begins like a JPEG, so looking at the start alone would
    // not catch it.
    std::vector<uint8_t> cut(top.begin(), top.begin() + static_cast<ptrdiff_t>(top.size() / 2));
    std::vector<uint8_t> joined;

    // The two matching halves are accepted first, with an interval of 2 MCUs for 32 x 16 pixels.
    // This shows that the next refusals come from the second strip and not from the height or
    // interval.
    EXPECT_TRUE(vfw::JoinJpegStrips({{top.data(), top.size()}, {bottom.data(), bottom.size()}}, 32, 2, joined));
    EXPECT_FALSE(vfw::JoinJpegStrips({{top.data(), top.size()}, {otherQuality.data(), otherQuality.size()}}, 32, 2,
                                     joined))
        << "other quantisation tables";
    EXPECT_FALSE(vfw::JoinJpegStrips({{top.data(), top.size()}, {text.data(), text.size()}}, 32, 2, joined));
    EXPECT_FALSE(vfw::JoinJpegStrips({{cut.data(), cut.size()}}, 16, 2, joined)) << "no end of image";
    EXPECT_FALSE(vfw::JoinJpegStrips({}, 16, 2, joined));
    // JPEG stores the height in 16 bits, so 65535 is the most it can state.
    EXPECT_FALSE(vfw::JoinJpegStrips({{top.data(), top.size()}}, 70000, 2, joined)) << "taller than JPEG allows";
}

} // namespace
