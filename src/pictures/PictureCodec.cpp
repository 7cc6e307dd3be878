// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureCodec.h"

#include "pictures/JpegDecoding.h"
#include "platform/RuntimeError.h"

#include <cstring>
#include <new>

namespace {

// A buffer that is too small, or more than twice too large, is freed before the new one is
// allocated, so growing neither copies the old pixels nor holds both blocks at once. A capacity of
// 100 bytes is kept for 50 to 100 bytes and given up for 49 or 101.
void ResizeWithoutCopy(std::vector<uint8_t>& buffer, size_t size) {
    try {
        if (buffer.capacity() < size || buffer.capacity() / 2 > size) std::vector<uint8_t>().swap(buffer);
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        Raise(ErrNo::OutOfMemory);
    }
}

QSize FullSize(const JpegHeader& header) {
    return {header.Width, header.Height};
}

// Decodes into `bits` (resized to fit) in bitmap-file layout; `shape` gets the picture's size.
void DecodeBitmapRows(JpegDecoder& decoder, const JpegHeader& header, std::vector<uint8_t>& bits,
                      BitmapPicture& shape) {
    shape.Width = header.Width;
    shape.Height = header.Height;
    const size_t stride = static_cast<size_t>(shape.RowStride());
    ResizeWithoutCopy(bits, stride * static_cast<size_t>(shape.Height));
    decoder.Decode(header, FullSize(header), bits.data(), shape.RowStride(), PixelLayout::BgrBottomUp);
    // The buffer may have held a picture of another width: the pad bytes get a fixed value.
    const size_t used = static_cast<size_t>(shape.Width) * 3;
    // Width 5 uses 15 of 16 bytes a row, leaving one pad byte; width 4 uses 12 of 12 and skips the
    // loop.
    if (used != stride)
        for (int y = 0; y < shape.Height; ++y)
            std::memset(bits.data() + stride * y + used, 0, stride - used);
}

} // namespace

QSize ViewDecodeSize(QSize picture, QSize view) {
    if (view.isEmpty()) return picture;
    QSize best = picture;
    // A 4000 x 3000 picture in a 900 x 700 view is offered 2000 x 1500 and 1000 x 750, which both
    // cover it, and 500 x 375, which does not; 1000 x 750 wins as the smaller area. When the view
    // exceeds the picture in either direction, nothing qualifies and full size stays.
    for (const QSize& size : DecodableSizes(picture)) {
        if (size.width() >= view.width() && size.height() >= view.height() &&
            static_cast<int64_t>(size.width()) * size.height() <
                static_cast<int64_t>(best.width()) * best.height())
            best = size;
    }
    return best;
}

QImage DecodeOpenedForView(JpegDecoder& decoder, const JpegHeader& header, QSize view) {
    const QSize size = ViewDecodeSize(FullSize(header), view);
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) Raise(ErrNo::OutOfMemory);
    decoder.Decode(header, size, image.bits(), static_cast<int>(image.bytesPerLine()), PixelLayout::RgbTopDown);
    return image;
}

QImage LoadPictureForView(const QString& path, QSize view) {
    if (path.isEmpty()) return {};
    JpegDecoder& decoder = JpegDecoder::ForThisThread();
    return DecodeOpenedForView(decoder, decoder.Open(path), view);
}

BitmapPicture DecodeOpenedForSaving(JpegDecoder& decoder, const JpegHeader& header, std::vector<uint8_t> bits) {
    BitmapPicture picture;
    DecodeBitmapRows(decoder, header, bits, picture);
    picture.Bits = std::move(bits);
    return picture;
}

void LoadPictureForSaving(const QString& path, BitmapPicture& into) {
    thread_local std::vector<uint8_t> spare;
    JpegDecoder& decoder = JpegDecoder::ForThisThread();
    const JpegHeader header = decoder.Open(path);
    BitmapPicture shape;
    DecodeBitmapRows(decoder, header, spare, shape);
    // `into` is untouched until here, so a failure in Open or in the decode leaves its picture
    // whole; its old pixels become the spare for the thread's next call.
    into.Bits.swap(spare);
    into.Width = shape.Width;
    into.Height = shape.Height;
}

size_t ViewDecodeBytes(const JpegHeader& header, QSize view) {
    // Asks ViewDecodeSize just as DecodeOpenedForView does, so the bytes counted belong to the
    // size that is decoded.
    const QSize size = ViewDecodeSize(FullSize(header), view);
    // QImage rows of RGB888 are padded to 4 bytes.
    return static_cast<size_t>((size.width() * 3 + 3) & ~3) * static_cast<size_t>(size.height());
}

size_t SavingDecodeBytes(const JpegHeader& header) {
    BitmapPicture shape;
    shape.Width = header.Width;
    shape.Height = header.Height;
    return static_cast<size_t>(shape.RowStride()) * static_cast<size_t>(shape.Height);
}

QString PictureFaultText(const RuntimeError& error) {
    // Checked before the switch, because this error also carries NotAPicture and would otherwise
    // lose its specific reason to the general text.
    if (const auto* undecodable = dynamic_cast<const UndecodablePicture*>(&error)) return undecodable->Reason();
    switch (error.Number()) {
    case ErrNo::NotAPicture: return QStringLiteral("not a picture that decodes");
    case ErrNo::FileNotFound: return QStringLiteral("missing");
    case ErrNo::OutOfMemory: return QStringLiteral("too large for the memory there is");
    default: return QStringLiteral("cannot be read (%1)").arg(error.Description());
    }
}

QString PictureFault(const QString& path) {
    try {
        // The checks of the data are the same at every scale; the smallest does them fastest.
        LoadPictureForView(path, QSize(1, 1));
        // Also reached for an empty path, which the loader answers with a null image without
        // opening anything.
        return {};
    } catch (const RuntimeError& e) {
        return PictureFaultText(e);
    } catch (const std::bad_alloc&) {
        return PictureFaultText(RuntimeError(ErrNo::OutOfMemory));
    }
}

