// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures scaled down on their way into the compressor: what the compressor is given is the exact
// area downscale to within a level, laid out as the movie's bitmap, and the same bytes whatever the
// number of threads that scaled it.
#include "video/ScaledFrameWriter.h"

#include "video/AreaDownscale.h"
#include "video/TestBitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace vfw;

// Keeps a copy of every frame it is given.
class KeptFrames final : public FrameWriter {
public:
    KeptFrames(std::vector<std::vector<uint8_t>>& frames, size_t frameBytes)
        : frames_(frames), frameBytes_(frameBytes) {}
    int32_t Write(int64_t, const uint8_t* data, bool, int32_t& bytesWritten) override {
        frames_.emplace_back(data, data + frameBytes_);
        bytesWritten = static_cast<int32_t>(frameBytes_);
        return 0;
    }
    int32_t Flush() override { return 0; }

private:
    std::vector<std::vector<uint8_t>>& frames_;
    size_t frameBytes_;
};

// Every pixel unlike its neighbours: a row scaled from the wrong picture rows, or a band's edge
// treated as the picture's edge, shows at once.
TestBitmap NoisyBitmap(int width, int height, int bitCount, bool topDown, uint32_t seed) {
    TestBitmap b = MakeTestBitmap(width, height, 0, bitCount, topDown);
    uint32_t state = seed;
    for (uint8_t& byte : b.bits) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return b;
}

// The scaled frames the compressor was given, with `threads` scaling.
std::vector<std::vector<uint8_t>> ScaledFrames(const std::vector<TestBitmap>& pictures, FrameSize size,
                                               int threads) {
    BitmapFormat format;
    const TestBitmap& first = pictures.front();
    EXPECT_EQ(ReadBitmapFormat(first.info.data(), static_cast<int32_t>(first.info.size()), format), 0);
    const BitmapFormat scaled = ScaledFrameWriter::ScaledFormat(format, size);
    std::vector<std::vector<uint8_t>> frames;
    std::unique_ptr<FrameWriter> writer;
    EXPECT_EQ(ScaledFrameWriter::Create(
                  format, scaled, std::make_unique<KeptFrames>(frames, static_cast<size_t>(scaled.ImageSize)),
                  writer, threads),
              0);
    if (!writer) return frames;
    for (size_t i = 0; i < pictures.size(); ++i) {
        int32_t written = 0;
        EXPECT_EQ(writer->Write(static_cast<int64_t>(i), pictures[i].bits.data(), true, written), 0);
    }
    return frames;
}

struct ScaleCase {
    int width;
    int height;
    int bitCount;
    bool topDown;
    FrameSize size;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " " << c.bitCount << " bits" << (c.topDown ? " top-down" : "")
        << " into " << c.size.width << "x" << c.size.height;
}

class ScaledFrameWriterTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledFrameWriterTest, FramesAreTheAreaDownscaleAndTheSameWhateverTheThreads) {
    const ScaleCase c = GetParam();
    const std::vector<TestBitmap> pictures = {NoisyBitmap(c.width, c.height, c.bitCount, c.topDown, 1),
                                              NoisyBitmap(c.width, c.height, c.bitCount, c.topDown, 2)};
    const std::vector<std::vector<uint8_t>> one = ScaledFrames(pictures, c.size, 1);
    ASSERT_EQ(one.size(), pictures.size());
    for (int threads : {2, 3, 8})
        EXPECT_TRUE(ScaledFrames(pictures, c.size, threads) == one) << threads << " threads";

    // The movie's bitmap: bottom row first, 24 bits a pixel (32 for 32-bit pictures), rows padded.
    const int bytes = c.bitCount == 32 ? 4 : 3;
    const size_t stride = static_cast<size_t>((c.size.width * bytes + 3) & ~3);
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_EQ(one[i].size(), stride * c.size.height);
        const std::vector<uint8_t> reference =
            AreaDownscale(UprightBgr(pictures[i]), c.width, c.height, c.size.width, c.size.height);
        int worst = 0;
        for (int y = 0; y < c.size.height; ++y) {
            const uint8_t* row = one[i].data() + stride * static_cast<size_t>(c.size.height - 1 - y);
            for (int x = 0; x < c.size.width; ++x)
                for (int channel = 0; channel < 3; ++channel)
                    worst =
                        std::max(worst, std::abs(row[x * bytes + channel] -
                                                 reference[(static_cast<size_t>(y) * c.size.width + x) * 3 +
                                                           static_cast<size_t>(channel)]));
        }
        // An 8-bit picture's colours reach the scaler through its palette tables, a level less exact.
        EXPECT_LE(worst, c.bitCount == 8 ? 2 : 1)
            << "frame " << i << ": the largest difference from the exact area downscale";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledFrameWriterTest,
                         ::testing::Values(ScaleCase{1999, 1333, 24, false, {1080, 720}},
                                           ScaleCase{2001, 1501, 24, true, {960, 720}},
                                           ScaleCase{1500, 1000, 32, false, {1080, 720}},
                                           ScaleCase{1280, 1440, 8, false, {640, 720}},
                                           ScaleCase{1, 5000, 24, false, {1, 1080}},
                                           ScaleCase{5000, 1, 24, false, {1920, 1}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_" +
                                    std::to_string(info.param.bitCount) +
                                    (info.param.topDown ? "_topdown" : "");
                         });

} // namespace
