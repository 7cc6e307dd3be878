// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BitmapFormat.h"
#include "video/FrameWriter.h"
#include "video/MovieMuxer.h"

#include <memory>

namespace vfw {

// Uncompressed frames: the bitmap rows go to the file as they are (BI_RGB, rows in the order the
// format gives), straight from the caller's buffer.
class RawFrameWriter final : public FrameWriter {
public:
    // Describes the stream and writes the file header.
    static int32_t Create(MovieMuxer& muxer, const BitmapFormat& format, AVRational positionBase,
                          std::unique_ptr<FrameWriter>& writer);

    int32_t Write(int64_t position, const uint8_t* data, bool keyFrameAsked, int32_t& bytesWritten) override;
    int32_t Flush() override { return 0; }

private:
    RawFrameWriter(MovieMuxer& muxer, int32_t frameSize) : muxer_(muxer), frameSize_(frameSize) {}

    MovieMuxer& muxer_;
    int32_t frameSize_;
    AVPacketUPtr packet_;
};

} // namespace vfw
