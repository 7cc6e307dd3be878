// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestJpeg.h"

#include "pictures/TjHandle.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Builds JPEG and EXIF fixtures in memory and writes them to disk. The pixels are drawn from the
// size and seed alone and compressed through TurboJPEG; the damaged and altered variants are then
// made by editing the finished bytes, mostly at offsets found by walking the marker segments. EXIF
// times are laid out as a TIFF block, wrapped in a segment and spliced in near the start of the
// JPEG. Library and file errors are recorded as test failures and the helper returns early, so the
// calling test keeps running.
QImage MakeTestImage(int width, int height, uint32_t seed) {
    QImage image(width, height, QImage::Format_RGB888);
    // The disc travels across the picture as the seed grows, so a sequence of seeds looks like motion.
    const double cx = width * (0.15 + 0.7 * ((seed * 37u) % 101u) / 100.0);
    // The remainder runs from 0 to 96, so the centre stays between 0.2 and 0.7 of the height. Seed
    // 1 gives 0.2 + 0.5 * 53 / 96, about 0.48.
    const double cy = height * (0.2 + 0.5 * ((seed * 53u) % 97u) / 96.0);
    // A 32 x 24 picture gets a radius of 4; the lower bound of 1 keeps a disc in very small ones.
    const double radius = std::max(1.0, std::min(width, height) / 6.0);
    const int tint = static_cast<int>((seed * 71u) % 256u);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            uint8_t* p = row + 3 * x;
            if (dx * dx + dy * dy <= radius * radius) {
                p[0] = 255;
                // The remainder is at most 55, so the sum ends at 255 and cannot wrap.
                p[1] = static_cast<uint8_t>(200 + tint % 56);
                p[2] = static_cast<uint8_t>(tint / 2);
            } else {
                // Red runs from 0 at the left edge to 255 at the right; the lower bound of 1
                // avoids dividing by zero when the picture is one pixel wide.
                p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
                p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
                p[2] = static_cast<uint8_t>(128 + (x + y) % 64);
            }
        }
    }
    return image;
}

QByteArray EncodeTestJpeg(const QImage& image, int quality, bool grayscale) {
    // The compressor is told to expect three bytes per pixel, so other formats are converted
    // first. QImage pads rows to four bytes (33 pixels take 100 bytes, not 99), which is why the
    // row length is passed along too.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TjHandleUPtr handle(tjInitCompress());
    if (!handle) {
        ADD_FAILURE() << "tjInitCompress failed";
        return {};
    }
    // A null pointer makes TurboJPEG allocate the output buffer itself.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                    rgb.height(), TJPF_RGB, &jpeg, &size, grayscale ? TJSAMP_GRAY : TJSAMP_420, quality, 0);
    // Ownership is taken before the result is checked, so the error return releases the buffer as
    // well.
    TjBufferUPtr owned(jpeg);
    if (rc != 0) {
        ADD_FAILURE() << "tjCompress2 failed: " << tjGetErrorStr2(handle.get());
        return {};
    }
    // QByteArray copies the bytes, so the result outlives the library's buffer.
    return QByteArray(reinterpret_cast<const char*>(owned.get()), static_cast<qsizetype>(size));
}

QByteArray MakeTestJpeg(int width, int height, uint32_t seed, int quality) {
    return EncodeTestJpeg(MakeTestImage(width, height, seed), quality);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return;
    }
    if (file.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << path.toStdString();
}

void WriteTestJpeg(const QString& path, int width, int height, uint32_t seed, int quality) {
    WriteBytes(path, MakeTestJpeg(width, height, seed, quality));
}

void WriteTruncatedJpeg(const QString& path, int width, int height) {
    const QByteArray whole = MakeTestJpeg(width, height, 7);
    // Cut halfway between the start of the scan data and the end, so every header segment survives.
    const qsizetype scanStart = whole.indexOf(QByteArray("\xFF\xDA", 2));
    // With the scan at 600 in a file of 1000 bytes the cut falls at 800. Without a scan marker the
    // file is simply halved.
    const qsizetype cut = scanStart < 0 ? whole.size() / 2 : scanStart + (whole.size() - scanStart) / 2;
    WriteBytes(path, whole.left(cut));
}

void WriteTextAsJpg(const QString& path) {
    WriteBytes(path, QByteArray("This is a shopping list, not a photograph.\nMilk\nBread\n"));
}

std::vector<std::pair<qsizetype, qsizetype>> JpegSegments(const QByteArray& jpeg, int marker) {
    std::vector<std::pair<qsizetype, qsizetype>> found;
    const auto byte = [&](qsizetype at) { return static_cast<uint8_t>(jpeg[at]); };
    qsizetype pos = 2; // after SOI
    // Four bytes are needed to read a marker and its length; the walk also stops where no marker
    // begins.
    while (pos + 4 <= jpeg.size() && byte(pos) == 0xFF) {
        const int kind = byte(pos + 1);
        // The big-endian length counts its own two bytes but not the marker's. A segment at 2 with
        // length 67 therefore ends at 2 + 2 + 67 = 71.
        const qsizetype end = pos + 2 + ((qsizetype{byte(pos + 2)} << 8) | byte(pos + 3));
        // Recorded before the check for the scan, so asking for 0xDA finds the scan's header too.
        if (kind == marker) found.emplace_back(pos, end);
        if (kind == 0xDA) break; // the scan: no more table segments before it
        pos = end;
    }
    return found;
}

QByteArray WithoutQuantisationTables(const QByteArray& jpeg) {
    QByteArray stripped = jpeg;
    const auto segments = JpegSegments(jpeg, 0xDB);
    if (segments.empty()) ADD_FAILURE() << "no quantisation table to remove";
    // Removing from the back keeps the offsets of the earlier segments valid.
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment)
        stripped.remove(segment->first, segment->second - segment->first);
    return stripped;
}

QByteArray SameSizeOtherPicture(const QByteArray& jpeg) {
    QByteArray other = jpeg;
    const auto segments = JpegSegments(jpeg, 0xDB);
    if (segments.empty()) {
        ADD_FAILURE() << "no quantisation table to change";
        return other;
    }
    // Marker, length, precision and table number, then 64 8-bit values.
    const qsizetype values = segments.front().first + 5;
    // Only table values change, not the compressed data, so the length stays the same. 16 becomes
    // 17, while 255 stays, as it would wrap to 0.
    for (qsizetype i = values; i < values + 64; ++i)
        other[i] = static_cast<char>(std::min(255, static_cast<uint8_t>(other[i]) + 1));
    return other;
}

void RewriteKeepingTimes(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    // The times must be read before the file is opened for writing, which changes them.
    if (stat(name.constData(), &before) != 0) {
        ADD_FAILURE() << "cannot stat " << path.toStdString();
        return;
    }
    QFile file(path);
    // ReadWrite does not truncate, so the same file is overwritten from its start; resize then
    // cuts off what is left of longer old content.
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.resize(bytes.size())) {
        ADD_FAILURE() << "cannot rewrite " << path.toStdString();
        return;
    }
    // Closing flushes the buffered bytes. Left until later, that write would move the modification
    // time again after it was set back.
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (utimensat(AT_FDCWD, name.constData(), times, 0) != 0) ADD_FAILURE() << "cannot set the times back";
}

namespace {
// A TIFF block in either byte order.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}
    void U16(QByteArray& out, uint32_t v) const {
        if (big_)
            out.append(static_cast<char>(v >> 8)).append(static_cast<char>(v));
        else
            out.append(static_cast<char>(v)).append(static_cast<char>(v >> 8));
    }
    // Built from two U16 halves in the same order: 8 becomes 00 00 00 08 big-endian and 08 00 00
    // 00 little-endian.
    void U32(QByteArray& out, uint32_t v) const {
        if (big_) {
            U16(out, v >> 16);
            U16(out, v & 0xFFFF);
        } else {
            U16(out, v & 0xFFFF);
            U16(out, v >> 16);
        }
    }

private:
    bool big_;
};

struct Entry {
    uint16_t tag;
    QByteArray text; // ASCII, or empty for the Exif pointer
};
} // namespace

ExifTimes TakenAt(const char* original, const char* subSec, const char* offset) {
    ExifTimes times;
    times.original = original;
    times.subSecOriginal = subSec;
    times.offsetOriginal = offset;
    return times;
}

// Lays out the header, the first directory, the Exif directory and then the longer texts. All
// offsets count from the start of the TIFF header, so they are worked out before anything is
// written.
QByteArray ExifSegment(const ExifTimes& t) {
    const TiffWriter w(t.bigEndian);
    std::vector<Entry> ifd0, exif;
    if (!t.modified.isEmpty()) ifd0.push_back({0x0132, t.modified});
    // Listed by rising tag number, since TIFF wants directory entries sorted; a new tag belongs in
    // its numeric place.
    const std::pair<uint16_t, const QByteArray*> exifTags[] = {
        {0x9003, &t.original},       {0x9004, &t.digitized},       {0x9010, &t.offsetModified},
        {0x9011, &t.offsetOriginal}, {0x9012, &t.offsetDigitized}, {0x9290, &t.subSecModified},
        {0x9291, &t.subSecOriginal}, {0x9292, &t.subSecDigitized}};
    for (const auto& [tag, text] : exifTags)
        if (!text->isEmpty()) exif.push_back({tag, *text});
    // Added even when no Exif tag is set, and last because its number is above 0x0132.
    ifd0.push_back({0x8769, {}});

    const uint32_t ifd0At = 8;
    // A directory takes 2 bytes for the count, 12 per entry and 4 for the next directory's offset.
    // With only `original` set, the Exif directory starts at 8 + 18 = 26 and the values at 26 + 18
    // = 44.
    const uint32_t exifAt = ifd0At + 2 + 12 * static_cast<uint32_t>(ifd0.size()) + 4;
    uint32_t valuesAt = exifAt + 2 + 12 * static_cast<uint32_t>(exif.size()) + 4;
    QByteArray values;
    auto writeIfd = [&](QByteArray& out, const std::vector<Entry>& entries) {
        w.U16(out, static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            w.U16(out, e.tag);
            if (e.tag == 0x8769) {
                w.U16(out, 4);
                w.U32(out, 1);
                w.U32(out, exifAt);
                continue;
            }
            // The closing zero byte is part of an ASCII value and is counted in its length.
            const QByteArray text = e.text + '\0';
            w.U16(out, 2);
            w.U32(out, static_cast<uint32_t>(text.size()));
            // Values of up to four bytes sit in the entry itself: "20" takes three with its zero
            // and is padded. "+01:00" takes seven, so the entry holds an offset instead.
            if (text.size() <= 4) {
                out.append(text.leftJustified(4, '\0'));
            } else {
                // `values` is shared by both directories, so the second one's texts follow the
                // first one's.
                w.U32(out, valuesAt + static_cast<uint32_t>(values.size()));
                values.append(text);
            }
        }
        w.U32(out, 0);
    };
    QByteArray tiff = t.bigEndian ? QByteArray("MM") : QByteArray("II");
    w.U16(tiff, 42);
    w.U32(tiff, ifd0At);
    writeIfd(tiff, ifd0);
    writeIfd(tiff, exif);
    tiff.append(values);

    QByteArray segment("\xFF\xE1", 2);
    // The length covers itself, the six-byte Exif identifier and the TIFF block, but not the
    // marker: a block of 64 bytes gives 72.
    const int length = 2 + 6 + static_cast<int>(tiff.size());
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return segment;
}

QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment) {
    return jpeg.left(2) + segment + jpeg.mid(2);
}

void WriteTestJpegWithExif(const QString& path, const ExifTimes& times, uint32_t seed, int width,
                           int height) {
    WriteBytes(path, WithSegment(MakeTestJpeg(width, height, seed), ExifSegment(times)));
}
