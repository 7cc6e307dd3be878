// SPDX-License-Identifier: GPL-3.0-or-later
// What exact colour costs: a camera-like picture converted from its bitmap rows into 4:2:0 planes
// for MPEG-4 and H.264, with libswscale's fast path (the conversion before, which left red and
// blue 1.4 levels low) and with the exact conversion the library uses, each by one converter and
// in bands on several threads; milliseconds a frame (median of the runs) and the colours' bias and
// PSNR after an exact decode.
//
//   flickbrook_bench convert.1080p    a 1920x1080 picture
//   flickbrook_bench convert.24mp     a 6000x4000 picture
#include "Bench.h"
#include "MovieFrames.h"
#include "MovieQuality.h"

#include "video/BandedConverter.h"
#include "video/ScalerContext.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace vfw;

struct Picture {
    BitmapFormat format;
    std::vector<uint8_t> rows; // bottom-up, as the program's bitmaps, with room after the last row
};

bool LoadPicture(const QString& path, Picture& picture) {
    BitmapFormat& f = picture.format;
    if (!DecodeJpegFile(path, true, f.Width, f.Height, f.RowStride, picture.rows)) return false;
    f.BitCount = 24;
    f.ImageSize = f.RowStride * f.Height;
    return true;
}

AVFrameUPtr Planes(int width, int height) {
    AVFrameUPtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    return frame;
}

// The planes back in RGB with exact rounding, against the bitmap: bias of R, G, B and the PSNR.
void PrintColours(const Picture& picture, const AVFrame& planes) {
    const BitmapFormat& f = picture.format;
    const SwsContextUPtr player = MakeScaler({f.Width, f.Height, AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER},
                                             {f.Width, f.Height, AV_PIX_FMT_BGR24},
                                             SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, 0);
    std::vector<uint8_t> shown(static_cast<size_t>(f.RowStride) * f.Height);
    // Bottom-up, as the bitmap.
    uint8_t* out[4] = {shown.data() + static_cast<ptrdiff_t>(f.Height - 1) * f.RowStride, nullptr, nullptr, nullptr};
    const int strides[4] = {-f.RowStride, 0, 0, 0};
    sws_scale(player.get(), planes.data, planes.linesize, 0, f.Height, out, strides);
    double bias[3] = {0, 0, 0}, squares = 0;
    for (int y = 0; y < f.Height; ++y)
        for (int x = 0; x < f.Width * 3; ++x) {
            const size_t at = static_cast<size_t>(y) * f.RowStride + x;
            const double d = static_cast<double>(shown[at]) - picture.rows[at];
            bias[x % 3] += d;
            squares += d * d;
        }
    const double pixels = static_cast<double>(f.Width) * f.Height;
    std::printf("bias R %+.3f G %+.3f B %+.3f, PSNR %.2f dB", bias[2] / pixels, bias[1] / pixels, bias[0] / pixels,
                10 * std::log10(255.0 * 255.0 * 3 * pixels / squares));
}

double Milliseconds(const std::function<void()>& convert) {
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        const double start = BenchNow();
        convert();
        runs.push_back((BenchNow() - start) * 1000);
    }
    return Median(runs);
}

void MeasureConversion(int width, int height) {
    const QString folder = CameraLikeFrames(width, height, width > 2000 ? 60 : 120, RealisticLook());
    if (folder.isEmpty()) return;
    Picture picture;
    if (!LoadPicture(folder + QStringLiteral("/IMG_0001.jpg"), picture)) {
        std::printf("  the picture does not decode\n");
        return;
    }
    const BitmapFormat& f = picture.format;
    const AVFrameUPtr planes = Planes(f.Width, f.Height);
    // Before: libswscale's own choice for bilinear flags, its unscaled path from packed RGB.
    const SwsContextUPtr fast(
        sws_getContext(f.Width, f.Height, AV_PIX_FMT_BGR24, f.Width, f.Height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                       nullptr, nullptr, nullptr));
    const uint8_t* top = picture.rows.data() + static_cast<ptrdiff_t>(f.Height - 1) * f.RowStride;
    const int stride[4] = {-f.RowStride, 0, 0, 0};
    const uint8_t* rows[4] = {top, nullptr, nullptr, nullptr};
    const double fastMs = Milliseconds([&] { sws_scale(fast.get(), rows, stride, 0, f.Height, planes->data, planes->linesize); });
    std::printf("  fast path, one converter:      %7.2f ms a frame; ", fastMs);
    PrintColours(picture, *planes);
    std::printf("\n");
    for (int bands : {1, 0}) {
        const auto converter = BandedConverter::Create(f, AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER, bands);
        const double ms = Milliseconds([&] { converter->Convert(picture.rows.data(), *planes); });
        std::printf("  exact, %zu band%s:%*s%7.2f ms a frame; ", converter->BandCount(),
                    converter->BandCount() == 1 ? "" : "s", converter->BandCount() == 1 ? 17 : 16, "", ms);
        PrintColours(picture, *planes);
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

FB_BENCH("convert.1080p", "4:2:0 conversion for MPEG-4 and H.264, fast path against exact, a 1920x1080 picture") {
    MeasureConversion(1920, 1080);
}

FB_BENCH("convert.24mp", "4:2:0 conversion for MPEG-4 and H.264, fast path against exact, a 6000x4000 picture") {
    MeasureConversion(6000, 4000);
}
