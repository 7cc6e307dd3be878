// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ScaledFrameWriter.h"

#include "video/AviErrors.h"
#include "video/ParallelJobs.h"
#include "video/ScalerContext.h"

#include <algorithm>

namespace vfw {

namespace {

// Beyond eight threads the scaler gains little at 24 megapixels.
constexpr int MaxScalerThreads = 8;

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Frames over memory the caller owns; the scaler takes references, so no picture is copied.
void NoFree(void*, uint8_t*) {}

// `frame` describes a bitmap's rows: the top row is the last in memory unless top-down.
bool DescribeBitmap(AVFrame& frame, const BitmapFormat& format, const uint8_t* data) {
    av_buffer_unref(&frame.buf[0]);
    frame.buf[0] = av_buffer_create(const_cast<uint8_t*>(data), static_cast<size_t>(format.ImageSize), NoFree,
                                    nullptr, 0);
    if (frame.buf[0] == nullptr) return false;
    frame.format = PixelFormatOf(format);
    frame.width = format.Width;
    frame.height = format.Height;
    uint8_t* rows = const_cast<uint8_t*>(data);
    frame.data[0] =
        format.TopDown ? rows : rows + static_cast<ptrdiff_t>(format.Height - 1) * format.RowStride;
    frame.linesize[0] = format.TopDown ? format.RowStride : -format.RowStride;
    if (format.BitCount == 8)
        frame.data[1] = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(format.Palette.data()));
    return true;
}

} // namespace

BitmapFormat ScaledFrameWriter::ScaledFormat(const BitmapFormat& picture, FrameSize size) {
    BitmapFormat scaled;
    scaled.Width = size.width;
    scaled.Height = size.height;
    scaled.TopDown = false;
    scaled.BitCount = picture.BitCount == 32 ? 32 : 24;
    scaled.RowStride = ((size.width * scaled.BitCount + 31) / 32) * 4;
    scaled.ImageSize = scaled.RowStride * size.height;
    scaled.Bytes.assign(40, 0);
    PutInt32(scaled.Bytes, 0, 40);
    PutInt32(scaled.Bytes, 4, scaled.Width);
    PutInt32(scaled.Bytes, 8, scaled.Height);
    scaled.Bytes[12] = 1;
    scaled.Bytes[14] = static_cast<uint8_t>(scaled.BitCount);
    PutInt32(scaled.Bytes, 20, scaled.ImageSize);
    return scaled;
}

int32_t ScaledFrameWriter::Create(const BitmapFormat& picture, const BitmapFormat& scaled,
                                  std::unique_ptr<FrameWriter> compressor,
                                  std::unique_ptr<FrameWriter>& writer, int threads) {
    std::unique_ptr<ScaledFrameWriter> created(new ScaledFrameWriter(picture, std::move(compressor)));
    created->source_.reset(av_frame_alloc());
    created->target_.reset(av_frame_alloc());
    created->planes_.reset(av_frame_alloc());
    if (!created->source_ || !created->target_ || !created->planes_) return AVIERR_MEMORY;
    created->rows_.resize(static_cast<size_t>(scaled.ImageSize));
    AVFrame& planes = *created->planes_;
    planes.format = AV_PIX_FMT_GBRP;
    planes.width = scaled.Width;
    planes.height = scaled.Height;
    if (av_frame_get_buffer(&planes, 0) < 0) return AVIERR_MEMORY;
    if (threads <= 0) threads = std::min(CoreCount(), MaxScalerThreads);
    // A proper downscale: every picture pixel counts, by the area it covers, in each of its colours.
    // Without SWS_FULL_CHR_H_INP libswscale takes the colour of packed pixels two at a time, which
    // is slower and gets fine colour detail wrong (a camera picture came out up to 4 levels off the
    // exact area mean, against under 1 now). Its planar RGB output holds the pixels it would write
    // into packed rows at full colour resolution, for two thirds of the work; the packing afterwards
    // only moves bytes.
    const ScalerSide from{picture.Width, picture.Height, PixelFormatOf(picture)};
    const ScalerSide to{scaled.Width, scaled.Height, AV_PIX_FMT_GBRP};
    const int flags = SWS_AREA | SWS_FULL_CHR_H_INP | SWS_FULL_CHR_H_INT;
    created->scaler_ = MakeScaler(from, to, flags, threads);
    // A scaler whose threads cannot be started (a task limit) is refused; one thread needs none.
    if (!created->scaler_ && threads > 1) created->scaler_ = MakeScaler(from, to, flags, 1);
    created->packer_ = MakeScaler({scaled.Width, scaled.Height, AV_PIX_FMT_GBRP},
                                  {scaled.Width, scaled.Height, PixelFormatOf(scaled)}, SWS_POINT, 1);
    if (!created->scaler_ || !created->packer_) return AVIERR_BADFORMAT;
    if (!DescribeBitmap(*created->target_, scaled, created->rows_.data())) return AVIERR_MEMORY;
    writer = std::move(created);
    return AVIERR_OK;
}

int32_t ScaledFrameWriter::Write(int64_t position, const uint8_t* data, bool keyFrameAsked,
                                 int32_t& bytesWritten) {
    bytesWritten = 0;
    if (!DescribeBitmap(*source_, picture_, pictureRows_.Rows(data, static_cast<size_t>(picture_.ImageSize))))
        return AVIERR_MEMORY;
    int error = sws_scale_frame(scaler_.get(), planes_.get(), source_.get());
    // The picture is the caller's again once the frame has been scaled.
    av_buffer_unref(&source_->buf[0]);
    if (error >= 0) error = sws_scale_frame(packer_.get(), target_.get(), planes_.get());
    if (error < 0) return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_COMPRESSOR;
    return compressor_->Write(position, rows_.data(), keyFrameAsked, bytesWritten);
}

} // namespace vfw
