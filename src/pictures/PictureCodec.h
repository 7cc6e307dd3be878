// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RuntimeError.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

// JPEG decoding and the bitmap saver.
//
// Decoding failures raise run-time errors: 53 for a missing file, 70 or 75 for one that cannot be
// read, 481 for data that is not a JPEG that decodes (truncated files included) and for headers
// claiming more than MaxPicturePixels. EXIF orientation is not applied.

constexpr int64_t MaxPicturePixels = 250'000'000;

// Error 481 with what is wrong with the file, in a few words a user can act on: "not a JPEG",
// "truncated", "an unsupported kind of JPEG (...)", "damaged (...)", "too large (...)".
class UndecodablePicture : public RuntimeError {
public:
    explicit UndecodablePicture(QString reason) : RuntimeError(ErrNo::NotAPicture), reason_(std::move(reason)) {}
    const QString& Reason() const { return reason_; }

private:
    QString reason_;
};

// Why a picture that failed to load with `error` is not used: the decoder's reason, or what kept
// the file from being read ("missing", "cannot be read (Permission denied)").
QString PictureFaultText(const RuntimeError& error);
// The same, from a check decode of the file (the smallest scale); empty when it decodes.
QString PictureFault(const QString& path);

// Decodes for a view of the given size: at the smallest DCT scale whose result still covers the
// view in both directions (full size when the view is empty). An empty path gives a null image.
QImage LoadPictureForView(const QString& path, QSize view);
// The size LoadPictureForView decodes a picture of size `picture` at for that view.
QSize ViewDecodeSize(QSize picture, QSize view);

// A decoded picture held in bitmap-file layout: 24-bit BGR rows, bottom row first, each row padded
// to a multiple of 4 bytes. This is what the hidden picture surface holds for saving.
struct BitmapPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Bits; // RowStride() * Height bytes
    int RowStride() const { return (Width * 3 + 3) & ~3; }
    bool IsEmpty() const { return Width == 0 || Height == 0; }
};

// Full-size decode into `into`, reusing its buffer. On failure `into` keeps its previous picture.
// The decode goes to a second buffer that is then swapped with `into`'s, so two pictures' worth of
// memory stay allocated between calls, and no allocation is made while the size stays the same.
void LoadPictureForSaving(const QString& path, BitmapPicture& into);

// The loaders use a decoder and buffers of the calling thread's own, so any thread may decode.
// The same decodes in two steps, for a caller that decides between reading the header and
// allocating the pixels (the read-ahead, which keeps to a memory budget); `decoder` has opened the
// file (JpegDecoder::Open) and belongs to the calling thread.
class JpegDecoder;
struct JpegHeader;
QImage DecodeOpenedForView(JpegDecoder& decoder, const JpegHeader& header, QSize view);
// Into `bits`, whose memory is reused when it fits (an empty buffer is allocated).
BitmapPicture DecodeOpenedForSaving(JpegDecoder& decoder, const JpegHeader& header, std::vector<uint8_t> bits);
// The bytes of the pixels each of those decodes allocates.
size_t ViewDecodeBytes(const JpegHeader& header, QSize view);
size_t SavingDecodeBytes(const JpegHeader& header);

// Writes `picture` as a 24-bit bottom-up bitmap file (14-byte file header, 40-byte info header,
// biSizeImage = padded row size x height). The file is written in place when it exists (no link is
// followed, only a regular file is written), created readable by the user alone otherwise, and cut
// to the new length. Raises a run-time error on failure: 70 when the file cannot be opened for
// writing, 61 when the disk is full, 75 for anything but a regular file at the path (a link, a
// folder), for a file owned by another user and for other write failures; 380 for an empty picture.
void SavePictureAsBitmap(const BitmapPicture& picture, const QString& path);
