// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviRecords.h"

namespace vfw {

// The containers the library writes a movie in. The caller names one when it opens the file
// (AVIFileOpen's file handler); the file's name has no say in it.
enum class MovieContainer { Avi, Mp4 };

// A file handler's class id, as AVIFileOpen takes it. Compared by value, so a caller's own copy
// names the same handler.
struct CLSID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    bool operator==(const CLSID&) const = default;
};

// The AVI file handler (also what no handler means) and the MP4 one.
inline constexpr CLSID CLSID_AVIFile{0x00020000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_MP4File{0x6D703466, 0x6C69, 0x6B62, {0x72, 0x6F, 0x6F, 0x6B, 0x00, 0x00, 0x00, 0x01}};

// The container a handler writes; false for a handler the library does not have.
bool ContainerOfHandler(const void* handlerClass, MovieContainer& container);
const CLSID* HandlerOfContainer(MovieContainer container);

// Whether the container holds what the compressor makes: AVI every compressor; MP4 H.264 and
// MPEG-4 Part 2, the video its players decode.
bool ContainerTakes(MovieContainer container, FOURCC handler);

} // namespace vfw
