// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures converted for an encoder in bands on several threads: every byte of every plane is what
// one converter makes of the whole picture, whatever the size, row order, bits per pixel, target
// format and number of bands.
#include "video/BandedConverter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vfw;

struct ConversionCase {
    int width;
    int height;
};

// A bitmap whose every pixel differs from its neighbours, so a misplaced or recomputed row shows.
struct Bitmap {
    BitmapFormat format;
    std::vector<uint8_t> rows;
};

// The same arguments give the same bytes, so a failure repeats on the next run. rows holds the
// image with its padding plus 64 spare bytes, which ImageSize does not count.
Bitmap MakeBitmap(int width, int height, int bitCount, bool topDown) {
    Bitmap b;
    b.format.Width = width;
    b.format.Height = height;
    b.format.TopDown = topDown;
    b.format.BitCount = bitCount;
    // Rows round up to whole 32-bit words: 33 pixels at 24 bits are 792 bits, so 25 words or 100
    // bytes.
    b.format.RowStride = ((width * bitCount + 31) / 32) * 4;
    b.format.ImageSize = b.format.RowStride * height;
    // Only 8-bit pixels index a palette. The multiplier is odd, so the low 24 bits kept by the
    // mask differ for all 256 entries and a wrong index changes the colour.
    if (bitCount == 8)
        for (uint32_t i = 0; i < 256; ++i)
            b.format.Palette.push_back(i * 2654435761u & 0xFFFFFF);
    // libswscale reads a few bytes past the last row of odd widths; they are fixed here so that both
    // conversions meet the same ones.
    b.rows.assign(static_cast<size_t>(b.format.ImageSize) + 64, 0);
    uint32_t state = static_cast<uint32_t>(width * 31 + height);
    for (int32_t i = 0; i < b.format.ImageSize; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte of the state is taken because the low bits of such a generator repeat after
        // short periods. The loop runs over ImageSize, so row padding is filled with noise too.
        b.rows[static_cast<size_t>(i)] = static_cast<uint8_t>(state >> 24);
    }
    return b;
}

AVFrameUPtr MakeFrame(AVPixelFormat format, int width, int height) {
    AVFrameUPtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // EXPECT is used since ASSERT only works in a function returning void. Format, width and
    // height must be set before av_frame_get_buffer, which works out the planes from them.
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// What the encoder's single converter made of the whole picture.
AVFrameUPtr Reference(const Bitmap& b, AVPixelFormat target, AVChromaLocation chroma) {
    AVFrameUPtr frame = MakeFrame(target, b.format.Width, b.format.Height);
    const SwsContextUPtr converter = BandedConverter::MakeConverter(b.format, b.format.Height, target, chroma);
    const int stride = b.format.RowStride;
    // A bottom-up bitmap is read from its last stored row with a negative stride, so sws_scale
    // meets the top of the picture first. At 640x481 and 24 bits that row starts 480 * 1920 =
    // 921600 bytes in. The palette goes in plane 1, where swscale looks for it.
    const uint8_t* rows[4] = {b.format.TopDown
                                  ? b.rows.data()
                                  : b.rows.data() + static_cast<ptrdiff_t>(b.format.Height - 1) * stride,
                              reinterpret_cast<const uint8_t*>(b.format.Palette.data()), nullptr, nullptr};
    const int strides[4] = {b.format.TopDown ? stride : -stride, 0, 0, 0};
    EXPECT_EQ(sws_scale(converter.get(), rows, strides, 0, b.format.Height, frame->data, frame->linesize),
              b.format.Height);
    return frame;
}

// The first plane and row that differ, or an empty text.
std::string FirstDifference(const AVFrame& a, const AVFrame& b, int width, int height) {
    const auto format = static_cast<AVPixelFormat>(a.format);
    const int chromaShift = av_pix_fmt_desc_get(format)->log2_chroma_h;
    for (int p = 0; p < 4 && a.data[p] != nullptr; ++p) {
        // Only the bytes that hold pixels are compared; the padding up to linesize is not part of
        // the picture and may differ.
        const int bytes = av_image_get_linesize(format, width, p);
        const int shift = p == 1 || p == 2 ? chromaShift : 0;
        // Chroma rows round up: with a shift of 1, a height of 481 has (481 + 1) >> 1 = 241 of
        // them, so the last one, which belongs to a single luma row, is checked too.
        const int rows = (height + (1 << shift) - 1) >> shift;
        for (int y = 0; y < rows; ++y)
            if (std::memcmp(a.data[p] + y * a.linesize[p], b.data[p] + y * b.linesize[p],
                            static_cast<size_t>(bytes)) != 0)
                return "plane " + std::to_string(p) + " row " + std::to_string(y);
    }
    return "";
}

class BandedConverterTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(BandedConverterTest, BandsMakeTheFrameOneConverterMakes) {
    const ConversionCase c = GetParam();
    struct Target {
        AVPixelFormat format;
        AVChromaLocation chroma;
    };
    for (const Target target : {Target{AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER},
                                Target{AV_PIX_FMT_YUV420P, AVCHROMA_LOC_LEFT},
                                Target{AV_PIX_FMT_BGR0, AVCHROMA_LOC_UNSPECIFIED},
                                Target{AV_PIX_FMT_RGB24, AVCHROMA_LOC_UNSPECIFIED}})
        for (int bitCount : {8, 24, 32})
            for (bool topDown : {false, true})
                for (int bands : {0, 3, 8}) {
                    // Four targets, three depths, two row orders and three band counts make 72
                    // conversions under one test name, so the trace is what tells which one
                    // failed.
                    SCOPED_TRACE(std::string(av_get_pix_fmt_name(target.format)) + " " +
                                 av_chroma_location_name(target.chroma) + " from " + std::to_string(bitCount) +
                                 " bits, " + (topDown ? "top-down" : "bottom-up") + ", bands " +
                                 std::to_string(bands));
                    const Bitmap b = MakeBitmap(c.width, c.height, bitCount, topDown);
                    const std::unique_ptr<BandedConverter> converter =
                        BandedConverter::Create(b.format, target.format, target.chroma, bands);
                    ASSERT_NE(converter, nullptr);
                    const AVFrameUPtr frame = MakeFrame(target.format, c.width, c.height);
                    // Convert gets the start of the buffer for both row orders; finding the top
                    // row of a bottom-up bitmap is left to it, unlike sws_scale in Reference.
                    ASSERT_TRUE(converter->Convert(b.rows.data(), *frame));
                    EXPECT_EQ(FirstDifference(*Reference(b, target.format, target.chroma), *frame, c.width,
                                              c.height),
                              "");
                }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BandedConverterTest,
                         ::testing::Values(ConversionCase{1920, 1080}, ConversionCase{1001, 778},
                                           ConversionCase{641, 480}, ConversionCase{33, 302},
                                           ConversionCase{3, 1000}, ConversionCase{640, 481},
                                           ConversionCase{1001, 777}, ConversionCase{64, 64}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(BandedConverter, SplitsWherePicturesAreTallEnoughAndKeepsOddHeightsWhole) {
    const Bitmap tall = MakeBitmap(1920, 1080, 24, false);
    EXPECT_EQ(BandedConverter::Create(tall.format, AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER, 8)->BandCount(), 8u);
    // 4:2:0 shares one chroma row between two luma rows, so 1081 rows leave half a pair at the end
    // and the picture is expected in one band. BGR0 has no such pairs, so the same bitmap must
    // still be split.
    const Bitmap odd = MakeBitmap(1920, 1081, 24, false);
    EXPECT_EQ(BandedConverter::Create(odd.format, AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER, 8)->BandCount(), 1u);
    EXPECT_GT(BandedConverter::Create(odd.format, AV_PIX_FMT_BGR0, AVCHROMA_LOC_UNSPECIFIED, 8)->BandCount(), 1u);
}

} // namespace
