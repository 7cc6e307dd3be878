// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/ExifTime.h"

#include "platform/NativeNames.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Cameras put the EXIF block first and its dates near its start; this covers nearly all files.
constexpr size_t FirstReadBytes = 8 * 1024;
// The segments before the EXIF block and the block itself (at most 64 KB) fit in this; a time
// further in is not looked for.
constexpr size_t MostBytes = 256 * 1024;
// More entries than any real directory has; a count above it is damage.
constexpr uint32_t MostEntries = 1000;

namespace Tag {
constexpr uint16_t DateTime = 0x0132;
constexpr uint16_t ExifPointer = 0x8769;
constexpr uint16_t DateTimeOriginal = 0x9003;
constexpr uint16_t DateTimeDigitized = 0x9004;
constexpr uint16_t OffsetTime = 0x9010;
constexpr uint16_t OffsetTimeOriginal = 0x9011;
constexpr uint16_t OffsetTimeDigitized = 0x9012;
constexpr uint16_t SubSecTime = 0x9290;
constexpr uint16_t SubSecTimeOriginal = 0x9291;
constexpr uint16_t SubSecTimeDigitized = 0x9292;
} // namespace Tag

constexpr uint16_t TypeAscii = 2;
constexpr uint16_t TypeLong = 4;
constexpr uint16_t TypeUndefined = 7;
constexpr uint16_t TypeIfd = 13;

// The TIFF structure inside the EXIF block. Offsets count from the TIFF header; every read is
// checked against the bytes at hand, and one that falls beyond them but inside the block says
// that more of the file is needed.
class TiffBlock {
public:
    TiffBlock(const uint8_t* data, size_t available, size_t declared)
        : data_(data), available_(available), declared_(declared) {}

    bool ReadHeader(uint32_t& firstIfd) {
        if (!Has(0, 8)) return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            little_ = true;
        else if (data_[0] == 'M' && data_[1] == 'M')
            little_ = false;
        else
            return false;
        if (U16(2) != 42) return false;
        firstIfd = U32(4);
        return true;
    }

    // The entries of one directory that this reader cares for.
    struct Entries {
        QByteArray Values[9];
        std::optional<uint32_t> ExifIfd;
    };

    bool ReadIfd(uint32_t offset, Entries& found) {
        if (!Has(offset, 2)) return false;
        const uint32_t count = U16(offset);
        if (count > MostEntries || !Has(uint64_t{offset} + 2, uint64_t{count} * 12)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t entry = uint64_t{offset} + 2 + uint64_t{i} * 12;
            const uint16_t tag = U16(entry), type = U16(entry + 2);
            const uint32_t n = U32(entry + 4);
            if (tag == Tag::ExifPointer) {
                if ((type == TypeLong || type == TypeIfd) && n == 1) found.ExifIfd = U32(entry + 8);
                continue;
            }
            const int slot = Slot(tag);
            if (slot < 0 || (type != TypeAscii && type != TypeUndefined) || n == 0) continue;
            // A date is 20 characters; far longer text is no date, and is not read.
            if (n > 64) continue;
            const uint64_t at = n <= 4 ? entry + 8 : U32(entry + 8);
            if (!Has(at, n)) {
                if (short_) return false;
                continue;
            }
            found.Values[slot] =
                QByteArray(reinterpret_cast<const char*>(data_ + at), static_cast<qsizetype>(n));
        }
        return true;
    }

    bool Short() const { return short_; }

    static int Slot(uint16_t tag) {
        switch (tag) {
        case Tag::DateTimeOriginal:
            return 0;
        case Tag::SubSecTimeOriginal:
            return 1;
        case Tag::OffsetTimeOriginal:
            return 2;
        case Tag::DateTimeDigitized:
            return 3;
        case Tag::SubSecTimeDigitized:
            return 4;
        case Tag::OffsetTimeDigitized:
            return 5;
        case Tag::DateTime:
            return 6;
        case Tag::SubSecTime:
            return 7;
        case Tag::OffsetTime:
            return 8;
        default:
            return -1;
        }
    }

private:
    bool Has(uint64_t at, uint64_t length) {
        if (at + length <= available_) return true;
        if (at + length <= declared_) short_ = true;
        return false;
    }
    uint16_t U16(uint64_t at) const {
        const uint8_t* p = data_ + at;
        return little_ ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    uint32_t U32(uint64_t at) const {
        const uint8_t* p = data_ + at;
        return little_ ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
                       : uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    }

    const uint8_t* data_;
    size_t available_;
    size_t declared_;
    bool little_ = true;
    bool short_ = false;
};

// The first usable time of the three, each with its own sub-seconds and offset.
std::optional<CaptureTime> TimeOf(const TiffBlock::Entries& tags) {
    for (int first = 0; first < 9; first += 3) {
        std::optional<CaptureTime> time = ReadClockText(tags.Values[first]);
        if (!time) continue;
        time->Microseconds = ReadSubSecondText(tags.Values[first + 1]).value_or(0);
        time->OffsetSeconds = ReadOffsetText(tags.Values[first + 2]);
        return time;
    }
    return std::nullopt;
}

// The time in the TIFF block of an EXIF segment.
ExifTimeReading ReadTiff(const uint8_t* data, size_t available, size_t declared, size_t blockEnd) {
    TiffBlock block(data, available, declared);
    uint32_t first = 0;
    TiffBlock::Entries tags;
    if (block.ReadHeader(first) && block.ReadIfd(first, tags)) {
        // The Exif directory holds the original and digitized times and the sub-seconds and
        // offsets; the first directory holds the time of the last change. Some writers put a tag
        // in the other one, where it counts as well.
        if (tags.ExifIfd && *tags.ExifIfd != first) {
            TiffBlock::Entries exif;
            if (block.ReadIfd(*tags.ExifIfd, exif))
                for (int slot = 0; slot < 9; ++slot)
                    if (!exif.Values[slot].isEmpty()) tags.Values[slot] = exif.Values[slot];
        }
    }
    return {TimeOf(tags), block.Short() ? blockEnd : 0};
}
} // namespace

ExifTimeReading ReadExifTime(const uint8_t* data, size_t size) {
    auto need = [](size_t bytes) { return ExifTimeReading{std::nullopt, bytes}; };
    if (size < 2) return need(2);
    if (data[0] != 0xFF || data[1] != 0xD8) return {};
    size_t pos = 2;
    for (;;) {
        // A marker, possibly after fill bytes, then its segment's length.
        if (pos >= size) return need(pos + 4);
        if (data[pos] != 0xFF) return {};
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos + 3 > size) return need(pos + 3);
        const uint8_t marker = data[pos];
        // The metadata segments come before the frame and the scans; standalone markers have no
        // length and cannot stand there.
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) ||
            (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC))
            return {};
        const size_t length = size_t{data[pos + 1]} << 8 | data[pos + 2];
        if (length < 2) return {};
        const size_t body = pos + 3;
        const size_t end = pos + 1 + length;
        if (marker == 0xE1 && length >= 8) {
            static const uint8_t exifName[] = {'E', 'x', 'i', 'f', 0, 0};
            if (body + 6 > size) return need(body + 6);
            if (std::equal(exifName, exifName + 6, data + body)) {
                const size_t tiff = body + 6;
                const size_t available = std::min(size, end) - tiff;
                return ReadTiff(data + tiff, available, end - tiff, end);
            }
        }
        pos = end;
    }
}

std::optional<CaptureTime> ReadCaptureTime(const QString& path) {
    // Non-blocking, so that a fifo by a picture's name cannot hang the reader in open().
    const int fd = open(NativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    const UniqueFd file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::vector<uint8_t> bytes;
    size_t wanted = FirstReadBytes;
    for (;;) {
        const size_t had = bytes.size();
        bytes.resize(wanted);
        size_t done = had;
        while (done < wanted) {
            const ssize_t got = pread(fd, bytes.data() + done, wanted - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        const ExifTimeReading reading = ReadExifTime(bytes.data(), bytes.size());
        // The file ends before what the reading needs: it is cut short, and has no time.
        if (reading.wantedBytes == 0 || done < wanted || reading.wantedBytes > MostBytes) return reading.time;
        wanted = std::max(reading.wantedBytes, done + 1);
    }
}
