// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/JpegStrips.h"

#include <cstring>

namespace vfw {

namespace {

constexpr uint8_t Marker = 0xFF;
constexpr uint8_t SOI = 0xD8, EOI = 0xD9, SOS = 0xDA, DRI = 0xDD, RST0 = 0xD0;
constexpr uint8_t SOF0 = 0xC0, SOF1 = 0xC1;

// Where a strip's parts lie: the segments before its scan, the scan header, and the entropy-coded
// data up to the end-of-image marker.
struct StripLayout {
    size_t scanHeader = 0;  // offset of the SOS marker
    size_t data = 0;        // first byte after the SOS segment
    size_t dataEnd = 0;     // offset of the EOI marker
    size_t heightField = 0; // offset of the frame header's height
};

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool Walk(const JpegBytes& strip, StripLayout& layout) {
    const uint8_t* p = strip.data;
    const size_t size = strip.size;
    if (size < 4 || p[0] != Marker || p[1] != SOI || p[size - 2] != Marker || p[size - 1] != EOI)
        return false;
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != Marker) return false;
        const uint8_t marker = p[pos + 1];
        const size_t length = ReadU16(p + pos + 2);
        if (length < 2 || pos + 2 + length > size) return false;
        if (marker == SOF0 || marker == SOF1) {
            if (length < 8) return false;
            layout.heightField = pos + 5;
        } else if (marker == DRI) {
            return false; // the strips carry no restart markers of their own
        } else if (marker == SOS) {
            layout.scanHeader = pos;
            layout.data = pos + 2 + length;
            layout.dataEnd = size - 2;
            return layout.heightField != 0 && layout.data <= layout.dataEnd;
        }
        pos += 2 + length;
    }
    return false;
}

void Append(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    const size_t at = out.size();
    out.resize(at + size);
    if (size != 0) std::memcpy(out.data() + at, data, size);
}

} // namespace

bool JoinJpegStrips(const std::vector<JpegBytes>& strips, int height, int restartInterval,
                    std::vector<uint8_t>& joined) {
    joined.clear();
    if (strips.empty() || height <= 0 || height > 0xFFFF || restartInterval <= 0 || restartInterval > 0xFFFF)
        return false;
    std::vector<StripLayout> layouts(strips.size());
    size_t total = 16;
    for (size_t i = 0; i < strips.size(); ++i) {
        if (!Walk(strips[i], layouts[i])) return false;
        total += layouts[i].dataEnd - layouts[i].data + 2;
    }
    const JpegBytes& first = strips.front();
    const StripLayout& head = layouts.front();
    // One header serves all strips only if they agree on everything but their height (tables
    // made per strip, for one, would not).
    for (size_t i = 1; i < strips.size(); ++i) {
        const StripLayout& other = layouts[i];
        if (other.data != head.data || other.heightField != head.heightField) return false;
        for (size_t at = 0; at < head.data; ++at)
            if (at != head.heightField && at != head.heightField + 1 && strips[i].data[at] != first.data[at])
                return false;
    }
    joined.reserve(total + head.data);

    // The first strip's header, with the whole picture's height and a restart interval.
    Append(joined, first.data, head.scanHeader);
    joined[head.heightField] = static_cast<uint8_t>(height >> 8);
    joined[head.heightField + 1] = static_cast<uint8_t>(height & 0xFF);
    const uint8_t dri[6] = {Marker,
                            DRI,
                            0,
                            4,
                            static_cast<uint8_t>(restartInterval >> 8),
                            static_cast<uint8_t>(restartInterval & 0xFF)};
    Append(joined, dri, sizeof dri);
    Append(joined, first.data + head.scanHeader, head.data - head.scanHeader);

    // Each strip's entropy-coded data ends on a byte boundary, as data before a restart marker
    // must; the markers count 0 to 7 and round again.
    for (size_t i = 0; i < strips.size(); ++i) {
        if (i > 0) {
            const uint8_t rst[2] = {Marker, static_cast<uint8_t>(RST0 + (i - 1) % 8)};
            Append(joined, rst, sizeof rst);
        }
        Append(joined, strips[i].data + layouts[i].data, layouts[i].dataEnd - layouts[i].data);
    }
    const uint8_t eoi[2] = {Marker, EOI};
    Append(joined, eoi, sizeof eoi);
    return true;
}

} // namespace vfw
