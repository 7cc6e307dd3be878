// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/BandedConverter.h"

#include "video/ScalerContext.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace vfw {

namespace {

// Bands smaller than this cost more in hand-over than they save.
constexpr int MinBandRows = 64;
constexpr int MaxBands = 8;
// Bands start on multiples of this, so that every converter sees its rows at the same phase.
constexpr int BandAlignment = 16;

bool IsPackedRgb(AVPixelFormat format) {
    return format == AV_PIX_FMT_BGR0 || format == AV_PIX_FMT_RGB24 || format == AV_PIX_FMT_BGR24;
}

// Packed RGB targets only move bytes. 4:2:0 targets round exactly (libswscale's fast path from
// packed RGB truncates: red and blue came out 1.4 levels low) and take each chroma sample as the
// area mean of the full-resolution colours it covers: the fastest of libswscale's filters here, the
// one whose pictures come back closest to the bitmap, and one that reads no row of another 2-row
// pair, so bands on even rows join into exactly the whole picture's planes.
int FlagsFor(AVPixelFormat target) {
    return IsPackedRgb(target) ? SWS_BILINEAR : SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP;
}

int RoundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

} // namespace

SwsContextUPtr BandedConverter::MakeConverter(const BitmapFormat& source, int rows, AVPixelFormat target,
                                              AVChromaLocation chroma) {
    return MakeScaler({source.Width, rows, PixelFormatOf(source)}, {source.Width, rows, target, chroma},
                      FlagsFor(target));
}

std::unique_ptr<BandedConverter> BandedConverter::Create(const BitmapFormat& source, AVPixelFormat target,
                                                         AVChromaLocation chroma, int bands) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(target);
    if (descriptor == nullptr || source.Width <= 0 || source.Height <= 0) return nullptr;
    std::unique_ptr<BandedConverter> created(new BandedConverter(source));
    created->chromaShift_ = descriptor->log2_chroma_h;

    const bool packed = IsPackedRgb(target);
    const bool planar420 = target == AV_PIX_FMT_YUV420P && source.Height % 2 == 0;
    if (!packed && !planar420) bands = 1;
    if (bands <= 0) {
        bands = std::clamp(source.Height / MinBandRows, 1, std::min(CoreCount(), MaxBands));
    }
    const int bandRows = RoundUp(RoundUp(source.Height, bands) / bands, BandAlignment);
    for (int firstRow = 0; firstRow < source.Height; firstRow += bandRows) {
        Band band;
        band.firstRow = firstRow;
        band.rows = std::min(bandRows, source.Height - firstRow);
        band.converter = MakeConverter(source, band.rows, target, chroma);
        if (!band.converter) return nullptr;
        created->bands_.push_back(std::move(band));
    }
    created->helpers_ = std::make_unique<ParallelJobs>(static_cast<int>(created->bands_.size()) - 1);
    return created;
}

void BandedConverter::ConvertBand(Band& band, const uint8_t* data, const AVFrame& frame) const {
    const uint8_t* rows[4] = {nullptr, nullptr, nullptr, nullptr};
    int rowStrides[4] = {0, 0, 0, 0};
    if (source_.TopDown) {
        rows[0] = data + static_cast<ptrdiff_t>(band.firstRow) * source_.RowStride;
        rowStrides[0] = source_.RowStride;
    } else {
        // Bitmap rows come bottom row first: start at the band's top row and step backwards.
        rows[0] = data + static_cast<ptrdiff_t>(source_.Height - 1 - band.firstRow) * source_.RowStride;
        rowStrides[0] = -source_.RowStride;
    }
    if (source_.BitCount == 8) rows[1] = reinterpret_cast<const uint8_t*>(source_.Palette.data());

    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int p = 0; p < 4 && frame.data[p] != nullptr; ++p) {
        const int shift = p == 1 || p == 2 ? chromaShift_ : 0;
        planes[p] = frame.data[p] + static_cast<ptrdiff_t>(band.firstRow >> shift) * frame.linesize[p];
    }
    band.ok =
        sws_scale(band.converter.get(), rows, rowStrides, 0, band.rows, planes, frame.linesize) == band.rows;
}

bool BandedConverter::Convert(const uint8_t* data, const AVFrame& frame) {
    helpers_->Run(bands_.size(), [&](size_t i) { ConvertBand(bands_[i], data, frame); });
    return std::all_of(bands_.begin(), bands_.end(), [](const Band& band) { return band.ok; });
}

} // namespace vfw
