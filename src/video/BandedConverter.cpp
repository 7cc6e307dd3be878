// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/BandedConverter.h"

#include "video/ScalerContext.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>

namespace vfw {

namespace {

// Bands smaller than this cost more in hand-over than they save.
constexpr int MinBandRows = 64;
constexpr int MaxBands = 8;
// Bands start on multiples of this, so that every converter sees its rows at the same phase.
constexpr int BandAlignment = 16;
// Around a seam: the rows converted again, and those of them put in place. 4:2:0 chroma rows
// read up to three picture rows beyond their own pair (ChromaPrefilter), well inside these.
constexpr int SeamReach = 16;
constexpr int SeamRows = 8;

bool IsPackedRgb(AVPixelFormat format) {
    return format == AV_PIX_FMT_BGR0 || format == AV_PIX_FMT_RGB24 || format == AV_PIX_FMT_BGR24;
}

// Packed RGB targets only move bytes. 4:2:0 targets round exactly (libswscale's fast path from
// packed RGB truncates: red and blue came out 1.4 levels low) and take each chroma sample from the
// full-resolution colours by their area, sharpened a little (ChromaPrefilter).
int FlagsFor(AVPixelFormat target) {
    return IsPackedRgb(target) ? SWS_BILINEAR : SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP;
}

// The area mean alone blurs the colours: a player's interpolation between chroma samples blurs
// them again, and the pictures' own chroma (from JPEGs, mostly 4:2:0) was interpolated once
// already. A mild sharpening before the mean, [-1 0 18 0 -1] / 16 on each axis, brings the
// samples back towards the pictures' own: on camera-like pictures (4:2:0, 4:2:2 and 4:4:4 JPEGs
// alike) the frames come back closer to the bitmaps, and H.264 and MPEG-4 movies of them gain
// 0.2 to 0.25 dB at the same size. Stronger sharpening gains more after compression but takes
// the conversion alone further from the bitmaps.
struct ChromaPrefilter {
    ChromaPrefilter() {
        for (SwsVectorUPtr* axis : {&horizontal, &vertical}) {
            axis->reset(sws_allocVec(5));
            if (!*axis) return;
            const double taps[5] = {-1, 0, 18, 0, -1};
            for (int i = 0; i < 5; ++i)
                (*axis)->coeff[i] = taps[i] / 16;
        }
        filter.chrH = horizontal.get();
        filter.chrV = vertical.get();
    }
    bool Ready() const { return horizontal && vertical; }

    SwsVectorUPtr horizontal;
    SwsVectorUPtr vertical;
    SwsFilter filter{};
};

int RoundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

} // namespace

SwsContextUPtr BandedConverter::MakeConverter(const BitmapFormat& source, int rows, AVPixelFormat target,
                                              AVChromaLocation chroma) {
    const ScalerSide from{source.Width, rows, PixelFormatOf(source)};
    const ScalerSide to{source.Width, rows, target, chroma};
    if (IsPackedRgb(target)) return MakeScaler(from, to, FlagsFor(target));
    ChromaPrefilter prefilter;
    if (!prefilter.Ready()) return nullptr;
    return MakeScaler(from, to, FlagsFor(target), 1, &prefilter.filter);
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
        if (!created->AddPart(created->bands_, firstRow, std::min(bandRows, source.Height - firstRow), target,
                              chroma, false))
            return nullptr;
        if (firstRow == 0 || packed) continue;
        const int seamStart = std::max(0, firstRow - SeamReach);
        const int seamEnd = std::min(source.Height, firstRow + SeamReach);
        if (!created->AddPart(created->seams_, seamStart, seamEnd - seamStart, target, chroma, true))
            return nullptr;
    }
    created->helpers_ =
        std::make_unique<ParallelJobs>(static_cast<int>(created->bands_.size() + created->seams_.size()) - 1);
    return created;
}

bool BandedConverter::AddPart(std::vector<Part>& parts, int firstRow, int rows, AVPixelFormat target,
                              AVChromaLocation chroma, bool scratch) {
    Part part;
    part.firstRow = firstRow;
    part.rows = rows;
    part.converter = MakeConverter(source_, rows, target, chroma);
    if (!part.converter) return false;
    if (scratch) {
        part.scratch.reset(av_frame_alloc());
        if (!part.scratch) return false;
        part.scratch->format = target;
        part.scratch->width = source_.Width;
        part.scratch->height = rows;
        if (av_frame_get_buffer(part.scratch.get(), 0) < 0) return false;
    }
    parts.push_back(std::move(part));
    return true;
}

void BandedConverter::ConvertPart(Part& part, const uint8_t* data, const AVFrame& frame) const {
    const uint8_t* rows[4] = {nullptr, nullptr, nullptr, nullptr};
    int rowStrides[4] = {0, 0, 0, 0};
    if (source_.TopDown) {
        rows[0] = data + static_cast<ptrdiff_t>(part.firstRow) * source_.RowStride;
        rowStrides[0] = source_.RowStride;
    } else {
        // Bitmap rows come bottom row first: start at the part's top row and step backwards.
        rows[0] = data + static_cast<ptrdiff_t>(source_.Height - 1 - part.firstRow) * source_.RowStride;
        rowStrides[0] = -source_.RowStride;
    }
    if (source_.BitCount == 8) rows[1] = reinterpret_cast<const uint8_t*>(source_.Palette.data());

    // A seam goes to its own frame, from its top row; a band straight to its rows of the frame.
    const AVFrame& target = part.scratch ? *part.scratch : frame;
    const int targetRow = part.scratch ? 0 : part.firstRow;
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int p = 0; p < 4 && target.data[p] != nullptr; ++p) {
        const int shift = p == 1 || p == 2 ? chromaShift_ : 0;
        planes[p] = target.data[p] + static_cast<ptrdiff_t>(targetRow >> shift) * target.linesize[p];
    }
    part.ok =
        sws_scale(part.converter.get(), rows, rowStrides, 0, part.rows, planes, target.linesize) == part.rows;
}

void BandedConverter::PlaceSeam(const Part& seam, const AVFrame& frame) const {
    // The bands meet in the middle of the rows converted around their seam.
    const int meeting = seam.firstRow + SeamReach;
    const int first = meeting - SeamRows;
    const int end = std::min(seam.firstRow + seam.rows, meeting + SeamRows);
    const AVFrame& from = *seam.scratch;
    const auto target = static_cast<AVPixelFormat>(from.format);
    for (int p = 0; p < 4 && frame.data[p] != nullptr; ++p) {
        const int shift = p == 1 || p == 2 ? chromaShift_ : 0;
        const int bytes = av_image_get_linesize(target, source_.Width, p);
        if (bytes <= 0) continue;
        for (int row = first >> shift; row < (end + (1 << shift) - 1) >> shift; ++row)
            std::memcpy(frame.data[p] + static_cast<ptrdiff_t>(row) * frame.linesize[p],
                        from.data[p] +
                            static_cast<ptrdiff_t>(row - (seam.firstRow >> shift)) * from.linesize[p],
                        static_cast<size_t>(bytes));
    }
}

bool BandedConverter::Convert(const uint8_t* data, const AVFrame& frame) {
    const size_t bands = bands_.size();
    helpers_->Run(bands + seams_.size(),
                  [&](size_t i) { ConvertPart(i < bands ? bands_[i] : seams_[i - bands], data, frame); });
    auto ok = [](const Part& part) { return part.ok; };
    if (!std::all_of(bands_.begin(), bands_.end(), ok) || !std::all_of(seams_.begin(), seams_.end(), ok))
        return false;
    for (const Part& seam : seams_)
        PlaceSeam(seam, frame);
    return true;
}

} // namespace vfw
