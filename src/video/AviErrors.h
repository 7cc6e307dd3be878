// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Result codes of the video file library: 0 is success, every failure has its own negative code
// (the familiar AVIERR_* values).
namespace vfw {

constexpr int32_t AviErrorCode(uint32_t n) {
    return static_cast<int32_t>(0x80044000u + n);
}

constexpr int32_t AVIERR_OK = 0;
constexpr int32_t AVIERR_UNSUPPORTED = AviErrorCode(101); // a mode or call this library does not offer
constexpr int32_t AVIERR_BADFORMAT = AviErrorCode(102);   // the bitmap format cannot be written
constexpr int32_t AVIERR_MEMORY = AviErrorCode(103);
constexpr int32_t AVIERR_INTERNAL = AviErrorCode(104);
constexpr int32_t AVIERR_BADFLAGS = AviErrorCode(105);
constexpr int32_t AVIERR_BADPARAM = AviErrorCode(106);  // a missing pointer, a bad count or position
constexpr int32_t AVIERR_BADSIZE = AviErrorCode(107);   // a frame shorter than the format says
constexpr int32_t AVIERR_BADHANDLE = AviErrorCode(108); // unknown, released or invalidated handle
constexpr int32_t AVIERR_FILEREAD = AviErrorCode(109);
constexpr int32_t AVIERR_FILEWRITE = AviErrorCode(110);    // writing the file failed (disk full...)
constexpr int32_t AVIERR_FILEOPEN = AviErrorCode(111);     // the file could not be created
constexpr int32_t AVIERR_COMPRESSOR = AviErrorCode(112);   // the compressor failed
constexpr int32_t AVIERR_NOCOMPRESSOR = AviErrorCode(113); // no such compressor here
constexpr int32_t AVIERR_READONLY = AviErrorCode(114);
constexpr int32_t AVIERR_NODATA = AviErrorCode(115); // a write before the format was set
constexpr int32_t AVIERR_BUFFERTOOSMALL = AviErrorCode(116);
constexpr int32_t AVIERR_CANTCOMPRESS = AviErrorCode(117);
constexpr int32_t AVIERR_FILEEXISTS = AviErrorCode(120); // the name was taken while the movie was written
constexpr int32_t AVIERR_USERABORT = AviErrorCode(198);
constexpr int32_t AVIERR_ERROR = AviErrorCode(199);

} // namespace vfw
