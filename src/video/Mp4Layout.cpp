// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Mp4Layout.h"

#include "video/AviErrors.h"
#include "video/FileAt.h"
#include "video/Mp4Boxes.h"
#include "video/Mp4TrackTemplate.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vfw {

namespace {

// Room for the index of a movie whose length nobody gave: five minutes at 30 frames a second.
// A longer one gets its index after the frames.
constexpr int64_t DefaultExpectedPositions = 9000;
// What the muxer writes after the room: an 8-byte placeholder ("free") and the mdat's header.
constexpr int64_t HeaderAfterRoom = 16;
constexpr uint8_t PlaceholderAndMdat[HeaderAfterRoom] = {0, 0, 0, 8, 'f', 'r', 'e', 'e',
                                                         0, 0, 0, 0, 'm', 'd', 'a', 't'};

std::vector<uint8_t> BoxHeader(uint32_t size, const char* type) {
    Mp4BoxWriter header;
    header.U32(size);
    for (int i = 0; i < 4; ++i)
        header.U8(static_cast<uint8_t>(type[i]));
    return header.Take();
}

} // namespace

int32_t Mp4Layout::Prepare(const AVStream& stream, AVRational positionBase, int64_t expectedPositions) {
    positionBase_ = positionBase;
    if (int32_t result = Mp4TrackTemplate(stream, positionBase, track_); result != AVIERR_OK) return result;
    const int64_t positions = expectedPositions > 0 ? expectedPositions : DefaultExpectedPositions;
    // The muxer takes the room as an int.
    roomBytes_ = std::min<int64_t>(MovieBoxBound(track_, positions), INT32_MAX);
    return AVIERR_OK;
}

int32_t Mp4Layout::Begin(int fd, int64_t headerEnd) {
    headerEnd_ = headerEnd;
    roomAt_ = headerEnd - HeaderAfterRoom - roomBytes_;
    if (roomAt_ < 8) return AVIERR_INTERNAL;
    // A file opened write-only cannot be checked; the muxer lays out every file alike.
    uint8_t type[8] = {};
    uint8_t after[HeaderAfterRoom] = {};
    if (ReadAllAt(fd, type, sizeof type, 0) && ReadAllAt(fd, after, sizeof after, roomAt_ + roomBytes_) &&
        (ReadBigEndian32(type) != roomAt_ || std::memcmp(type + 4, "ftyp", 4) != 0 ||
         std::memcmp(after, PlaceholderAndMdat, sizeof after) != 0))
        return AVIERR_INTERNAL;

    // The muxer only skipped the room; written out, it takes its disk blocks now, while there is
    // space, and a reader of the unfinished file finds a box there.
    std::vector<uint8_t> block(64 * 1024, 0);
    const std::vector<uint8_t> header = BoxHeader(static_cast<uint32_t>(roomBytes_), "free");
    std::copy(header.begin(), header.end(), block.begin());
    for (int64_t at = 0; at < roomBytes_;) {
        const size_t size = static_cast<size_t>(std::min<int64_t>(roomBytes_ - at, static_cast<int64_t>(block.size())));
        if (!WriteAllAt(fd, block.data(), size, roomAt_ + at)) return AVIERR_FILEWRITE;
        if (at == 0) std::fill(block.begin(), block.begin() + 8, 0);
        at += static_cast<int64_t>(size);
    }
    return AVIERR_OK;
}

bool Mp4Layout::Finish(int fd) const {
    const int64_t dataEnd = DataEnd();
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    // Whatever of a sample did not reach the file whole goes.
    if (st.st_size > dataEnd && ftruncate(fd, static_cast<off_t>(dataEnd)) != 0) return false;

    const int64_t mdatAt = headerEnd_ - 8;
    const int64_t mdatSize = dataEnd - mdatAt;
    if (mdatSize <= INT64_C(0xFFFFFFFF)) {
        const std::vector<uint8_t> header = BoxHeader(static_cast<uint32_t>(mdatSize), "mdat");
        if (!WriteAllAt(fd, header.data(), header.size(), mdatAt)) return false;
    } else {
        // Too large for 32 bits: the placeholder before it becomes the start of a 64-bit header.
        Mp4BoxWriter header;
        header.U32(1);
        for (char c : {'m', 'd', 'a', 't'})
            header.U8(static_cast<uint8_t>(c));
        header.U64(static_cast<uint64_t>(dataEnd - (mdatAt - 8)));
        if (!WriteAllAt(fd, header.Data().data(), header.Data().size(), mdatAt - 8)) return false;
    }

    const std::vector<uint8_t> moov = BuildMovieBox(track_, samples_, positionBase_);
    if (moov.empty()) return false;
    const auto size = static_cast<int64_t>(moov.size());
    if (size == roomBytes_ || size + 8 <= roomBytes_) {
        if (!WriteAllAt(fd, moov.data(), moov.size(), roomAt_)) return false;
        if (size == roomBytes_) return true;
        const std::vector<uint8_t> rest = BoxHeader(static_cast<uint32_t>(roomBytes_ - size), "free");
        return WriteAllAt(fd, rest.data(), rest.size(), roomAt_ + size);
    }
    return WriteAllAt(fd, moov.data(), moov.size(), dataEnd);
}

} // namespace vfw
