// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vfw {

// Turns the caller's bitmap rows into packets of the file's one stream.
class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // data holds one frame (BitmapFormat::ImageSize bytes). bytesWritten: what reached the file in
    // this call. 0 or an AVIERR_* code.
    virtual int32_t Write(int64_t position, const uint8_t* data, bool keyFrameAsked,
                          int32_t& bytesWritten) = 0;
    // Hands on whatever the compressor still holds; after this no more writes.
    virtual int32_t Flush() = 0;
};

} // namespace vfw
