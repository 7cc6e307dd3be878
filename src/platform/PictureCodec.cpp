/*
 * Decodes JPEG files for two uses: for display at the smallest decodable size that still covers
 * the view, and for saving at full size as bottom-up BGR rows. Both paths read the file into one
 * static buffer, parse its header and then give the decoder memory of the matching size. The
 * saving path decodes into a second static buffer and swaps it with the caller's. Since these
 * buffers are shared, calls must run one at a time.
 */
#include "platform/PictureCodec.h"

#include "platform/JpegDecoding.h"
#include "platform/RuntimeError.h"

#include <cstring>
#include <new>

namespace {

// The file's bytes; kept between decodes so that a sequence of pictures reuses one buffer.
std::vector<uint8_t>& FileBuffer() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

void ResizeWithoutCopy(std::vector<uint8_t>& buffer, size_t size) {
    try {
        // Freeing first means that resize has no old bytes to copy and that the old and new blocks
        // never exist together. A buffer of more than about twice the needed size is let go as
        // well, so one huge picture does not hold its memory for good.
        if (buffer.capacity() < size || buffer.capacity() / 2 > size) std::vector<uint8_t>().swap(buffer);
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
}

} // namespace

QSize ViewDecodeSize(QSize picture, QSize view) {
    if (view.isEmpty()) return picture;
    // Full size is the fallback when no decodable size covers the view on both sides.
    QSize best = picture;
    for (const QSize& size : DecodableSizes(picture)) {
        if (size.width() >= view.width() && size.height() >= view.height() &&
            static_cast<int64_t>(size.width()) * size.height() <
                static_cast<int64_t>(best.width()) * best.height())
            best = size;
    }
    return best;
}

QImage LoadPictureForView(const QString& path, QSize view) {
    if (path.isEmpty()) return {};
    std::vector<uint8_t>& data = FileBuffer();
    ReadPictureFile(path, data);
    const JpegHeader header = ReadJpegHeader(data);
    const QSize size = ViewDecodeSize(QSize(header.Width, header.Height), view);
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) Raise(ErrNo::OutOfMemory);
    DecodeJpeg(data, header, size, image.bits(), static_cast<int>(image.bytesPerLine()),
               PixelLayout::RgbTopDown);
    return image;
}

void LoadPictureForSaving(const QString& path, BitmapPicture& into) {
    static std::vector<uint8_t> spare;
    std::vector<uint8_t>& data = FileBuffer();
    ReadPictureFile(path, data);
    const JpegHeader header = ReadJpegHeader(data);

    BitmapPicture decoded;
    decoded.Width = header.Width;
    decoded.Height = header.Height;
    const size_t stride = static_cast<size_t>(decoded.RowStride());
    ResizeWithoutCopy(spare, stride * static_cast<size_t>(decoded.Height));
    DecodeJpeg(data, header, QSize(decoded.Width, decoded.Height), spare.data(), decoded.RowStride(),
               PixelLayout::BgrBottomUp);
    // The buffer may have held a picture of another width: the pad bytes get a fixed value.
    const size_t used = static_cast<size_t>(decoded.Width) * 3;
    if (used != stride)
        for (int y = 0; y < decoded.Height; ++y)
            std::memset(spare.data() + stride * y + used, 0, stride - used);

    // The caller's picture is touched only from here on, so a failure above leaves it as it was.
    // Its old buffer becomes the spare for the next call.
    into.Bits.swap(spare);
    into.Width = decoded.Width;
    into.Height = decoded.Height;
}
