// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/FileIdentity.h"
#include "pictures/TjHandle.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

// The steps of a JPEG decode, shared by the view and the saving loaders. Every failure raises the
// run-time error the picture loaders promise.

struct JpegHeader {
    int Width = 0;
    int Height = 0;
    int Colorspace = 0; // a TJCS value
};

enum class PixelLayout {
    RgbTopDown,  // QImage::Format_RGB888
    BgrBottomUp, // bitmap-file rows
};

// A decoder handle with the buffers of one decode after another. One thread owns each decoder:
// the window's thread uses its own (ForThisThread), a worker thread has one of its own.
class JpegDecoder {
public:
    JpegDecoder() = default;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The decoder of the calling thread, kept for the thread's lifetime.
    static JpegDecoder& ForThisThread();

    // Reads the file, no more of it than a decode can need, and checks that it is a complete JPEG
    // of a size the program accepts, before anything is allocated for its pixels.
    JpegHeader Open(const QString& path);
    // The file Open read, as it was while it was read (never matching anything when it changed
    // meanwhile).
    const FileIdentity& Identity() const { return identity_; }
    // How many bytes of the file Open read.
    size_t BytesRead() const { return data_.size(); }

    // Decodes the opened file at `size`, one of the DCT-scaled sizes of the picture, into rows
    // `pitch` bytes apart. Raises error 481 when the data turns out to be damaged; `pixels` may then
    // be partly written.
    void Decode(const JpegHeader& header, QSize size, uint8_t* pixels, int pitch, PixelLayout layout);

    // Gives the file's bytes and the scratch memory back, for a decoder that waits for work.
    void ReleaseBuffers();

private:
    void ReadFile(const QString& path);
    tjhandle Handle();
    void Check(int result);
    void DecodeCmyk(QSize size, uint8_t* pixels, int pitch, PixelLayout layout);

    TjHandleUPtr handle_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> cmyk_;
    FileIdentity identity_;
};

// The most bytes of a JPEG that a decode can need, judged from its segments up to the frame header:
// the segments themselves, then the largest entropy-coded data a frame of that size and those
// components can have, and room for the tables and markers between scans. 0 while `data` (the
// first bytes of the file) does not reach the frame header; for data that does not start like a
// JPEG, the bytes there are (the decoder needs no more to reject them).
uint64_t PlausibleJpegLength(const uint8_t* data, size_t size);

// The DCT-scaled sizes the decoder can produce directly, largest (full size) first.
std::vector<QSize> DecodableSizes(QSize picture);
