// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/BitmapHeaders.h"
#include "bitmap/ByteBlock.h"
#include "bitmap/SizeMismatchMarker.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class IMessageBox;
class QLabel;

// One device-independent bitmap in memory: the file header, the 40-byte info header, the info
// bytes (info header plus whatever colour table or masks lie before the pixels) and the pixel
// bytes, read from and written to bitmap files. Pixel bytes pass through untouched.
//
// The object remembers the size of the first bitmap it read from a file and raises the
// size-mismatch marker (the window's `lblFouteHB`: caption "1") when a later one differs; it
// never lowers it. The thread of the marker only.
class cDIB {
public:
    // Messages about unreadable files go to `messageBox`.
    cDIB(IMessageBox& messageBox, SizeMismatchMarker& marker);
    // The marker is the label `lblFouteHB`.
    cDIB(IMessageBox& messageBox, QLabel& lblFouteHB);
    ~cDIB();
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;

    // Height and width of the first bitmap read from a file; empty until then. Callers may reset
    // them; an empty value counts as 0 in the size check.
    std::optional<int32_t> VorigeBitmapHoogte;
    std::optional<int32_t> VorigeBitmapBreedte;

    // Reads a bitmap file. Shows a message and returns false for a missing, unopenable or
    // non-bitmap file. Raises a run-time error, without a message, for a header that cannot be
    // honoured: pixel or info bytes outside the file (62), a pixel offset below 54 or a pixel
    // size below 1 (9), or memory that cannot be had (7). Nothing is allocated for such a header.
    // After a rejected signature the file header holds the rejected file's first 14 bytes while
    // everything else keeps the previous bitmap.
    bool CreateFromFile(const QString& path);

    // Fills the object from a packed bitmap: a 40-byte info header followed directly by the pixel
    // bytes, no colour table. The caller guarantees that 40 + biSizeImage bytes are readable at
    // pDIB; the memory carries no length to check against. The info header is taken even when the
    // call then returns false (fewer than 16 bits per pixel, biSizeImage below 1, null pointer).
    bool CreateFromPackedDIBPointer(const uint8_t* pDIB);

    // Writes the held bitmap; an existing file is written over from its start and not shortened.
    // Failures are ignored and the result is always true.
    bool WriteToFile(const QString& path);

    // Header fields, sign-widened to 32 bits; 0 before any read.
    int32_t BitCount() const { return infoHeader_.biBitCount; }
    int32_t Height() const { return infoHeader_.biHeight; }
    int32_t Width() const { return infoHeader_.biWidth; }
    int32_t Compression() const { return infoHeader_.biCompression; }
    int32_t SizeInfoHeader() const { return infoHeader_.biSize; }
    int32_t SizeImage() const { return infoHeader_.biSizeImage; }
    int32_t Planes() const { return infoHeader_.biPlanes; }
    int32_t ClrImportant() const { return infoHeader_.biClrImportant; }
    int32_t ClrUsed() const { return infoHeader_.biClrUsed; }
    int32_t XPPM() const { return infoHeader_.biXPelsPerMeter; }
    int32_t YPPM() const { return infoHeader_.biYPelsPerMeter; }
    int32_t FileType() const { return fileHeader_.bfType; }
    int32_t SizeFileHeader() const { return fileHeader_.bfSize; }
    int32_t BitOffset() const { return fileHeader_.bfOffBits; }

    // The held blocks, valid until the next read or the object's end. Each raises error 9 while
    // no bitmap is held. The pixel block is SizeImage() bytes after every successful read.
    const uint8_t* PointerToBits() const;
    // The same block to change in place (a frame's pixels evened out before they are written).
    uint8_t* PointerToBits();
    const uint8_t* PointerToBitmapInfo() const;
    int32_t SizeBitmapInfo() const;

private:
    bool FileExists(const QString& path) const;
    void ShowMessage(const QString& text, bool critical);
    void CheckSize();

    IMessageBox& messageBox_;
    std::unique_ptr<SizeMismatchMarker> labelMarker_; // when the marker is a label
    SizeMismatchMarker& marker_;
    ByteBlock bits_;
    ByteBlock info_;
    BitmapInfoHeader infoHeader_;
    BitmapFileHeader fileHeader_;
};
