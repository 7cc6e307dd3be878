// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/JpegDecoding.h"

#include "pictures/PictureCodec.h"
#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first read takes the segments before the frame header of nearly every file in one go.
constexpr size_t FirstReadBytes = 256 * 1024;
// Metadata before the frame header beyond this is no picture's.
constexpr size_t MaxHeaderBytes = size_t{16} << 20;
// Entropy-coded data of one 8 x 8 block at its largest: a 16-bit code and 11 value bits for the DC
// coefficient, a 16-bit code and 10 value bits for each of the 63 others, every byte stuffed, and
// a restart marker after each block.
constexpr uint64_t SequentialBlockBytes = 420;
// Progressive scans code a block in many passes (bands, refinement bits, end-of-band runs).
constexpr uint64_t ProgressiveBlockBytes = 12 * SequentialBlockBytes;
// The tables, scan headers and markers between and after the scans.
constexpr uint64_t BetweenScansBytes = uint64_t{1} << 20;

bool IsFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsProgressive(int marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Warnings that leave every pixel decoded. The decoder reports only its first warning, which is why
// truncation is checked separately (HasEndAfterScan).
bool IsHarmlessWarning(const char* message) {
    static const char* const harmless[] = {
        "extraneous bytes before marker",             // stray bytes between segments
        "unknown JFIF revision number",               // a newer JFIF header
        "Unknown Adobe color transform code",         // the decoder assumes the usual one
        "Invalid SOS parameters for sequential JPEG", // ignored for baseline data
        "bad ICC marker",                             // only the colour profile is lost
    };
    for (const char* text : harmless)
        if (std::strstr(message, text)) return true;
    return false;
}

// The next marker at or after `pos`, read the way the decoder reads the segments before a scan
// (stray bytes and fill bytes skipped); -1 when the data ends first. `pos` is left after the marker.
int NextMarker(const uint8_t* data, size_t size, size_t& pos) {
    while (pos < size && data[pos] != 0xFF)
        ++pos;
    while (pos < size && data[pos] == 0xFF)
        ++pos;
    if (pos >= size) return -1;
    return data[pos++];
}

bool HasLengthField(int marker) {
    return !(marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9));
}

size_t SegmentLength(const uint8_t* data, size_t pos) {
    return (size_t{data[pos]} << 8) | data[pos + 1];
}

// A JPEG cut short (a card pulled out mid-write, a copy that stopped) has no end-of-image marker after
// its first scan: entropy-coded data never contains FF D9. What cannot be walked is left to the
// decoder to judge.
bool HasEndAfterScan(const std::vector<uint8_t>& data) {
    const size_t size = data.size();
    size_t pos = 2; // after SOI
    size_t scanStart = 0;
    while (scanStart == 0) {
        const int marker = NextMarker(data.data(), size, pos);
        if (marker < 0) return false;
        if (marker == 0xD9) return true;
        if (!HasLengthField(marker)) continue;
        if (pos + 2 > size) return false;
        const size_t length = SegmentLength(data.data(), pos);
        if (length < 2) return true;
        if (marker == 0xDA) scanStart = pos + length;
        pos += length;
    }
    // The end marker normally closes the data, so the search runs from the end backwards.
    const uint8_t* const first = data.data() + scanStart + 1;
    const uint8_t* end = data.data() + size;
    while (end > first) {
        const auto* found = static_cast<const uint8_t*>(memrchr(first, 0xD9, static_cast<size_t>(end - first)));
        if (!found) return false;
        if (found[-1] == 0xFF) return true;
        end = found;
    }
    return false;
}

// A decoder's complaint in a user's words. What the library says is kept in the reason, as plain
// text: it names the part of the file that is wrong.
QString FaultReason(const char* message) {
    const QString said = QString::fromUtf8(message).trimmed();
    static const char* const truncated[] = {"Premature end of JPEG file", "Premature end"};
    for (const char* text : truncated)
        if (std::strstr(message, text)) return QStringLiteral("truncated");
    if (std::strstr(message, "Not a JPEG file")) return QStringLiteral("not a JPEG");
    static const char* const unsupported[] = {
        "Unsupported JPEG process",   // lossless and hierarchical frames
        "Unsupported JPEG data precision", // 12- and 16-bit samples
        "arithmetic code not supported",
        "Unsupported color conversion",
        "Unsupported color space",
    };
    for (const char* text : unsupported)
        if (std::strstr(message, text)) return QStringLiteral("an unsupported kind of JPEG (%1)").arg(said);
    return said.isEmpty() ? QStringLiteral("damaged") : QStringLiteral("damaged (%1)").arg(said);
}

[[noreturn]] void Undecodable(const QString& reason) {
    throw UndecodablePicture(reason);
}

uint8_t InkToLight(unsigned ink, unsigned black) {
    return static_cast<uint8_t>((ink * black + 127) / 255);
}

// CMYK JPEGs (Adobe-style, stored inverted) come out of the decoder as CMYK only; the program's
// pictures are RGB, so each pixel is turned into the light its inks let through.
void CmykToRgb(const std::vector<uint8_t>& cmyk, QSize size, uint8_t* pixels, int pitch, PixelLayout layout) {
    const size_t cmykPitch = static_cast<size_t>(size.width()) * 4;
    const bool bgr = layout == PixelLayout::BgrBottomUp;
    for (int y = 0; y < size.height(); ++y) {
        const uint8_t* in = cmyk.data() + cmykPitch * y;
        const int row = bgr ? size.height() - 1 - y : y;
        uint8_t* out = pixels + static_cast<ptrdiff_t>(pitch) * row;
        for (int x = 0; x < size.width(); ++x, in += 4, out += 3) {
            const uint8_t r = InkToLight(in[0], in[3]), g = InkToLight(in[1], in[3]),
                          b = InkToLight(in[2], in[3]);
            out[0] = bgr ? b : r;
            out[1] = g;
            out[2] = bgr ? r : b;
        }
    }
}

// Reads until `into` holds `target` bytes or the file ends (it may have shrunk since it was measured).
void ReadUpTo(int fd, std::vector<uint8_t>& into, size_t target) {
    size_t done = into.size();
    try {
        into.resize(target);
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
    while (done < target) {
        const ssize_t got = read(fd, into.data() + done, target - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Raise(ErrorNumberFromErrno(errno));
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    into.resize(done);
}

} // namespace

uint64_t PlausibleJpegLength(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (data[0] != 0xFF || data[1] != 0xD8) return size;
    size_t pos = 2;
    for (;;) {
        const int marker = NextMarker(data, size, pos);
        if (marker < 0) return 0;
        if (marker == 0xD9) return pos; // the end before any frame: the decoder rejects it
        if (!HasLengthField(marker)) continue;
        if (pos + 2 > size) return 0;
        const size_t length = SegmentLength(data, pos);
        if (length < 2 || marker == 0xDA) return pos + 2; // broken, or a scan without a frame
        if (IsFrameHeader(marker)) {
            if (pos + 8 > size) return 0;
            const uint64_t height = SegmentLength(data, pos + 3), width = SegmentLength(data, pos + 5);
            const uint64_t components = data[pos + 7];
            // Each component counted at full resolution, its rows and columns padded to whole MCUs
            // of up to four blocks.
            const uint64_t blocks = components * ((width + 7) / 8 + 3) * ((height + 7) / 8 + 3);
            return pos + length +
                   blocks * (IsProgressive(marker) ? ProgressiveBlockBytes : SequentialBlockBytes) +
                   BetweenScansBytes;
        }
        pos += length;
    }
}

JpegDecoder& JpegDecoder::ForThisThread() {
    thread_local JpegDecoder decoder;
    return decoder;
}

tjhandle JpegDecoder::Handle() {
    if (!handle_) handle_.reset(tjInitDecompress());
    if (!handle_) Raise(ErrNo::OutOfMemory);
    return handle_.get();
}

// Turns a failed TurboJPEG call into error 481 unless all it met were harmless warnings. The error
// code alone cannot tell: after a warning even a fatal error is reported as one.
// A handle that met a warning keeps failing every later call (libjpeg-turbo 2.1 never clears its
// warning flag), so after any failure the next call gets a fresh one.
void JpegDecoder::Check(int result) {
    if (result == 0) return;
    const char* message = tjGetErrorStr2(Handle());
    const bool harmless = IsHarmlessWarning(message);
    const QString reason = harmless ? QString() : FaultReason(message);
    handle_.reset();
    if (!harmless) Undecodable(reason);
}

void JpegDecoder::ReadFile(const QString& path) {
    identity_ = {};
    // Non-blocking, so that a fifo given as a picture cannot hang the program in open().
    const int fd = open(NativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) Raise(ErrorNumberFromErrno(errno));
    const UniqueFd file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) Raise(ErrorNumberFromErrno(errno));
    if (!S_ISREG(st.st_mode)) Raise(ErrNo::PathFileAccess);
    if (st.st_size == 0) Undecodable(QStringLiteral("empty"));
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);

    // The segments before the frame header first, then no more than a frame of that size can fill:
    // whatever follows (a camera's trailer, a hole in a damaged file) is never read.
    data_.clear(); // nothing of the previous file needs copying when the buffer grows
    size_t target = static_cast<size_t>(std::min<uint64_t>(fileSize, FirstReadBytes));
    uint64_t plausible = 0;
    for (;;) {
        ReadUpTo(fd, data_, target);
        if (data_.size() < target) break;
        if (plausible == 0) plausible = PlausibleJpegLength(data_.data(), data_.size());
        if (plausible != 0) {
            const uint64_t wanted = std::min(fileSize, plausible);
            if (data_.size() >= wanted) break;
            target = static_cast<size_t>(wanted);
        } else {
            if (data_.size() >= fileSize || data_.size() >= MaxHeaderBytes) break;
            target = static_cast<size_t>(std::min<uint64_t>({fileSize, MaxHeaderBytes, uint64_t{target} * 2}));
        }
    }

    struct stat after {};
    if (fstat(fd, &after) == 0) {
        identity_ = FileIdentity::Of(st);
        identity_.Valid = identity_ == FileIdentity::Of(after);
    }
}

JpegHeader JpegDecoder::Open(const QString& path) {
    // A handle keeps the quantisation and Huffman tables of the pictures it decoded, and a picture
    // that leaves one of them out would be decoded with them: a different garbage frame for each
    // worker. A fresh handle has none, so such a picture fails (or, for Huffman tables, takes the
    // standard ones) from its own bytes alone; making one costs microseconds.
    handle_.reset();
    ReadFile(path);
    JpegHeader header;
    int subsampling = 0;
    if (data_.size() < 2 || data_[0] != 0xFF || data_[1] != 0xD8) Undecodable(QStringLiteral("not a JPEG"));
    if (data_.size() < 4) Undecodable(QStringLiteral("truncated"));
    Check(tjDecompressHeader3(Handle(), data_.data(), data_.size(), &header.Width, &header.Height, &subsampling,
                              &header.Colorspace));
    if (header.Width <= 0 || header.Height <= 0) Undecodable(QStringLiteral("damaged (a picture of no size)"));
    if (static_cast<int64_t>(header.Width) * header.Height > MaxPicturePixels)
        Undecodable(QStringLiteral("too large (%1 x %2 pixels; at most %3 megapixels)")
                        .arg(header.Width)
                        .arg(header.Height)
                        .arg(MaxPicturePixels / 1'000'000));
    if (!HasEndAfterScan(data_)) Undecodable(QStringLiteral("truncated"));
    return header;
}

void JpegDecoder::DecodeCmyk(QSize size, uint8_t* pixels, int pitch, PixelLayout layout) {
    const size_t cmykPitch = static_cast<size_t>(size.width()) * 4;
    try {
        cmyk_.clear();
        cmyk_.resize(cmykPitch * size.height());
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
    Check(tjDecompress2(Handle(), data_.data(), data_.size(), cmyk_.data(), size.width(),
                        static_cast<int>(cmykPitch), size.height(), TJPF_CMYK, TJFLAG_LIMITSCANS));
    CmykToRgb(cmyk_, size, pixels, pitch, layout);
}

void JpegDecoder::Decode(const JpegHeader& header, QSize size, uint8_t* pixels, int pitch, PixelLayout layout) {
    if (header.Colorspace == TJCS_CMYK || header.Colorspace == TJCS_YCCK) {
        DecodeCmyk(size, pixels, pitch, layout);
        return;
    }
    const bool bgr = layout == PixelLayout::BgrBottomUp;
    Check(tjDecompress2(Handle(), data_.data(), data_.size(), pixels, size.width(), pitch, size.height(),
                        bgr ? TJPF_BGR : TJPF_RGB, TJFLAG_LIMITSCANS | (bgr ? TJFLAG_BOTTOMUP : 0)));
}

void JpegDecoder::ReleaseBuffers() {
    std::vector<uint8_t>().swap(data_);
    std::vector<uint8_t>().swap(cmyk_);
}

std::vector<QSize> DecodableSizes(QSize picture) {
    // Only the 1/n factors: measured with libjpeg-turbo 2.1, the 3/4, 5/8 ... scales decode slower
    // than full size, so they would cost time instead of saving it.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    std::vector<QSize> sizes{picture};
    for (int i = 0; factors && i < count; ++i) {
        if (factors[i].num != 1 || factors[i].denom <= 1) continue;
        sizes.emplace_back(TJSCALED(picture.width(), factors[i]), TJSCALED(picture.height(), factors[i]));
    }
    return sizes;
}
