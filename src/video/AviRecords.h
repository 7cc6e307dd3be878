// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The fixed-layout records and flag values of the video file library. Everything here is plain
// data in the little-endian layout the callers build byte for byte.
namespace vfw {

// Handles are opaque 32-bit numbers; 0 names nothing. A released or invalidated handle is never
// handed out again, so a stale one is recognised instead of reaching another file.
using PAVIFILE = int32_t;
using PAVISTREAM = int32_t;
using FOURCC = uint32_t;

// First character in the lowest byte.
constexpr FOURCC MakeFourCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) |
           (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24);
}
constexpr FOURCC MakeFourCC(const char* text) {
    return MakeFourCC(text[0], text[1], text[2], text[3]);
}

constexpr FOURCC StreamTypeVideo = MakeFourCC('v', 'i', 'd', 's');

// Open modes.
constexpr uint32_t OF_READ = 0x0000;
constexpr uint32_t OF_WRITE = 0x0001;
constexpr uint32_t OF_READWRITE = 0x0002;
constexpr uint32_t OF_CREATE = 0x1000;
// This library's own: with OF_CREATE, a file that takes the name while the movie is written is
// not replaced.
constexpr uint32_t OF_NOREPLACE = 0x00010000;

// Write flags.
constexpr uint32_t AVIIF_KEYFRAME = 0x10;

// What the compression-options dialog offers besides the compressor.
constexpr uint32_t ICMF_CHOOSE_KEYFRAME = 0x1;
constexpr uint32_t ICMF_CHOOSE_DATARATE = 0x2;
constexpr uint32_t ICMF_CHOOSE_PREVIEW = 0x4;

// Which fields of AVI_SAVE_OPTIONS the dialog filled in.
constexpr uint32_t AVICOMPRESSF_INTERLEAVE = 0x1;
constexpr uint32_t AVICOMPRESSF_DATARATE = 0x2;
constexpr uint32_t AVICOMPRESSF_KEYFRAMES = 0x4;
constexpr uint32_t AVICOMPRESSF_VALID = 0x8;

// The compressor id of uncompressed frames.
constexpr FOURCC FullFramesHandler = MakeFourCC('D', 'I', 'B', ' ');

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct AVI_STREAM_INFO {
    FOURCC fccType;
    FOURCC fccHandler;
    uint32_t dwFlags;
    uint32_t dwCaps;
    uint16_t wPriority;
    uint16_t wLanguage;
    uint32_t dwScale;
    uint32_t dwRate;
    uint32_t dwStart;
    uint32_t dwLength;
    uint32_t dwInitialFrames;
    uint32_t dwSuggestedBufferSize;
    uint32_t dwQuality;
    uint32_t dwSampleSize;
    RECT rcFrame;
    uint32_t dwEditCount;
    uint32_t dwFormatChangeCount;
    char szName[64];
};

static_assert(sizeof(RECT) == 16);
static_assert(sizeof(AVI_STREAM_INFO) == 140);
static_assert(offsetof(AVI_STREAM_INFO, wPriority) == 16);
static_assert(offsetof(AVI_STREAM_INFO, dwScale) == 20);
static_assert(offsetof(AVI_STREAM_INFO, dwRate) == 24);
static_assert(offsetof(AVI_STREAM_INFO, dwSuggestedBufferSize) == 40);
static_assert(offsetof(AVI_STREAM_INFO, rcFrame) == 52);
static_assert(offsetof(AVI_STREAM_INFO, dwEditCount) == 68);
static_assert(offsetof(AVI_STREAM_INFO, szName) == 76);

// The fields that held pointers on the 32-bit platform (lpFormat, lpParms) are 32-bit ids here;
// this library fills in neither and leaves them 0.
struct AVI_SAVE_OPTIONS {
    FOURCC fccType;
    FOURCC fccHandler;
    uint32_t dwKeyFrameEvery;
    uint32_t dwQuality;
    uint32_t dwBytesPerSecond;
    uint32_t dwFlags;
    uint32_t lpFormat;
    uint32_t cbFormat;
    uint32_t lpParms;
    uint32_t cbParms;
    uint32_t dwInterleaveEvery;
};

static_assert(sizeof(AVI_SAVE_OPTIONS) == 44);
static_assert(offsetof(AVI_SAVE_OPTIONS, dwFlags) == 20);
static_assert(offsetof(AVI_SAVE_OPTIONS, dwInterleaveEvery) == 40);

} // namespace vfw
