/*
 * Puts a libswscale stage in front of another FrameWriter, so that pictures reach the compressor
 * at the movie's frame size. ScaledFormat comes first, because the compressor has to be created
 * for the format it returns; Create then takes that compressor over and sets up the scaler with
 * one row buffer. Each Write wraps the caller's rows in a frame, scales them into that buffer and
 * passes the buffer on. The buffer is shared by all writes, so its contents last only until the
 * next one.
 */
#include "platform/vfw/ScaledFrameWriter.h"

#include "platform/vfw/AviErrors.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <thread>

namespace vfw {

namespace {

// Beyond eight threads the scaler gains nothing at 24 megapixels (17 ms a frame into 1080p).
constexpr int MaxScalerThreads = 8;

// Stores the value lowest byte first whatever the machine's byte order: 40 becomes 28 00 00 00 in
// hexadecimal. The four bytes from `at` must already exist.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Frames over memory the caller owns; the scaler takes references, so no picture is copied.
void NoFree(void*, uint8_t*) {}

// `frame` describes a bitmap's rows: the top row is the last in memory unless top-down.
bool DescribeBitmap(AVFrame& frame, const BitmapFormat& format, const uint8_t* data) {
    // Drops the buffer of an earlier call; on a newly allocated frame there is none and this does
    // nothing.
    av_buffer_unref(&frame.buf[0]);
    frame.buf[0] = av_buffer_create(const_cast<uint8_t*>(data), static_cast<size_t>(format.ImageSize), NoFree,
                                    nullptr, 0);
    if (frame.buf[0] == nullptr) return false;
    frame.format = PixelFormatOf(format);
    frame.width = format.Width;
    frame.height = format.Height;
    uint8_t* rows = const_cast<uint8_t*>(data);
    // For a bottom-up bitmap of 3 rows and stride 12, data[0] is rows + 24 and linesize is -12, so
    // the scaler visits offsets 24, 12 and 0.
    frame.data[0] =
        format.TopDown ? rows : rows + static_cast<ptrdiff_t>(format.Height - 1) * format.RowStride;
    frame.linesize[0] = format.TopDown ? format.RowStride : -format.RowStride;
    // FFmpeg expects the palette of 8-bit pictures in the second plane. The pointer leads into
    // `format`, which must outlive the frame's use.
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
    // An 8-bit picture becomes 24-bit, since averaged pixels give colours its palette may not
    // hold.
    scaled.BitCount = picture.BitCount == 32 ? 32 : 24;
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 used.
    scaled.RowStride = ((size.width * scaled.BitCount + 31) / 32) * 4;
    scaled.ImageSize = scaled.RowStride * size.height;
    // Builds the matching BITMAPINFOHEADER; fields left at zero include the compression, which is
    // BI_RGB. The positive height says bottom-up, in agreement with TopDown.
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
                                  std::unique_ptr<FrameWriter>& writer) {
    std::unique_ptr<ScaledFrameWriter> created(new ScaledFrameWriter(picture, scaled, std::move(compressor)));
    created->source_.reset(av_frame_alloc());
    created->target_.reset(av_frame_alloc());
    created->scaler_.reset(sws_alloc_context());
    if (!created->source_ || !created->target_ || !created->scaler_) return AVIERR_MEMORY;
    // Sized before target_ is pointed at it; resizing it later would leave the frame with a stale
    // address.
    created->rows_.resize(static_cast<size_t>(scaled.ImageSize));
    SwsContext* scaler = created->scaler_.get();
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxScalerThreads);
    // A proper downscale: every source pixel counts, by the area it covers.
    if (av_opt_set_int(scaler, "srcw", picture.Width, 0) < 0 ||
        av_opt_set_int(scaler, "srch", picture.Height, 0) < 0 ||
        av_opt_set_int(scaler, "src_format", PixelFormatOf(picture), 0) < 0 ||
        av_opt_set_int(scaler, "dstw", scaled.Width, 0) < 0 ||
        av_opt_set_int(scaler, "dsth", scaled.Height, 0) < 0 ||
        av_opt_set_int(scaler, "dst_format", PixelFormatOf(scaled), 0) < 0 ||
        av_opt_set_int(scaler, "sws_flags", SWS_AREA, 0) < 0 ||
        av_opt_set_int(scaler, "threads", threads, 0) < 0 || sws_init_context(scaler, nullptr, nullptr) < 0)
        return AVIERR_BADFORMAT;
    // Given a buffer here, the scaler writes into rows_; without one it would allocate its own and
    // rows_ would never receive the picture.
    if (!DescribeBitmap(*created->target_, scaled, created->rows_.data())) return AVIERR_MEMORY;
    writer = std::move(created);
    return AVIERR_OK;
}

int32_t ScaledFrameWriter::Write(int64_t position, const uint8_t* data, bool keyFrameAsked,
                                 int32_t& bytesWritten) {
    bytesWritten = 0;
    if (!DescribeBitmap(*source_, picture_, pictureRows_.Rows(data, static_cast<size_t>(picture_.ImageSize))))
        return AVIERR_MEMORY;
    const int error = sws_scale_frame(scaler_.get(), target_.get(), source_.get());
    // The picture is the caller's again once the frame has been scaled.
    av_buffer_unref(&source_->buf[0]);
    // After a failed scale the compressor is not called, and bytesWritten stays 0.
    if (error < 0) return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_COMPRESSOR;
    return compressor_->Write(position, rows_.data(), keyFrameAsked, bytesWritten);
}

} // namespace vfw
