// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/TjHandle.h"
#include "video/BitmapFormat.h"
#include "video/FrameWriter.h"
#include "video/MovieMuxer.h"
#include "video/ParallelJobs.h"

#include <memory>
#include <vector>

namespace vfw {

// Motion JPEG frames from 24-bit bitmaps, compressed by TurboJPEG straight from the caller's rows
// (its colour conversion replaces a pass of our own). The picture is cut into horizontal strips,
// one per core, compressed side by side and joined into one baseline JPEG (JoinJpegStrips), so
// a frame costs about one core's share of the work and one compressed frame of memory.
class JpegStripFrameWriter final : public FrameWriter {
public:
    // quality: 1 (smallest) .. 100 (best). AVIERR_BADFORMAT for frames JPEG cannot hold (over
    // 65535 pixels either way) and for formats other than 24 bits per pixel.
    static int32_t Create(MovieMuxer& muxer, const BitmapFormat& format, int quality, AVRational positionBase,
                          std::unique_ptr<FrameWriter>& writer);

    int32_t Write(int64_t position, const uint8_t* data, bool keyFrameAsked, int32_t& bytesWritten) override;
    int32_t Flush() override { return 0; }

private:
    struct Strip {
        TjHandleUPtr handle;
        TjBufferUPtr buffer;
        unsigned long capacity = 0;
        unsigned long size = 0;
        int firstRow = 0; // in picture order, top row 0
        int rows = 0;
        bool ok = false;
    };

    JpegStripFrameWriter(MovieMuxer& muxer, const BitmapFormat& format, int quality)
        : muxer_(muxer), format_(format), quality_(quality) {}
    void Compress(Strip& strip, const uint8_t* data) const;

    MovieMuxer& muxer_;
    BitmapFormat format_;
    int quality_;
    int restartInterval_ = 0;
    std::vector<Strip> strips_;
    std::unique_ptr<ParallelJobs> helpers_; // one thread for each strip but the first
    std::vector<uint8_t> joined_;
    AVPacketUPtr packet_;
};

} // namespace vfw
