// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BitmapFormat.h"
#include "video/FFmpegHandles.h"
#include "video/FrameSizeFit.h"
#include "video/FrameWriter.h"
#include "video/ScalerSource.h"

#include <memory>
#include <vector>

namespace vfw {

// Frames of a smaller movie than its pictures: each picture is scaled down once (libswscale's area
// filter, on several threads) into a bitmap of the movie's size, which goes on to the compressor
// as if the caller had given it. The caller keeps giving full-size pictures. The scaled pixels are
// the same whatever the number of threads.
class ScaledFrameWriter final : public FrameWriter {
public:
    // The bitmap the compressor is given for `size`: bottom-up rows, 24 bits a pixel (32 for 32-bit
    // pictures; 8-bit pictures are scaled in colour).
    static BitmapFormat ScaledFormat(const BitmapFormat& picture, FrameSize size);
    // compressor: started for `scaled`. threads: 0 for as many as the cores make worthwhile.
    // AVIERR_MEMORY or AVIERR_BADFORMAT when the scaler cannot be made.
    static int32_t Create(const BitmapFormat& picture, const BitmapFormat& scaled,
                          std::unique_ptr<FrameWriter> compressor, std::unique_ptr<FrameWriter>& writer,
                          int threads = 0);

    int32_t Write(int64_t position, const uint8_t* data, bool keyFrameAsked, int32_t& bytesWritten) override;
    int32_t Flush() override { return compressor_->Flush(); }

private:
    ScaledFrameWriter(const BitmapFormat& picture, std::unique_ptr<FrameWriter> compressor)
        : picture_(picture), compressor_(std::move(compressor)) {}

    BitmapFormat picture_;
    std::unique_ptr<FrameWriter> compressor_;
    SwsContextUPtr scaler_; // the picture into planes_
    SwsContextUPtr packer_; // planes_ into rows_
    ScalerSource pictureRows_;
    AVFrameUPtr planes_;        // the scaled picture, one plane a colour
    std::vector<uint8_t> rows_; // the scaled bitmap
    AVFrameUPtr source_;
    AVFrameUPtr target_;
};

} // namespace vfw
