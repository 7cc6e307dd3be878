// SPDX-License-Identifier: GPL-3.0-or-later
// Colours through the 4:2:0 compressors: no channel comes back lighter or darker on average, first
// from the conversion alone, then through a whole movie as a player decodes it.
#include "video/BandedConverter.h"
#include "video/Compressors.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"
#include "video/ScalerContext.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>

namespace {

using namespace vfw;

// Mean signed error per channel (B, G, R) and the PSNR over all three, of `decoded` (top row first,
// width * 3 bytes a row) against the bitmap.
struct ColourError {
    double bias[3] = {0, 0, 0};
    double psnr = 0;
};

ColourError ErrorOf(const uint8_t* decoded, const TestBitmap& bitmap) {
    const std::vector<uint8_t> expected = UprightBgr(bitmap);
    ColourError error;
    double squares = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const double d = static_cast<double>(decoded[i]) - expected[i];
        error.bias[i % 3] += d;
        squares += d * d;
    }
    const double pixels = static_cast<double>(expected.size()) / 3;
    for (double& b : error.bias)
        b /= pixels;
    error.psnr = squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(expected.size()) / squares);
    return error;
}

std::string Describe(const ColourError& e) {
    return "bias B " + std::to_string(e.bias[0]) + " G " + std::to_string(e.bias[1]) + " R " +
           std::to_string(e.bias[2]) + ", PSNR " + std::to_string(e.psnr);
}

BitmapFormat FormatOf(const TestBitmap& b) {
    BitmapFormat format;
    format.Width = b.width;
    format.Height = b.height;
    format.TopDown = b.topDown;
    format.BitCount = b.bitCount;
    format.RowStride = b.Stride();
    format.ImageSize = b.Stride() * b.height;
    return format;
}

TEST(ColourConversion, FourTwoZeroPlanesComeBackWithoutBias) {
    for (const AVChromaLocation chroma : {AVCHROMA_LOC_CENTER, AVCHROMA_LOC_LEFT}) {
        SCOPED_TRACE(av_chroma_location_name(chroma));
        const TestBitmap bitmap = MakeTestBitmap(320, 240, 5);
        std::vector<uint8_t> rows = bitmap.bits;
        rows.resize(rows.size() + 64); // the converter may read a little past the last row
        const BitmapFormat format = FormatOf(bitmap);
        const auto converter = BandedConverter::Create(format, AV_PIX_FMT_YUV420P, chroma);
        ASSERT_NE(converter, nullptr);
        AVFrameUPtr planes(av_frame_alloc());
        planes->format = AV_PIX_FMT_YUV420P;
        planes->width = bitmap.width;
        planes->height = bitmap.height;
        ASSERT_EQ(av_frame_get_buffer(planes.get(), 0), 0);
        ASSERT_TRUE(converter->Convert(rows.data(), *planes));

        // Back as an exact player would show it.
        const SwsContextUPtr player =
            MakeScaler({bitmap.width, bitmap.height, AV_PIX_FMT_YUV420P, chroma},
                       {bitmap.width, bitmap.height, AV_PIX_FMT_BGR24},
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
        ASSERT_NE(player, nullptr);
        std::vector<uint8_t> shown(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
        uint8_t* out[4] = {shown.data(), nullptr, nullptr, nullptr};
        const int outStride[4] = {bitmap.width * 3, 0, 0, 0};
        ASSERT_EQ(sws_scale(player.get(), planes->data, planes->linesize, 0, bitmap.height, out, outStride),
                  bitmap.height);

        const ColourError error = ErrorOf(shown.data(), bitmap);
        for (double b : error.bias)
            EXPECT_LE(std::abs(b), 0.1) << Describe(error);
        EXPECT_GE(error.psnr, 50) << Describe(error);
    }
}

TEST_F(VideoLibraryTest, MoviesAtBestQualityKeepTheColoursLevel) {
    for (const char* handler : {"XVID", "H264"}) {
        SCOPED_TRACE(handler);
        if (FindCompressor(MakeFourCC(handler)) == nullptr) continue;
        std::vector<TestBitmap> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back(MakeTestBitmap(160, 96, i));
        const std::string path = PathFor(std::string("colours-") + handler + ".avi");
        // Key frames only: what predicted frames make of a change between pictures is the
        // encoder's, not the colours'.
        AVI_SAVE_OPTIONS options = OptionsFor(MakeFourCC(handler), 10000);
        options.dwFlags |= AVICOMPRESSF_KEYFRAMES;
        options.dwKeyFrameEvery = 1;
        MovieSession::WriteMovie(path, options, frames);

        const QByteArray decoded = DecodedOf(path);
        const size_t frameBytes = static_cast<size_t>(160) * 96 * 3;
        ASSERT_EQ(static_cast<size_t>(decoded.size()), frames.size() * frameBytes);
        for (size_t i = 0; i < frames.size(); ++i) {
            const ColourError error =
                ErrorOf(reinterpret_cast<const uint8_t*>(decoded.constData()) + i * frameBytes, frames[i]);
            for (double b : error.bias)
                EXPECT_LE(std::abs(b), 0.25) << "frame " << i << ": " << Describe(error);
        }
    }
}

} // namespace
