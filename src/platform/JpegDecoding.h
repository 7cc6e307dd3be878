#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

// The steps of a JPEG decode, shared by the view and the saving loaders. Every failure raises the
// run-time error the picture loaders promise.

// The whole file, read in one go into `into` (whose storage is reused).
void ReadPictureFile(const QString& path, std::vector<uint8_t>& into);

struct JpegHeader {
    int Width = 0;
    int Height = 0;
    int Colorspace = 0; // a TJCS value
};

// Checks that the data is a complete JPEG of a size the program accepts, before anything is allocated.
JpegHeader ReadJpegHeader(const std::vector<uint8_t>& data);

enum class PixelLayout {
    RgbTopDown,  // QImage::Format_RGB888
    BgrBottomUp, // bitmap-file rows
};

// Decodes at `size`, one of the DCT-scaled sizes of the picture, into rows `pitch` bytes apart.
// Raises error 481 when the data turns out to be damaged; `pixels` may then be partly written.
void DecodeJpeg(const std::vector<uint8_t>& data, const JpegHeader& header, QSize size, uint8_t* pixels,
                int pitch, PixelLayout layout);

// The DCT-scaled sizes the decoder can produce directly, largest (full size) first.
std::vector<QSize> DecodableSizes(QSize picture);
