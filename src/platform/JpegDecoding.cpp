#include "platform/JpegDecoding.h"

#include "platform/PictureCodec.h"
#include "platform/RuntimeError.h"
#include "platform/TjHandle.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One thread uses the decoder, so one handle serves every decode.
TjHandleUPtr& DecompressorHandle() {
    static TjHandleUPtr handle(tjInitDecompress());
    return handle;
}

tjhandle Decompressor() {
    TjHandleUPtr& handle = DecompressorHandle();
    if (!handle) handle.reset(tjInitDecompress());
    if (!handle) Raise(ErrNo::OutOfMemory);
    return handle.get();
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

// Turns a failed TurboJPEG call into error 481 unless all it met were harmless warnings. The error
// code alone cannot tell: after a warning even a fatal error is reported as one.
// A handle that met a warning keeps failing every later call (libjpeg-turbo 2.1 never clears its
// warning flag), so after any failure the next call gets a fresh one.
void CheckDecoderResult(int result) {
    if (result == 0) return;
    const bool harmless = IsHarmlessWarning(tjGetErrorStr2(Decompressor()));
    DecompressorHandle().reset();
    if (!harmless) Raise(ErrNo::NotAPicture);
}

// A JPEG cut short (a card pulled out mid-write, a copy that stopped) has no end-of-image marker after
// its first scan: entropy-coded data never contains FF D9. The segments before the scan are walked the
// way the decoder reads them (stray bytes and fill bytes skipped); what cannot be walked is left to the
// decoder to judge.
bool HasEndAfterScan(const std::vector<uint8_t>& data) {
    const size_t size = data.size();
    size_t pos = 2; // after SOI
    size_t scanStart = 0;
    while (scanStart == 0) {
        while (pos < size && data[pos] != 0xFF)
            ++pos;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size) return false;
        const uint8_t marker = data[pos++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length field
        if (marker == 0xD9) return true;
        if (pos + 2 > size) return false;
        const size_t length = (size_t{data[pos]} << 8) | data[pos + 1];
        if (length < 2) return true;
        if (marker == 0xDA) scanStart = pos + length;
        pos += length;
    }
    for (size_t i = size; i-- > scanStart + 1;)
        if (data[i] == 0xD9 && data[i - 1] == 0xFF) return true;
    return false;
}

uint8_t InkToLight(unsigned ink, unsigned black) {
    return static_cast<uint8_t>((ink * black + 127) / 255);
}

// CMYK JPEGs (Adobe-style, stored inverted) come out of the decoder as CMYK only; the program's
// pictures are RGB, so each pixel is turned into the light its inks let through.
void DecodeCmyk(const std::vector<uint8_t>& data, QSize size, uint8_t* pixels, int pitch,
                PixelLayout layout) {
    static std::vector<uint8_t> cmyk;
    const size_t cmykPitch = static_cast<size_t>(size.width()) * 4;
    try {
        cmyk.clear();
        cmyk.resize(cmykPitch * size.height());
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
    CheckDecoderResult(tjDecompress2(Decompressor(), data.data(), data.size(), cmyk.data(), size.width(),
                                     static_cast<int>(cmykPitch), size.height(), TJPF_CMYK,
                                     TJFLAG_LIMITSCANS));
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

} // namespace

void ReadPictureFile(const QString& path, std::vector<uint8_t>& into) {
    // Non-blocking, so that a fifo given as a picture cannot hang the program in open().
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) Raise(ErrorNumberFromErrno(errno));
    const UniqueFd file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) Raise(ErrorNumberFromErrno(errno));
    if (!S_ISREG(st.st_mode)) Raise(ErrNo::PathFileAccess);
    if (st.st_size == 0) Raise(ErrNo::NotAPicture);
    try {
        into.clear(); // nothing of the previous file needs copying when the buffer grows
        into.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = read(fd, into.data() + done, into.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Raise(ErrorNumberFromErrno(errno));
        if (got == 0) break; // the file shrank meanwhile
        done += static_cast<size_t>(got);
    }
    into.resize(done);
}

JpegHeader ReadJpegHeader(const std::vector<uint8_t>& data) {
    JpegHeader header;
    int subsampling = 0;
    if (data.size() < 4) Raise(ErrNo::NotAPicture);
    CheckDecoderResult(tjDecompressHeader3(Decompressor(), data.data(), data.size(), &header.Width,
                                           &header.Height, &subsampling, &header.Colorspace));
    if (header.Width <= 0 || header.Height <= 0 ||
        static_cast<int64_t>(header.Width) * header.Height > MaxPicturePixels)
        Raise(ErrNo::NotAPicture);
    if (!HasEndAfterScan(data)) Raise(ErrNo::NotAPicture);
    return header;
}

void DecodeJpeg(const std::vector<uint8_t>& data, const JpegHeader& header, QSize size, uint8_t* pixels,
                int pitch, PixelLayout layout) {
    if (header.Colorspace == TJCS_CMYK || header.Colorspace == TJCS_YCCK) {
        DecodeCmyk(data, size, pixels, pitch, layout);
        return;
    }
    const bool bgr = layout == PixelLayout::BgrBottomUp;
    CheckDecoderResult(tjDecompress2(Decompressor(), data.data(), data.size(), pixels, size.width(), pitch,
                                     size.height(), bgr ? TJPF_BGR : TJPF_RGB,
                                     TJFLAG_LIMITSCANS | (bgr ? TJFLAG_BOTTOMUP : 0)));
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
