// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BitmapFormat.h"
#include "video/FrameWriter.h"
#include "video/JpegStripCompressor.h"
#include "video/MovieMuxer.h"
#include "video/ParallelJobs.h"

#include <memory>
#include <optional>
#include <vector>

namespace vfw {

// Motion JPEG frames from 24-bit bitmaps, compressed by libjpeg straight from the caller's rows
// (its colour conversion replaces a pass of our own). The picture is cut into horizontal strips,
// one per core, compressed side by side and joined into one baseline JPEG (JoinJpegStrips), so
// a frame costs about one core's share of the work and one compressed frame of memory. The strips
// of a frame share one set of Huffman tables (a JPEG's scan has one), made for the symbols an
// earlier frame used: a time-lapse changes little from one frame to the next.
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
        std::unique_ptr<JpegStripCompressor> compressor;
        int firstRow = 0; // in picture order, top row 0
        int rows = 0;
        bool ok = false;
        HuffmanCounts counts; // of its last compression
        bool counted = false;
    };

    JpegStripFrameWriter(MovieMuxer& muxer, const BitmapFormat& format, int quality)
        : muxer_(muxer), format_(format), quality_(quality) {}
    // count: read back which symbols the strip used.
    void Compress(Strip& strip, bool count, const uint8_t* data) const;

    MovieMuxer& muxer_;
    BitmapFormat format_;
    int quality_;
    int restartInterval_ = 0;
    std::vector<Strip> strips_;
    std::optional<JpegHuffmanSet> tables_; // none for the first frame: the standard ones
    int64_t framesWritten_ = 0;
    std::unique_ptr<ParallelJobs> helpers_; // one thread for each strip but the first
    std::vector<uint8_t> joined_;
    AVPacketUPtr packet_;
};

} // namespace vfw
